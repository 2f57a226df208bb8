#pragma once
// The application object: start-up (settings, document, command line, main window),
// the application's own commands (New, About, Exit) and the settings written at exit.

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/clock_tool_bar.h"
#include "ui/form_dialogs.h"
#include "ui/quen_doc.h"
#include "ui/recent_file_list.h"

class CMainFrame;

// What the command line asks for: at most one document. An argument that starts with
// "-" is a switch; "/" starts an absolute path on this platform, so it is a file name.
struct CCommandLineInfo {
    std::optional<wxString> fileName;  // the first argument that is no switch
    std::vector<wxString> switches;    // without their "-"; none of them does anything
};
CCommandLineInfo ParseCommandLine(const std::vector<wxString>& arguments);

class CQuenApp : public wxApp {
public:
    // Runs a modal dialog and answers how it ended; tests answer in place of a user.
    using ModalRunner = std::function<int(wxDialog&)>;

    CQuenApp();
    ~CQuenApp() override;

    // The program's arguments as the system passed them (before the toolkit sees them);
    // OnInit takes file names from these when they are set.
    static void SetArgumentBytes(std::vector<std::string> arguments);

    bool OnInit() override;
    int OnExit() override;
    // The last window has gone. The program started by OnInit writes its settings and ends
    // its process here (see the definition for why); anything else only leaves the loop.
    void ExitMainLoop() override;

    // Everything of start-up once the toolkit runs: settings, command line, main window.
    // False ends the program (after telling the user why, where there is something to tell).
    bool InitInstance(const std::vector<wxString>& arguments);
    // Writes the recent-file list and the settings back.
    void ExitInstance();

    void SetDialogs(std::shared_ptr<CFormDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    void SetModalRunner(ModalRunner runner) { m_runModal = std::move(runner); }
    // Files and the clock from now on go through `system` (tests give a fake), which
    // must outlive the application; the operating system's until then.
    void SetSystem(velmora::System& system) { m_system = &system; }

    CMainFrame* GetMainFrame() const { return m_pMainWnd.get(); }
    CQuenDoc& GetDocument() { return m_document; }
    const CRecentFileList& GetRecentFiles() const { return m_recentFiles; }
    long GetPreviewPages() const { return m_nPreviewPages; }

private:
    void OnFileNew(wxCommandEvent& event);
    void OnAppAbout(wxCommandEvent& event);
    void OnAppExit(wxCommandEvent& event);

    void LoadStdProfileSettings();
    void SaveStdProfileSettings();
    bool OpenCommandLineFile(const wxString& fileName);

    CQuenDoc m_document;
    // Set by OnInit: this object runs the program's own event loop and process.
    bool m_bOwnsProcess = false;
    wxWeakRef<CMainFrame> m_pMainWnd;
    CRecentFileList m_recentFiles;
    long m_nPreviewPages = 0;
    std::shared_ptr<CFormDialogs> m_dialogs;
    ModalRunner m_runModal;
    velmora::OperatingSystem m_operatingSystem;
    velmora::System* m_system = &m_operatingSystem;
};
