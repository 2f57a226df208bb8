#include "ui/clock_tool_bar.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/font.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "form/clock_reading.h"
#include "ui/app_ids.h"

namespace {

constexpr char kClockPlaceholder[] = "UTC TIME";
constexpr int kMillisecondsPerSecond = 1000;
constexpr int kNanosecondsPerMillisecond = 1000000;
// Wake this long after the turn of the second: timers may round their period a
// millisecond either way, and waking before the turn would show the old second.
constexpr int kTickAfterTurnMs = 3;

// Sizes in pixels of a 96 DPI screen; FromDIP scales them to the screen's resolution.
// The bar's buttons are 32 by 32 pixel images, both plain white.
constexpr int kToolImageSide = 32;
// The clock field spans 650 pixels and the bar's height; one line of the clock font
// fits in it.
constexpr int kClockFieldWidth = 650;
constexpr int kClockFieldHeight = 44;
// Bold Arial whose character cell is 32 pixels high. Arial (and Liberation Sans, its
// metric twin) has a cell of 2288 units per 2048-unit em, and wx sizes a font by its em.
constexpr int kClockFontCellHeight = 32;
constexpr double kArialCellPerEm = 2288.0 / 2048.0;
constexpr char kClockFontFace[] = "Arial";
// What the clock field must show whole, with a margin either side of it; and what the
// bar takes besides the clock field and the button's image: the separator, the button's
// frame, the bar's own padding and the window's border.
constexpr char kWidestClockText[] = "366:00:00:00";
constexpr int kClockTextMargin = 16;
constexpr int kBarAllowanceBesideTheClock = 48;

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

wxBitmap MakeBlankToolImage(int side) {
    wxBitmap image(side, side);
    wxMemoryDC dc(image);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    return image;
}

wxFont MakeClockFont(const wxWindow& window) {
    const int emHeight = static_cast<int>(window.FromDIP(kClockFontCellHeight) / kArialCellPerEm + 0.5);
    return wxFont(wxFontInfo(wxSize(0, emHeight)).Bold().FaceName(kClockFontFace));
}

}  // namespace

CClockToolBar::CClockToolBar(velmora::System& system) : m_system(system) {}

std::int64_t CClockToolBar::NowMilliseconds() const {
    const velmora::UtcInstant now = m_system.Now();
    return now.seconds * kMillisecondsPerSecond + now.nanoseconds / kNanosecondsPerMillisecond;
}

bool CClockToolBar::Create(wxWindow* parent, wxWindowID id) {
    if (!wxToolBar::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_TOP | wxTB_FLAT))
        return false;
#ifdef __WXGTK__
    // GTK's tool bar moves the items that do not fit into an overflow menu, which in a
    // narrow window would take the clock away: every item keeps its place instead.
    if (GTK_IS_TOOLBAR(GetHandle())) gtk_toolbar_set_show_arrow(GTK_TOOLBAR(GetHandle()), FALSE);
#endif
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &CClockToolBar::OnTimer, this);
    return true;
}

bool CClockToolBar::LoadToolBar(int resourceNumber) {
    const bool known = resourceNumber == velmora::ui::kMainResourceNumber;
    const int toolImageSide = FromDIP(kToolImageSide);
    SetToolBitmapSize(wxSize(toolImageSide, toolImageSide));

    // Multi-line so the large font is not clipped to a single-line entry's height;
    // editable like any field, though the next tick replaces whatever is typed.
    m_wndClock = new wxTextCtrl(this, velmora::ui::kClockFieldId, wxEmptyString, wxDefaultPosition,
                                FromDIP(wxSize(kClockFieldWidth, kClockFieldHeight)),
                                wxTE_MULTILINE | wxTE_NO_VSCROLL | wxBORDER_NONE);
    m_wndClock->SetFont(MakeClockFont(*this));
    m_wndClock->SetSize(wxSize(ClockFieldWidth(toolImageSide), -1));
    // Not a tab stop: every tick rewrites the field and would throw a caret in it back
    // to the start.
    m_wndClock->DisableFocusFromKeyboard();
    AddControl(m_wndClock);
    AddSeparator();
    AddTool(velmora::ui::kBlankToolId, wxEmptyString, MakeBlankToolImage(toolImageSide));
    Realize();
#ifdef __WXGTK__
    // Realize turns GTK's overflow menu back on.
    if (GTK_IS_TOOLBAR(GetHandle())) gtk_toolbar_set_show_arrow(GTK_TOOLBAR(GetHandle()), FALSE);
#endif
    // Nothing handles this button's command, so it is never usable.
    EnableTool(velmora::ui::kBlankToolId, false);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, velmora::ui::kBlankToolId);

    m_strClockText = kClockPlaceholder;
    m_wndClock->ChangeValue(m_strClockText);
    ArmNextTick();
    return known;
}

int CClockToolBar::ClockFieldWidth(int toolImageSide) const {
    // The bar as a whole (clock, separator, button and the bar's margins) keeps within the
    // work area of its display, down to the width the widest clock text needs: a screen of
    // few pixels at a large scale would otherwise push the button, or the clock itself,
    // off the window.
    const int rest = toolImageSide + FromDIP(kBarAllowanceBesideTheClock);
    const int room = wxDisplay(GetParent()).GetClientArea().width - rest;
    const int needed = m_wndClock->GetTextExtent(kWidestClockText).x + FromDIP(kClockTextMargin);
    return std::min(FromDIP(kClockFieldWidth), std::max(room, needed));
}

void CClockToolBar::UpdateClock() {
    const std::int64_t now = NowMilliseconds();
    const std::int64_t second = FloorDiv(now, kMillisecondsPerSecond);
    const velmora::ClockReading reading = velmora::ComposeClockReading(second);
    m_nShownSecond = second;
    m_strClockText = wxString::FromAscii(reading.clockText.c_str());
    velmora::PublishClockReading(reading);
}

void CClockToolBar::OnTimer(wxTimerEvent&) {
    // A tick that came before the turn it was armed for would repeat the second on show:
    // wait for the turn instead.
    if (FloorDiv(NowMilliseconds(), kMillisecondsPerSecond) != m_nShownSecond) {
        UpdateClock();
        if (m_wndClock != nullptr) m_wndClock->ChangeValue(m_strClockText);
    }
    ArmNextTick();
}

void CClockToolBar::ArmNextTick() {
    const std::int64_t now = NowMilliseconds();
    const std::int64_t intoSecond = now - FloorDiv(now, kMillisecondsPerSecond) * kMillisecondsPerSecond;
    m_timer.StartOnce(static_cast<int>(kMillisecondsPerSecond - intoSecond) + kTickAfterTurnMs);
}
