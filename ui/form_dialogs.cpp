#include "ui/form_dialogs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "ui/form_text.h"

namespace {

constexpr char kFilterEnd[] = "||";
constexpr char kEveryNamePattern[] = "*.*";
constexpr char kAnyNamePattern[] = "*";
constexpr int kFirstFilter = 0;

}  // namespace

wxString ToWxWildcard(const std::string& filter) {
    std::string wildcard = filter;
    const std::string end = kFilterEnd;
    if (wildcard.size() >= end.size() && wildcard.compare(wildcard.size() - end.size(), end.size(), end) == 0) {
        wildcard.erase(wildcard.size() - end.size());
    }
    // Patterns sit at the odd positions of the '|'-separated list; names keep their "(*.*)".
    wxString result;
    std::size_t start = 0;
    for (int position = 0;; ++position) {
        const std::size_t bar = wildcard.find('|', start);
        std::string item = wildcard.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (position % 2 == 1 && item == kEveryNamePattern) item = kAnyNamePattern;
        result += wxString::FromUTF8(item);
        if (bar == std::string::npos) break;
        result += '|';
        start = bar + 1;
    }
    return result;
}

wxString WithDefaultExtension(const wxString& path, int filterIndex, const std::string& extension) {
    if (filterIndex != kFirstFilter || path.empty()) return path;
    if (wxFileName(path).HasExt()) return path;
    return path + wxString::FromUTF8(extension);
}

void CDesktopDialogs::ShowMessage(wxWindow* parent, const wxString& message, long style) {
    wxMessageBox(message, kMessageCaption, style, parent);
}

std::optional<std::string> CDesktopDialogs::AskPath(wxWindow* parent, const velmora::FileDialogRequest& request,
                                                    bool save) {
    long style = save ? wxFD_SAVE : wxFD_OPEN;
    const wxString wildcard = ToWxWildcard(request.filter);
    for (;;) {
        wxFileDialog dialog(parent, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString, wildcard,
                            style | (request.askBeforeReplacing ? wxFD_OVERWRITE_PROMPT : 0));
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        const wxString typed = dialog.GetPath();
        const wxString path = WithDefaultExtension(typed, dialog.GetFilterIndex(), request.defaultExtension);
        // The dialog asked about the name as typed; a name we lengthened gets its own question.
        if (path != typed && request.askBeforeReplacing && wxFileName::Exists(path)) {
            const int answer = wxMessageBox(wxString::Format("%s already exists.\nDo you want to replace it?", path),
                                            kMessageCaption, wxYES_NO | wxICON_WARNING, parent);
            if (answer != wxYES) continue;
        }
        return PathToBytes(path);
    }
}
