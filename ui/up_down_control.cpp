/*
 * Draws two stacked arrow buttons and turns mouse presses, a held button and the buddy's arrow
 * keys into steps of one. They all go through Step, which takes up a number typed into the buddy,
 * lets a handler of the event refuse, then limits the new position and writes it back. The pressed
 * direction (+1, -1, or 0 for none) is shared by the mouse handlers, the painting and the repeat
 * timer.
 */
#include "ui/up_down_control.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "ui/form_text.h"

wxDEFINE_EVENT(EVT_UPDOWN_DELTAPOS, CUpDownEvent);

namespace {

// Holding an arrow steps once, then again after a pause, then steadily.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 80;
// The arrow heads take this share of the half they sit in.
constexpr double kArrowShare = 0.5;

}  // namespace

CUpDownControl::CUpDownControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE), m_repeat(this) {
    // The auto-buffered paint DC in OnPaint requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CUpDownControl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CUpDownControl::OnLeftDown, this);
    // The second of two quick presses arrives as a double click; unbound, it would not step.
    Bind(wxEVT_LEFT_DCLICK, &CUpDownControl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CUpDownControl::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CUpDownControl::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CUpDownControl::OnRepeat, this);
}

CUpDownControl::~CUpDownControl() {
    // The binding points at this object, so it must not outlive it while the buddy lives on.
    if (m_buddy) m_buddy->Unbind(wxEVT_KEY_DOWN, &CUpDownControl::OnBuddyKey, this);
    if (HasCapture()) ReleaseMouse();
}

void CUpDownControl::SetBuddy(wxTextCtrl* buddy) {
    if (m_buddy) m_buddy->Unbind(wxEVT_KEY_DOWN, &CUpDownControl::OnBuddyKey, this);
    m_buddy = buddy;
    if (m_buddy) m_buddy->Bind(wxEVT_KEY_DOWN, &CUpDownControl::OnBuddyKey, this);
}

void CUpDownControl::SetRange(int lower, int upper) {
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
    // Moves the position into the new range without sending an event or touching the buddy's text.
    m_position = Clamp(m_position);
}

// Takes 64 bits so that position plus delta cannot overflow before it is limited.
int CUpDownControl::Clamp(std::int64_t value) const {
    return static_cast<int>(std::clamp<std::int64_t>(value, m_lower, m_upper));
}

void CUpDownControl::Step(int delta) {
    // A value typed into the buddy is where the step starts; text without a number
    // leaves the control's own position.
    if (m_buddy) {
        // With an upper end of 10000, a typed 12000 becomes 10000: a step up stays there, a step
        // down gives 9999. The position taken here remains even if the step is refused.
        if (const auto typed = ParseLeadingInteger(WxToBytes(m_buddy->GetValue()))) m_position = Clamp(*typed);
    }
    // Carries the position before the step; handlers run while the buddy still shows its old text.
    CUpDownEvent event(EVT_UPDOWN_DELTAPOS, GetId(), m_position, delta);
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
    if (!event.IsAllowed()) return;
    // The ends of the range hold: no wrapping to the other end.
    m_position = Clamp(std::int64_t{m_position} + delta);
    // ChangeValue, unlike SetValue, sends no text event.
    if (m_buddy) m_buddy->ChangeValue(FormatInteger(m_position));
}

void CUpDownControl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxSize size = GetClientSize();
    const int half = size.y / 2;
    // An odd height gives its spare pixel to the lower half: 21 splits into 10 and 11, matching
    // the test in OnLeftDown.
    const wxRect halves[] = {wxRect(0, 0, size.x, half), wxRect(0, half, size.x, size.y - half)};
    const int deltas[] = {+1, -1};
    for (int index = 0; index < 2; ++index) {
        const wxRect& box = halves[index];
        wxRendererNative::Get().DrawPushButton(this, dc, box, m_pressedDelta == deltas[index] ? int{wxCONTROL_PRESSED} : 0);
        // A filled triangle pointing up or down in the middle of its half.
        const int width = std::max(3, static_cast<int>(box.width * kArrowShare)) | 1;
        const int height = std::max(2, std::min(width / 2 + 1, box.height - 2));
        const int left = box.x + (box.width - width) / 2;
        const int top = box.y + (box.height - height) / 2;
        const int middle = left + width / 2;
        wxPoint triangle[3];
        if (deltas[index] > 0) {
            triangle[0] = wxPoint(left, top + height);
            triangle[1] = wxPoint(left + width, top + height);
            triangle[2] = wxPoint(middle, top);
        } else {
            triangle[0] = wxPoint(left, top);
            triangle[1] = wxPoint(left + width, top);
            triangle[2] = wxPoint(middle, top + height);
        }
        const wxColour ink = IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)
                                         : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        dc.SetPen(wxPen(ink));
        dc.SetBrush(wxBrush(ink));
        dc.DrawPolygon(3, triangle);
    }
}

void CUpDownControl::OnLeftDown(wxMouseEvent& event) {
    const int delta = event.GetY() < GetClientSize().y / 2 ? +1 : -1;
    // Set before stepping, so that a release handled during Step can clear it and be noticed
    // below.
    m_pressedDelta = delta;
    Refresh();
    Step(delta);
    // The step may have shown a message box that took the button release; repeat only
    // while the button is still held.
    if (m_pressedDelta == delta && wxGetMouseState().LeftIsDown()) {
        // Capture brings the release here even when the pointer has left the control.
        if (!HasCapture()) CaptureMouse();
        m_repeat.StartOnce(kFirstRepeatMs);
    } else {
        StopRepeating();
    }
}

void CUpDownControl::OnLeftUp(wxMouseEvent&) { StopRepeating(); }

void CUpDownControl::OnCaptureLost(wxMouseCaptureLostEvent&) { StopRepeating(); }

void CUpDownControl::StopRepeating() {
    m_repeat.Stop();
    m_pressedDelta = 0;
    if (HasCapture()) ReleaseMouse();
    Refresh();
}

void CUpDownControl::OnRepeat(wxTimerEvent&) {
    // A timer event already queued may arrive after the release.
    if (m_pressedDelta == 0) return;
    const int delta = m_pressedDelta;
    Step(delta);
    // Rearmed only after Step returns, so a slow handler delays the repeats instead of piling them
    // up.
    if (m_pressedDelta == delta) m_repeat.StartOnce(kRepeatMs);
}

void CUpDownControl::OnBuddyKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_UP || key == WXK_NUMPAD_UP) {
        Step(+1);
    } else if (key == WXK_DOWN || key == WXK_NUMPAD_DOWN) {
        Step(-1);
    } else {
        event.Skip();
    }
}
