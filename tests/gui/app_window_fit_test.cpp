// The main window on a desktop as a user has it: a window manager frames it once it
// shows, and the screen may be small or scaled. The form shows whole when the screen
// has room for it, and the window never reaches past the screen's work area. The test
// command runs these without a window manager, under one, and under one at twice the
// scale on a 1280 x 800 screen.

#include <unistd.h>

#include <sstream>

#include <wx/display.h>

#include "tests/gui/app_fixture.h"
#include "tests/gui/form_fixture.h"
#include "tests/gui/x_tools.h"

namespace {

using velmora::testing::AppFixture;
using velmora::testing::PumpUntil;

class WindowFitTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        std::optional<std::string> window;
        ASSERT_TRUE(PumpUntil([&] { return (window = velmora::testing::FindWindow(::getpid(), "^Velmora$")).has_value(); }))
            << "the main window did not show";
        ASSERT_TRUE(PumpUntil([&] { return velmora::testing::IsFramed(*window); }))
            << "the window manager put no frame around the window";
        m_window = *window;
    }

    wxTextCtrl* Clock() const { return Frame()->GetClockBar().GetClockField(); }
    // Dark pixels (the clock's black digits, the black arrow of an overflow menu) in a
    // rectangle of the screen, within the window; the screen's pixels are the toolkit's
    // times its scale.
    int DarkPixelsIn(const wxRect& onScreen) const {
        constexpr int kDarkness = 96;
        const wxImage screen = form_testing::Screenshot();
        const double scale = Frame()->GetContentScaleFactor();
        const wxRect shown = onScreen.Intersect(Frame()->GetScreenRect());
        const wxRect pixels = wxRect(wxPoint(static_cast<int>(shown.x * scale), static_cast<int>(shown.y * scale)),
                                     wxSize(static_cast<int>(shown.width * scale), static_cast<int>(shown.height * scale)))
                                  .Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
        int dark = 0;
        for (int y = pixels.GetTop(); y <= pixels.GetBottom(); ++y)
            for (int x = pixels.GetLeft(); x <= pixels.GetRight(); ++x)
                dark += screen.GetRed(x, y) < kDarkness && screen.GetGreen(x, y) < kDarkness &&
                        screen.GetBlue(x, y) < kDarkness;
        return dark;
    }

    // Waits until the screen shows what `onScreen` looks for, looking every so often: a
    // picture of the screen holds the program for a moment, and one after another would
    // leave the toolkit no time to draw.
    bool SeenWithin(const std::function<bool()>& onScreen) const {
        constexpr auto kBetweenLooks = std::chrono::milliseconds(250);
        constexpr int kDeadlineMs = 5000;
        auto next = std::chrono::steady_clock::now();
        return PumpUntil([&] {
            if (std::chrono::steady_clock::now() < next) return false;
            next = std::chrono::steady_clock::now() + kBetweenLooks;
            return onScreen();
        }, kDeadlineMs);
    }

    std::string m_window;

    wxRect WorkArea() const { return wxDisplay(Frame()).GetClientArea(); }
    // Room the work area leaves for the view once the window's frame, bars and status line are taken.
    wxSize RoomForTheView() const {
        return WorkArea().GetSize() - Frame()->GetSize() + View()->GetClientSize();
    }
};

TEST_F(WindowFitTest, TheFormShowsWholeWhereTheScreenHasRoomForItAndScrollsWhereNot) {
    const wxSize form = View()->GetFormSize();
    const wxSize room = RoomForTheView();
    const auto sizes = [&] {
        std::ostringstream text;
        text << "view " << View()->GetClientSize().x << "x" << View()->GetClientSize().y << ", form " << form.x << "x"
             << form.y << ", room " << room.x << "x" << room.y;
        return text.str();
    };
    if (room.x >= form.x && room.y >= form.y) {
        // The window manager's frame settles after the window shows; the view ends as large as the form.
        EXPECT_TRUE(PumpUntil([&] { return View()->GetClientSize() == form; })) << sizes();
    } else {
        const wxSize client = View()->GetClientSize();
        EXPECT_TRUE(client.x <= room.x && client.y <= room.y) << sizes();
        EXPECT_EQ(View()->GetVirtualSize(), form) << "the form does not scroll";
    }
}

