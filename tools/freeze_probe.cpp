// The desktop program exactly as it runs, with a watch on its event loop: a timer asks to
// run every few milliseconds, and the time between two of its runs beyond that is time in
// which the window answered nothing (no input, no repaint). Each such gap is put down to
// what the user did last: the start (from the first turn of the loop, once the window is
// up: the load of a file named on the command line), a press of the conversion button,
// the Open command until its dialog shows ("open_dialog"), and the load after the user
// has chosen the file in it ("open_load"). The start-up before the loop runs is tools/startup.sh's to
// measure. When the program exits it prints, per action, how often it was done and its
// longest frozen time in ms:
//   freeze action=convert count=3 longest_ms=12.4
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/app_ids.h"
#include "ui/form_dialogs.h"
#include "ui/form_layout.h"
#include "ui/main_frame.h"
#include "ui/quen_app.h"
#include "ui/quen_view.h"

namespace {

using Clock = std::chrono::steady_clock;

// Short enough to see a frame's worth of freezing, long enough to leave the loop alone.
constexpr int kTickMs = 5;

struct ActionFreeze {
    int count = 0;
    double longestMs = 0.0;
};

// The real dialogs, telling when the user has chosen a file to open.
class CChoiceNotingDialogs : public CDesktopDialogs {
public:
    explicit CChoiceNotingDialogs(std::function<void()> chosen) : m_chosen(std::move(chosen)) {}

    std::optional<std::string> AskPath(wxWindow* parent, const velmora::FileDialogRequest& request,
                                       bool save) override {
        auto path = CDesktopDialogs::AskPath(parent, request, save);
        if (path && !save) m_chosen();
        return path;
    }

private:
    std::function<void()> m_chosen;
};

class CFreezeProbeApp : public CQuenApp {
public:
    bool OnInit() override {
        m_tick.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Ticked(); });
        m_tick.Start(kTickMs);
        StartAction("start");
        if (!CQuenApp::OnInit()) return false;
        GetMainFrame()->GetActiveView()->SetDialogs(
            std::make_unique<CChoiceNotingDialogs>([this] { StartAction("open_load"); }));
        return true;
    }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_BUTTON && event.GetId() == form_layout::kConvertButtonId) StartAction("convert");
        if (type == wxEVT_MENU && event.GetId() == velmora::ui::kFileOpenCommand.windowId) StartAction("open_dialog");
        return CQuenApp::FilterEvent(event);
    }

    // The program ends its process in here once its window has gone.
    void ExitMainLoop() override {
        for (const auto& [action, freeze] : m_freezes)
            std::printf("freeze action=%s count=%d longest_ms=%.1f\n", action.c_str(), freeze.count, freeze.longestMs);
        std::fflush(stdout);
        CQuenApp::ExitMainLoop();
    }

private:
    void StartAction(const std::string& action) {
        m_action = action;
        ++m_freezes[action].count;
    }

    void Ticked() {
        const Clock::time_point now = Clock::now();
        if (!m_last) {
            m_last = now;  // the loop's first turn: the start-up ends here
            return;
        }
        const double frozenMs = std::chrono::duration<double, std::milli>(now - *m_last).count() - kTickMs;
        double& longest = m_freezes[m_action].longestMs;
        if (frozenMs > longest) longest = frozenMs;
        m_last = now;
    }

    wxTimer m_tick;
    std::optional<Clock::time_point> m_last;
    std::string m_action;
    std::map<std::string, ActionFreeze> m_freezes;
};

}  // namespace

wxIMPLEMENT_APP(CFreezeProbeApp);
