#include "ui/quen_app.h"

#include <wx/filename.h>

#include <cstdio>
#include <cstdlib>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "resources/main_menu.h"
#include "ui/about_dlg.h"
#include "ui/app_ids.h"
#include "ui/form_text.h"
#include "ui/main_frame.h"
#include "ui/quen_view.h"
#include "ui/settings.h"

namespace {

#ifdef __WXMSW__
constexpr char kSwitchMarks[] = "-/";  // Windows programs take switches with either
#else
constexpr char kSwitchMarks[] = "-";  // "/" begins a path
#endif
constexpr char kPreviewPagesEntry[] = "/Settings/PreviewPages";

std::optional<std::vector<std::string>>& ArgumentBytes() {
    static std::optional<std::vector<std::string>> bytes;
    return bytes;
}

}  // namespace

CCommandLineInfo ParseCommandLine(const std::vector<wxString>& arguments) {
    CCommandLineInfo info;
    for (const wxString& argument : arguments) {
        if (!argument.empty() && wxString(kSwitchMarks).Find(argument[0]) != wxNOT_FOUND)
            info.switches.push_back(argument.Mid(1));
        else if (!info.fileName)
            info.fileName = argument;
    }
    return info;
}

CQuenApp::CQuenApp()
    : m_dialogs(std::make_shared<CDesktopDialogs>()), m_runModal([](wxDialog& dialog) { return dialog.ShowModal(); }) {
    Bind(wxEVT_MENU, &CQuenApp::OnFileNew, this, velmora::ui::kFileNewCommand.windowId);
    Bind(wxEVT_MENU, &CQuenApp::OnAppAbout, this, velmora::ui::kAppAboutCommand.windowId);
    Bind(wxEVT_MENU, &CQuenApp::OnAppExit, this, velmora::ui::kAppExitCommand.windowId);
}

CQuenApp::~CQuenApp() = default;

void CQuenApp::SetArgumentBytes(std::vector<std::string> arguments) { ArgumentBytes() = std::move(arguments); }

bool CQuenApp::OnInit() {
    // wx's own option parser would refuse switches it does not know; the program's
    // rule is simpler (ParseCommandLine), so the base class's OnInit is not run.
    std::vector<wxString> arguments;
    if (const auto& bytes = ArgumentBytes()) {
        for (const std::string& argument : *bytes) arguments.push_back(PathFromBytes(argument));
    } else {
        for (int index = 1; index < argc; ++index) arguments.push_back(argv[index]);
    }
    m_bOwnsProcess = true;
    return InitInstance(arguments);
}

int CQuenApp::OnExit() {
    ExitInstance();
    return wxApp::OnExit();
}

void CQuenApp::ExitMainLoop() {
    if (!m_bOwnsProcess) {
        wxApp::ExitMainLoop();
        return;
    }
    // When its loop ends, GTK rewrites the desktop's whole recent-files list, with fsync,
    // once any file dialog has been used (the dialog has already recorded its files), and
    // then the toolkit tears itself down: on a busy disk the process lingered for seconds
    // after its window had gone. Nothing of the program's own is left to do once the
    // settings are written, so the process ends here.
    ExitInstance();
#ifdef __WXGTK__
    // Text copied from a field stays pasteable, as GTK leaves it when a clipboard manager
    // runs (without one this returns at once).
    gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
#endif
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

bool CQuenApp::InitInstance(const std::vector<wxString>& arguments) {
    SetAppName(velmora::resources::kApplicationTitle);
    SetAppDisplayName(velmora::resources::kApplicationTitle);
    SetVendorName(velmora::resources::kSettingsVendor);
    LoadStdProfileSettings();

    const CCommandLineInfo commandLine = ParseCommandLine(arguments);
    // A file that cannot be opened ends the program before any window shows.
    if (commandLine.fileName && !OpenCommandLineFile(*commandLine.fileName)) return false;
    if (!commandLine.fileName) m_document.OnNewDocument();

    auto* frame = new CMainFrame(m_document, *m_system);
    if (!frame->Create()) {
        frame->Destroy();
        m_dialogs->ShowMessage(nullptr, "Failed to create empty document.", wxOK | wxICON_WARNING);
        return false;
    }
    m_pMainWnd = frame;
    SetTopWindow(frame);
    frame->GetActiveView()->OnInitialUpdate();
    frame->Show();
    frame->Update();
    // The named file is loaded as a drop of it would be, once the window is up: its
    // messages then have a window to belong to, and the user sees what they concern.
    if (commandLine.fileName) {
        const std::vector<std::string> paths = {PathToBytes(m_document.GetPathName())};
        frame->GetActiveView()->CallAfter([view = frame->GetActiveView(), paths] { view->OnDropFiles(paths); });
    }
    return true;
}

bool CQuenApp::OpenCommandLineFile(const wxString& fileName) {
    wxFileName file(fileName);
    file.MakeAbsolute();
    const wxString fullPath = file.GetFullPath();
    if (const auto problem = m_document.OnOpenDocument(*m_system, fullPath)) {
        m_dialogs->ShowMessage(nullptr, *problem, wxOK | wxICON_WARNING);
        return false;
    }
    m_recentFiles.Add(fullPath);
    return true;
}

void CQuenApp::ExitInstance() { SaveStdProfileSettings(); }

void CQuenApp::LoadStdProfileSettings() {
    const std::unique_ptr<wxConfigBase> settings = velmora::ui::OpenSettingsToRead();
    m_recentFiles.ReadList(*settings);
    m_nPreviewPages = settings->ReadLong(kPreviewPagesEntry, 0);
}

void CQuenApp::SaveStdProfileSettings() {
    const std::unique_ptr<wxConfigBase> settings = velmora::ui::OpenSettingsToWrite();
    if (!settings) return;
    m_recentFiles.WriteList(*settings);
    if (m_nPreviewPages != 0) settings->Write(kPreviewPagesEntry, m_nPreviewPages);
    settings->Flush();
}

void CQuenApp::OnFileNew(wxCommandEvent&) {
    // The one document and its form stay; only the form's initial update runs again.
    m_document.OnNewDocument();
    CMainFrame* frame = m_pMainWnd.get();
    if (frame == nullptr) return;
    frame->GetActiveView()->OnInitialUpdate();
    frame->Raise();
}

void CQuenApp::OnAppAbout(wxCommandEvent&) {
    CAboutDlg about(m_pMainWnd.get());
    m_runModal(about);
}

void CQuenApp::OnAppExit(wxCommandEvent&) {
    // The document is never modified: close at once, no question.
    if (CMainFrame* frame = m_pMainWnd.get()) frame->Close(true);
}
