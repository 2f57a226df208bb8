#include "ui/form_dialogs.h"

#include <string_view>

#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
// After wx/msgdlg.h, which declares the base it builds on.
#include <wx/generic/msgdlgg.h>

#include "ui/form_text.h"

namespace {

constexpr char kFilterEnd[] = "||";
constexpr char kEveryNamePattern[] = "*.*";
constexpr char kAnyNamePattern[] = "*";
constexpr int kFirstFilter = 0;
constexpr char kOpenTitle[] = "Open";
constexpr char kSaveTitle[] = "Save As";

// This toolkit's own message box shows no icon; the generic one shows the icon of the
// box's kind (warning, stop, question) from the icon theme.
int ShowMessageBox(wxWindow* parent, const wxString& message, long style) {
    wxGenericMessageDialog box(parent, message, kMessageCaption, style);
    // A path is one long word: left alone it made a box as wide as the screen.
    box.SetMessage(WrapMessage(message, wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)));
    const int answer = box.ShowModal();
    return answer == wxID_YES ? wxYES : answer == wxID_NO ? wxNO : answer == wxID_CANCEL ? wxCANCEL : wxOK;
}

}  // namespace

wxString WrapMessage(const wxString& message, const wxFont& font) {
    wxScreenDC measure;
    measure.SetFont(font);
    const int width = measure.GetCharWidth() * kMessageWidthInCharacters;
    wxString wrapped;
    wxString line;
    for (const wxUniChar character : message) {
        if (character == '\n') {
            wrapped += line + '\n';
            line.clear();
            continue;
        }
        line += character;
        if (line.length() < 2 || measure.GetTextExtent(line).x <= width) continue;
        // The character just added does not fit: break before it, at the best place.
        size_t cut = line.find_last_of(' ', line.length() - 2);
        size_t resume = cut + 1;  // the blank itself goes
        if (cut == wxString::npos || cut == 0) {
            cut = line.find_last_of('/', line.length() - 2);
            cut = cut == wxString::npos || cut == 0 ? line.length() - 1 : cut + 1;
            resume = cut;
        }
        wrapped += line.Left(cut) + '\n';
        line = line.Mid(resume);
    }
    return wrapped + line;
}

wxString ToWxWildcard(const std::string& filter) {
    std::string_view rest = filter;
    const std::string_view end = kFilterEnd;
    if (rest.size() >= end.size() && rest.substr(rest.size() - end.size()) == end) rest.remove_suffix(end.size());
    // Patterns sit at the odd positions of the '|'-separated list; names keep their "(*.*)".
    wxString result;
    for (int position = 0;; ++position) {
        const std::size_t bar = rest.find('|');
        std::string_view item = rest.substr(0, bar);
        if (position % 2 == 1 && item == kEveryNamePattern) item = kAnyNamePattern;
        result += wxString::FromUTF8(item.data(), item.size());
        if (bar == std::string_view::npos) break;
        result += '|';
        rest.remove_prefix(bar + 1);
    }
    return result;
}

wxString WithDefaultExtension(const wxString& path, int filterIndex, const std::string& extension) {
    if (filterIndex != kFirstFilter || path.empty()) return path;
    if (wxFileName(path).HasExt()) return path;
    return path + wxString::FromUTF8(extension);
}

void CDesktopDialogs::ShowMessage(wxWindow* parent, const wxString& message, long style) {
    ShowMessageBox(parent, message, style);
}

std::optional<std::string> CDesktopDialogs::AskPath(wxWindow* parent, const velmora::FileDialogRequest& request,
                                                    bool save) {
    long style = save ? wxFD_SAVE : wxFD_OPEN;
    const wxString wildcard = ToWxWildcard(request.filter);
    for (;;) {
        wxFileDialog dialog(parent, save ? kSaveTitle : kOpenTitle, wxEmptyString, wxEmptyString, wildcard,
                            style | (request.askBeforeReplacing ? wxFD_OVERWRITE_PROMPT : 0));
        if (dialog.ShowModal() != wxID_OK) return std::nullopt;
        const wxString typed = dialog.GetPath();
        const wxString path = WithDefaultExtension(typed, dialog.GetFilterIndex(), request.defaultExtension);
        // The dialog asked about the name as typed; a name we lengthened gets its own question.
        if (path != typed && request.askBeforeReplacing && wxFileName::Exists(path)) {
            const int answer = ShowMessageBox(
                parent, wxString::Format("%s already exists.\nDo you want to replace it?", path), wxYES_NO | wxICON_WARNING);
            if (answer != wxYES) continue;
        }
        return PathToBytes(path);
    }
}
