#pragma once
// Letting the toolkit run while a desktop test waits for something to happen.

#include <chrono>
#include <functional>

#include <wx/app.h>
#include <wx/evtloop.h>

namespace velmora::testing {

// Runs the event loop until `done` holds or the time is up; answers `done()`.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        loop.DispatchTimeout(10);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    return done();
}

inline void PumpFor(int milliseconds) { PumpUntil([] { return false; }, milliseconds); }

}  // namespace velmora::testing