TEST_F(WindowFitTest, TheWindowAndItsSmallestSizeStayWithinTheWorkArea) {
    const wxRect area = WorkArea();
    EXPECT_TRUE(PumpUntil([&] { return area.Contains(Frame()->GetScreenRect()); }))
        << "window " << Frame()->GetScreenRect().x << "," << Frame()->GetScreenRect().y << " "
        << Frame()->GetSize().x << "x" << Frame()->GetSize().y << ", work area " << area.width << "x" << area.height;
    EXPECT_LE(Frame()->GetMinSize().x, area.width);
    EXPECT_LE(Frame()->GetMinSize().y, area.height);
}

// The frame the window manager puts around the window stays on the screen too: at twice
// the scale the toolkit counts a border of one screen pixel as none.
TEST_F(WindowFitTest, TheWindowWithItsFrameStaysOnTheScreen) {
    const wxRect screen(wxPoint(0, 0), velmora::testing::ScreenSize());
    std::optional<wxRect> framed;
    EXPECT_TRUE(PumpUntil([&] {
        framed = velmora::testing::FramedScreenRect(m_window);
        return framed && screen.Contains(*framed);
    })) << "framed window " << (framed ? framed->x : -1) << "," << (framed ? framed->y : -1) << " "
        << (framed ? framed->width : -1) << "x" << (framed ? framed->height : -1) << ", screen " << screen.width
        << "x" << screen.height;
}

// The first window shows the form from its top, whatever part of it fits: the focus
// that the window gives its first button as it shows does not scroll the form down.
TEST_F(WindowFitTest, TheFirstWindowShowsTheFormFromItsTop) {
    // Once the window has the keyboard (a window manager gives it; without one it may not
    // come), the form has done whatever the focus makes it do.
    PumpUntil([this] { return wxWindow::FindFocus() == View()->GetFirstTabStop(); });
    velmora::testing::PumpFor(200);
    EXPECT_EQ(View()->GetViewStart(), wxPoint(0, 0));
    const wxPoint loadedField = View()->GetEdit(velmora::FormField::OriginalTle)->GetPosition();
    EXPECT_EQ(loadedField, View()->GetMetrics().ToPixels(9, 9, 270, 30).GetPosition());
}

// The clock, the program's second job, shows at every width the window allows: never
// folded into the tool bar's overflow menu, at the smallest width as at the first.
TEST_F(WindowFitTest, TheClockShowsAtEveryWidthTheWindowAllows) {
    const wxSize first = Frame()->GetSize();
    const int smallest = Frame()->GetMinSize().x;
    ASSERT_GT(smallest, 0);
    // Each step changes the height too, so that each is a resize and what the checks see
    // is drawn for it (at twice the scale the first width is already the smallest).
    const wxSize kSteps[] = {{first.x, first.y - 20}, {smallest, first.y - 40}};
    for (const wxSize& size : kSteps) {
        SCOPED_TRACE(size.x);
        Frame()->SetSize(size);
        ASSERT_TRUE(PumpUntil([&] {
            // The width may end a frame's border wider than asked: the minimum counts the border
            // the toolkit expected, not the window manager's.
            return Frame()->GetSize().y == size.y && Frame()->GetClockBar().GetSize().x == Frame()->GetClientSize().x;
        })) << Frame()->GetSize().x << "x" << Frame()->GetSize().y;
        const wxRect clock = Clock()->GetScreenRect();
        EXPECT_LE(clock.GetRight(), Frame()->GetScreenRect().GetRight()) << "the clock reaches past the window";
        // Right of the clock the bar holds a separator and a white button: nothing dark
        // once the window is drawn, unless an overflow menu's arrow took their place.
        const wxRect bar = Frame()->GetClockBar().GetScreenRect();
        const wxRect rest(wxPoint(clock.GetRight() + 1, bar.y), wxPoint(bar.GetRight(), bar.GetBottom()));
        constexpr int kEnoughTextPixels = 200;
        form_testing::Settle(Frame());
        EXPECT_TRUE(SeenWithin([&] { return DarkPixelsIn(rest) == 0 && DarkPixelsIn(clock) > kEnoughTextPixels; }))
            << DarkPixelsIn(clock) << " dark pixels of the clock's digits, " << DarkPixelsIn(rest)
            << " beside it (an item of the bar in an overflow menu)";
    }
}

}  // namespace
