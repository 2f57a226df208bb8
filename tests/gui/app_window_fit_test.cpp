// The main window on a desktop as a user has it: a window manager frames it once it
// shows, and the screen may be small or scaled. The form shows whole when the screen
// has room for it, and the window never reaches past the screen's work area. The test
// command runs these without a window manager, under one, and under one at twice the
// scale on a 1280 x 800 screen.

#include <unistd.h>

#include <sstream>

#include <wx/display.h>

#include "tests/gui/app_fixture.h"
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
    }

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

}  // namespace
