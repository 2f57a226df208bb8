// The main window resized for real and the form scrolled with the wheel: whenever the
// window is large enough for the whole form, the form shows from its top.

#include "tests/gui/app_fixture.h"
#include "tests/gui/x_tools.h"
#include "tests/tle_fixtures.h"
#include "ui/color_edit.h"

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
    // Where the wheel scrolls the form: its left margin, beside every control (a text field
    // under the pointer would take the wheel for itself), half way down the view.
    wxPoint FormMarginOnScreen() const {
        const int margin = View()->GetMetrics().ToPixels(0, 0, 3, 0).width;
        return View()->ClientToScreen(wxPoint(margin / 2, View()->GetClientSize().y / 2));
    }
    // How far the form's top lies above the top of the area that shows it.
    int HiddenAtTop() const {
        return View()->GetScreenPosition().y - View()->GetEdit(FormField::OriginalTle)->GetScreenPosition().y +
               Original().y;
    }
    // Where the loaded element-set field sits in an unscrolled form.
    wxPoint Original() const { return View()->GetMetrics().ToPixels(9, 9, 270, 30).GetPosition(); }
};

TEST_F(ResizeTest, AWindowLargeEnoughForTheFormShowsItFromItsTopAfterWheelScrolling) {
    const wxSize form = View()->GetFormSize();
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

}  // namespace
