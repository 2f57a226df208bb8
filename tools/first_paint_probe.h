#pragma once
// Reports how long a program took from its start to the first paint of its main window,
// and its peak memory then and a second later; then ends the program.
//
// The start is the time in nanoseconds since 1970 that the measuring script puts into
// PROBE_START_NS just before it starts the program.

#include <wx/app.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace velmora::tools {

// Peak resident memory of this process in kB (VmHWM).
inline long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

inline double MillisecondsSinceStart() {
    const char* start = std::getenv("PROBE_START_NS");
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return start == nullptr ? -1.0 : static_cast<double>(now - std::atoll(start)) / 1e6;
}

// Runs from the application's event filter: sees every event of the program.
class FirstPaintProbe {
public:
    void Watch(wxEvent& event) {
        if (m_painted || event.GetEventType() != wxEVT_PAINT) return;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (window == nullptr || !wxGetTopLevelParent(window)->IsShown()) return;
        m_painted = true;
        std::printf("first_paint_ms=%.1f peak_kb_at_paint=%ld\n", MillisecondsSinceStart(), PeakMemoryKb());
        // Peak memory once the program has run for a while (the clock ticks, idle work).
        m_settle.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            std::printf("peak_kb_after_1s=%ld\n", PeakMemoryKb());
            std::fflush(stdout);
            for (wxWindow* top : wxTopLevelWindows) top->Destroy();
        });
        m_settle.StartOnce(kSettleMs);
    }

private:
    static constexpr int kSettleMs = 1000;
    bool m_painted = false;
    wxTimer m_settle;
};

}  // namespace velmora::tools
