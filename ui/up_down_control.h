#pragma once
// A small pair of up and down arrows that steps the integer in the field next to it
// (its buddy). The toolkit's own spin button on this platform is a wide "- +" pair that
// knows no buddy and reports a step only after it has happened; the form needs the
// step announced first, while the buddy still shows the old value.

#include <cstdint>

#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

// Sent to the parent before a step: the position the step starts from and its delta.
// Vetoing it cancels the step.
class CUpDownEvent : public wxNotifyEvent {
public:
    CUpDownEvent(wxEventType type = wxEVT_NULL, int id = 0, int position = 0, int delta = 0)
        : wxNotifyEvent(type, id), m_position(position), m_delta(delta) {}
    wxEvent* Clone() const override { return new CUpDownEvent(*this); }
    int GetPosition() const { return m_position; }
    int GetDelta() const { return m_delta; }

private:
    int m_position;
    int m_delta;
};

wxDECLARE_EVENT(EVT_UPDOWN_DELTAPOS, CUpDownEvent);

class CUpDownControl : public wxWindow {
public:
    CUpDownControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~CUpDownControl() override;

    // The field whose text the control reads before and writes after every step; the
    // Up and Down keys in it step as well.
    void SetBuddy(wxTextCtrl* buddy);
    wxTextCtrl* GetBuddy() const { return m_buddy; }

    void SetRange(int lower, int upper);
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }
    int GetPosition() const { return m_position; }

    // One step up (+1) or down (-1), exactly as a click on an arrow makes it.
    void Step(int delta);

    // Clicked, never reached by Tab (the buddy's Up and Down keys stand in for it).
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnRepeat(wxTimerEvent& event);
    void OnBuddyKey(wxKeyEvent& event);
    void StopRepeating();
    int Clamp(std::int64_t value) const;

    // The buddy may go first when the form is destroyed (it was created first).
    wxWeakRef<wxTextCtrl> m_buddy;
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    int m_pressedDelta = 0;  // +1 or -1 while an arrow is held down, 0 otherwise
    wxTimer m_repeat;
};
