#pragma once
// What the application's desktop tests share: an event pump, a recorder in place of
// message boxes and file dialogs, and a fixture that starts a CQuenApp of its own.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>

#include "tests/gui/event_pump.h"
#include "tests/temp_folder.h"
#include "ui/form_dialogs.h"
#include "ui/main_frame.h"
#include "ui/quen_app.h"
#include "ui/quen_view.h"

namespace velmora::testing {


// Everything the program would have asked or told a user.
struct DialogLog {
    std::vector<std::pair<wxString, long>> messages;  // text and style
    int opensAsked = 0;
    int savesAsked = 0;
    std::optional<std::string> pathToAnswer;  // what the file dialogs answer; nothing = cancel
    std::vector<wxString> modalTitles;        // modal dialogs shown, by caption
};

class CRecordingDialogs : public CFormDialogs {
public:
    explicit CRecordingDialogs(std::shared_ptr<DialogLog> log) : m_log(std::move(log)) {}
    void ShowMessage(wxWindow*, const wxString& message, long style) override {
        m_log->messages.emplace_back(message, style);
    }
    std::optional<std::string> AskPath(wxWindow*, const FileDialogRequest&, bool save) override {
        ++(save ? m_log->savesAsked : m_log->opensAsked);
        return m_log->pathToAnswer;
    }

private:
    std::shared_ptr<DialogLog> m_log;
};

// A CQuenApp of the test's own stands in for the test program's application while the
// test runs, so commands that reach "the application" reach its handlers.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousConfigHome = std::getenv("XDG_CONFIG_HOME") ? std::optional<std::string>(std::getenv("XDG_CONFIG_HOME"))
                                                               : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", m_folder.Path("config").c_str(), 1);
        m_previousApp = wxApp::GetInstance();
        m_app = std::make_unique<CQuenApp>();
        wxApp::SetInstance(m_app.get());
        m_app->SetDialogs(std::make_shared<CRecordingDialogs>(m_log));
        m_app->SetModalRunner([log = m_log](wxDialog& dialog) {
            log->modalTitles.push_back(dialog.GetTitle());
            return static_cast<int>(wxID_OK);
        });
    }

    void TearDown() override {
        if (CMainFrame* frame = m_app->GetMainFrame()) frame->Destroy();
        PumpUntil([this] { return m_app->GetMainFrame() == nullptr; });
        // An application object forgets the instance when it goes: restore it afterwards.
        m_app.reset();
        wxApp::SetInstance(m_previousApp);
        if (m_previousConfigHome)
            ::setenv("XDG_CONFIG_HOME", m_previousConfigHome->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // Starts the program as if run with these arguments; the form then answers with the recorder too.
    bool Start(const std::vector<wxString>& arguments = {}) {
        const bool started = m_app->InitInstance(arguments);
        if (started) View()->SetDialogs(std::make_unique<CRecordingDialogs>(m_log));
        return started;
    }

    CMainFrame* Frame() const { return m_app->GetMainFrame(); }
    CQuenView* View() const { return Frame()->GetActiveView(); }

    // A menu or key command as the main window receives it.
    void RunCommand(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(Frame());
        Frame()->HandleWindowEvent(command);
    }

    TempFolder m_folder;
    std::shared_ptr<DialogLog> m_log = std::make_shared<DialogLog>();
    std::unique_ptr<CQuenApp> m_app;

private:
    wxAppConsole* m_previousApp = nullptr;
    std::optional<std::string> m_previousConfigHome;
};

// Real key presses through the X server, into a window given the keyboard focus first.
inline bool FocusWindow(wxWindow* window) {
    wxGetTopLevelParent(window)->Raise();
    window->SetFocus();
    return PumpUntil([window] { return wxWindow::FindFocus() == window; });
}

inline void PressKey(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator simulator;
    simulator.Char(key, modifiers);
}

}  // namespace velmora::testing
