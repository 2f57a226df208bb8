// The main window's size and place: where it first shows, and the clock bar at any
// width the window is given.

#include <wx/display.h>

#include "tests/gui/app_fixture.h"
#include "tests/gui/form_fixture.h"

namespace {

using velmora::testing::AppFixture;
using velmora::testing::PumpUntil;

// Pixels darker than this are the clock's black text; the bar and the field are light.
constexpr int kTextDarkness = 96;
constexpr int kEnoughTextPixels = 200;

class WindowSizeTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_TRUE(PumpUntil([this] { return Frame()->IsShownOnScreen(); }));
    }

    wxTextCtrl* Clock() const { return Frame()->GetClockBar().GetClockField(); }

    // Dark pixels of the clock field's place inside the window, as the X server shows it
    // (the bare screen around the window is black).
    int ClockTextPixels() const {
        const wxImage screen = form_testing::Screenshot();
        const wxRect field = Clock()->GetScreenRect().Intersect(Frame()->GetScreenRect()).Intersect(
            wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
        int dark = 0;
        for (int y = field.GetTop(); y <= field.GetBottom(); ++y)
            for (int x = field.GetLeft(); x <= field.GetRight(); ++x)
                if (screen.GetRed(x, y) < kTextDarkness && screen.GetGreen(x, y) < kTextDarkness &&
                    screen.GetBlue(x, y) < kTextDarkness)
                    ++dark;
        return dark;
    }
};

TEST_F(WindowSizeTest, TheClockKeepsItsPlaceAndSizeHoweverNarrowTheWindowIsMade) {
    const wxRect clockInBar = Clock()->GetRect();
    ASSERT_TRUE(PumpUntil([this] { return ClockTextPixels() > kEnoughTextPixels; }));
    for (const int width : {690, 500, 300, 100}) {
        SCOPED_TRACE(width);
        constexpr int kHeight = 300;
        Frame()->Raise();
        Frame()->SetSize(width, kHeight);
        // The toolkit has laid the window out again once the bar spans its new width.
        ASSERT_TRUE(PumpUntil([this] {
            return Frame()->GetSize().y == kHeight &&
                   Frame()->GetClockBar().GetSize().x == Frame()->GetClientSize().x;
        }));
        EXPECT_EQ(Clock()->GetRect(), clockInBar);
        EXPECT_GE(Frame()->GetClientSize().x, clockInBar.GetRight() + 1) << "the window is narrower than the clock";
        EXPECT_TRUE(PumpUntil([this] { return ClockTextPixels() > kEnoughTextPixels; }))
            << "the clock field shows no text";
    }
}

TEST_F(WindowSizeTest, TheWindowStartsOnItsOwnDisplayAndKeepsItsPlaceWhenFittedToTheForm) {
    const int display = wxDisplay::GetFromWindow(Frame());
    ASSERT_NE(display, wxNOT_FOUND);
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    // Created at three quarters of the display and centred; the fit to the form keeps the
    // top left corner.
    const wxSize created(area.width * 3 / 4, area.height * 3 / 4);
    const wxPoint expected(area.x + (area.width - created.x) / 2, area.y + (area.height - created.y) / 2);
    EXPECT_LE(std::abs(Frame()->GetPosition().x - expected.x), 1);
    EXPECT_LE(std::abs(Frame()->GetPosition().y - expected.y), 1);
    EXPECT_TRUE(area.Contains(Frame()->GetRect()));
}

}  // namespace
