#pragma once
// The tool bar at the top of the main window: a large UTC clock (day of year and time
// of day) that also publishes the clock reading the real-time command uses.

#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <cstdint>
#include <limits>

#include "files/system.h"

class CClockToolBar : public wxToolBar {
public:
    // The clock reads the time of `system`, which must outlive the bar.
    explicit CClockToolBar(velmora::System& system);
    CClockToolBar(const CClockToolBar&) = delete;
    CClockToolBar& operator=(const CClockToolBar&) = delete;

    // Creates the bar window along the top of a frame.
    bool Create(wxWindow* parent, wxWindowID id);
    // Fills the bar: the clock field showing "UTC TIME", a separator and the blank,
    // always disabled button; then starts the clock. False for an unknown resource
    // number (the bar is filled all the same).
    bool LoadToolBar(int resourceNumber);

    // Reads the time source once, sets the clock text and publishes the clock reading.
    void UpdateClock();

    wxTextCtrl* GetClockField() const { return m_wndClock; }
    const wxString& GetClockText() const { return m_strClockText; }
    bool IsClockRunning() const { return m_timer.IsRunning(); }

private:
    // The clock field's width: its own where the display has room for it.
    int ClockFieldWidth(int toolImageSide) const;
    void OnTimer(wxTimerEvent& event);
    void ArmNextTick();
    // Now, in milliseconds since 1970: the fraction of the second times the next tick
    // right after the turn of the second.
    std::int64_t NowMilliseconds() const;

    wxString m_strClockText;
    wxTextCtrl* m_wndClock = nullptr;
    wxTimer m_timer;
    velmora::System& m_system;
    // The second the field shows; a tick that fires a little before the next turn
    // must not show it twice.
    std::int64_t m_nShownSecond = std::numeric_limits<std::int64_t>::min();
};
