// Runs the clock bar against the system clock and records, at every tick, the true time
// and the second the clock field shows. Prints the largest lag behind the turn of the
// shown second, and the shown seconds that were skipped or repeated.
//
// clock_lag [SECONDS]   (default 130)

#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "ui/app_ids.h"
#include "ui/clock_tool_bar.h"

namespace {

constexpr int kDefaultSeconds = 130;

struct Tick {
    std::int64_t trueMs;     // system time right after the field was rewritten
    std::int64_t shownSecond;  // the instant the field shows, in seconds since 1970
};

// "DDD:hh:mm:ss " of the year of `nearMs` back to seconds since 1970.
std::int64_t ShownSecond(const wxString& text, std::int64_t nearMs) {
    int day = 0, hours = 0, minutes = 0, seconds = 0;
    if (std::sscanf(text.utf8_str(), "%d:%d:%d:%d", &day, &hours, &minutes, &seconds) != 4) return -1;
    std::time_t now = static_cast<std::time_t>(nearMs / 1000);
    std::tm utc{};
    gmtime_r(&now, &utc);
    utc.tm_mon = 0;
    utc.tm_mday = 1;
    utc.tm_hour = utc.tm_min = utc.tm_sec = 0;
    const std::int64_t yearStart = timegm(&utc);
    return yearStart + (day - 1) * 86400LL + hours * 3600LL + minutes * 60LL + seconds;
}

// Sees the bar's timer ticks from the application's event filter: lets the bar handle
// each one, then notes what the field shows.
class CTickRecorder {
public:
    CTickRecorder(CClockToolBar& bar, velmora::System& system) : m_bar(bar), m_system(system) {}
    // True when it has handled the event.
    bool Filter(wxEvent& event) {
        if (m_inside || event.GetEventType() != wxEVT_TIMER || event.GetEventObject() == nullptr) return false;
        m_inside = true;
        const wxString before = m_bar.GetClockField()->GetValue();
        m_bar.HandleWindowEvent(event);
        const velmora::UtcInstant instant = m_system.Now();
        const std::int64_t now = instant.seconds * 1000 + instant.nanoseconds / 1000000;
        const wxString after = m_bar.GetClockField()->GetValue();
        if (after != before || before != m_lastShown) {
            ticks.push_back({now, ShownSecond(after, now)});
            m_lastShown = after;
        } else {
            ++wakesWithoutChange;
        }
        m_inside = false;
        return true;
    }
    std::vector<Tick> ticks;
    int wakesWithoutChange = 0;

private:
    CClockToolBar& m_bar;
    velmora::System& m_system;
    wxString m_lastShown;
    bool m_inside = false;
};

class CLagApp : public wxApp {
public:
    bool OnInit() override {
        m_seconds = argc > 1 ? std::atoi(argv[1].utf8_str()) : kDefaultSeconds;
        m_frame = new wxFrame(nullptr, wxID_ANY, "clock lag");
        m_bar = new CClockToolBar(m_system);
        m_bar->Create(m_frame, wxID_ANY);
        m_bar->LoadToolBar(velmora::ui::kMainResourceNumber);
        m_frame->SetToolBar(m_bar);
        m_recorder = std::make_unique<CTickRecorder>(*m_bar, m_system);
        m_frame->Show();
        m_stop.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Report(); });
        m_stop.StartOnce(m_seconds * 1000);
        return true;
    }

    int FilterEvent(wxEvent& event) override {
        // Only the bar's clock timer: the stop timer belongs to the application.
        if (m_recorder && event.GetEventType() == wxEVT_TIMER && event.GetEventObject() != &m_stop &&
            m_recorder->Filter(event))
            return Event_Processed;
        return wxApp::FilterEvent(event);
    }

private:
    void Report() {
        const auto& ticks = m_recorder->ticks;
        std::int64_t maxLag = 0, skipped = 0, repeated = 0, sumLag = 0;
        for (std::size_t index = 0; index < ticks.size(); ++index) {
            const std::int64_t lag = ticks[index].trueMs - ticks[index].shownSecond * 1000;
            maxLag = std::max(maxLag, lag);
            sumLag += lag;
            if (index == 0) continue;
            const std::int64_t step = ticks[index].shownSecond - ticks[index - 1].shownSecond;
            if (step == 0) ++repeated;
            if (step > 1) skipped += step - 1;
        }
        std::printf("seconds_run=%d ticks=%zu max_lag_ms=%lld mean_lag_ms=%.1f skipped=%lld repeated=%lld "
                    "early_wakes=%d\n",
                    m_seconds, ticks.size(), static_cast<long long>(maxLag),
                    ticks.empty() ? 0.0 : static_cast<double>(sumLag) / ticks.size(), static_cast<long long>(skipped),
                    static_cast<long long>(repeated), m_recorder->wakesWithoutChange);
        std::fflush(stdout);
        m_frame->Destroy();
    }

    int m_seconds = kDefaultSeconds;
    velmora::OperatingSystem m_system;
    wxFrame* m_frame = nullptr;
    CClockToolBar* m_bar = nullptr;
    std::unique_ptr<CTickRecorder> m_recorder;
    wxTimer m_stop;
};

}  // namespace

wxIMPLEMENT_APP(CLagApp);
