// The main window resized for real and the form scrolled with the wheel: whenever the
// window is large enough for the whole form, the form shows from its top.

#include "tests/gui/app_fixture.h"
#include "tests/gui/x_tools.h"
#include "tests/tle_fixtures.h"
#include "ui/color_edit.h"

#include <wx/display.h>

namespace {

using velmora::FormField;
using velmora::testing::AppFixture;
using velmora::testing::PumpUntil;

class ResizeTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        m_log->pathToAnswer = m_folder.Write("iss.tle", velmora::testing::kWorkedExample);
        RunCommand(wxID_OPEN);
        ASSERT_EQ(View()->GetState().m_bTleLoaded, 1);
    }

    // Resizes the main window and waits until the form has been laid out in it.
    bool ResizeTo(const wxSize& size) {
        Frame()->SetSize(size);
        return PumpUntil([&] { return Frame()->GetSize() == size; }) && Settled();
    }
    // Nothing left to lay out or draw.
    bool Settled() {
        Frame()->Update();
        velmora::testing::PumpFor(100);
        return true;
    }
    // Where the wheel scrolls the form, in the X server's pixels: its left margin, beside every control (a text field
    // under the pointer would take the wheel for itself), half way down the view.
    wxPoint FormMarginOnScreen() const {
        const int margin = View()->GetMetrics().ToPixels(0, 0, 3, 0).width;
        const wxPoint at = View()->ClientToScreen(wxPoint(margin / 2, View()->GetClientSize().y / 2));
        // The X server counts in pixels, the toolkit in pixels over its scale.
        const double scale = View()->GetContentScaleFactor();
        return wxPoint(static_cast<int>(at.x * scale), static_cast<int>(at.y * scale));
    }
    // How far the form's top lies above the top of the area that shows it.
    int HiddenAtTop() const {
        return View()->GetScreenPosition().y - View()->GetEdit(FormField::OriginalTle)->GetScreenPosition().y +
               Original().y;
    }
    // How far the form is scrolled down, as the scroll bar says.
    int ScrolledDown() const {
        int unit = 0;
        View()->GetScrollPixelsPerUnit(nullptr, &unit);
        return View()->GetViewStart().y * unit;
    }
    // Where the loaded element-set field sits in an unscrolled form.
    wxPoint Original() const { return View()->GetMetrics().ToPixels(9, 9, 270, 30).GetPosition(); }
};

TEST_F(ResizeTest, AWindowLargeEnoughForTheFormShowsItFromItsTopAfterWheelScrolling) {
    const wxSize form = View()->GetFormSize();
    if (Frame()->GetSize().y - View()->GetClientSize().y + form.y > wxDisplay(Frame()).GetClientArea().height)
        GTEST_SKIP() << "no window on this screen is high enough for the form";
    // Wide enough for the form, too low for it: the form scrolls.
    const int width = Frame()->GetSize().x;
    ASSERT_TRUE(ResizeTo(wxSize(width, Frame()->GetSize().y - form.y / 2)));
    ASSERT_TRUE(velmora::testing::TurnWheel(FormMarginOnScreen(), 5));
    ASSERT_TRUE(PumpUntil([this] { return HiddenAtTop() > 0; })) << "the wheel did not scroll the form";

    // Large enough again, and larger still, and back once more: always from the top.
    for (const int extra : {0, 120, 0}) {
        SCOPED_TRACE(extra);
        ASSERT_TRUE(ResizeTo(wxSize(width, Frame()->GetSize().y + form.y - View()->GetClientSize().y + extra)));
        ASSERT_GE(View()->GetClientSize().y, form.y);
        EXPECT_TRUE(PumpUntil([this] { return HiddenAtTop() == 0; })) << "hidden at the top: " << HiddenAtTop();
        EXPECT_EQ(View()->GetViewStart(), wxPoint(0, 0));
        // The loaded set is under the clock bar, not behind it.
        EXPECT_GE(View()->GetEdit(FormField::OriginalTle)->GetScreenPosition().y,
                  Frame()->GetClockBar().GetScreenRect().GetBottom());
        // The wheel over a form that fits moves nothing.
        ASSERT_TRUE(velmora::testing::TurnWheel(FormMarginOnScreen(), 3));
        Settled();
        EXPECT_EQ(HiddenAtTop(), 0);
        // Too low once more, scrolled down, for the next round.
        ASSERT_TRUE(ResizeTo(wxSize(width, Frame()->GetSize().y - form.y / 2 - extra)));
        ASSERT_TRUE(velmora::testing::TurnWheel(FormMarginOnScreen(), 5));
        ASSERT_TRUE(PumpUntil([this] { return HiddenAtTop() > 0; }));
    }
}

// Too small for the form in both directions, from the smallest window up: the scroll bars
// show at once (they take room from the form's area), and wherever the wheel and the
// next resize leave the scroll position, the controls are drawn where it says.
TEST_F(ResizeTest, AWindowSmallerThanTheFormShowsScrollBarsAndTheFormWhereTheyPoint) {
    const wxSize form = View()->GetFormSize();
    const wxSize smallest = Frame()->GetMinSize();
    const wxSize beside = Frame()->GetSize() - View()->GetSize();
    const int lowest = smallest.y, highest = std::min(beside.y + form.y * 3 / 4, wxDisplay(Frame()).GetClientArea().height);
    const int width = std::max(smallest.x, beside.x + form.x * 3 / 4);
    for (const int height : {highest, lowest, highest, (lowest + highest) / 2}) {
        SCOPED_TRACE(height);
        // Once the notice line and bars have their final heights, so may the smallest window.
        ASSERT_TRUE(ResizeTo(wxSize(width, std::max(height, Frame()->GetMinSize().y))));
        ASSERT_LT(View()->GetSize().y, form.y);
        ASSERT_LT(View()->GetSize().x, form.x);
        EXPECT_LT(View()->GetClientSize().x, View()->GetSize().x) << "no vertical scroll bar";
        EXPECT_LT(View()->GetClientSize().y, View()->GetSize().y) << "no horizontal scroll bar";
        EXPECT_TRUE(PumpUntil([this] { return HiddenAtTop() == ScrolledDown(); }))
            << "the form is drawn " << HiddenAtTop() << " px up, the scroll bar says " << ScrolledDown();
        ASSERT_TRUE(velmora::testing::TurnWheel(FormMarginOnScreen(), 3));
        EXPECT_TRUE(PumpUntil([this] { return ScrolledDown() > 0 && HiddenAtTop() == ScrolledDown(); }))
            << "the form is drawn " << HiddenAtTop() << " px up, the scroll bar says " << ScrolledDown();
    }
}

}  // namespace
