// The keyboard focus of the main window: where it starts, where Tab takes it, and the
// undo keys of the fields, pressed for real through the X server.

#include <unistd.h>

#include "tests/gui/app_fixture.h"
#include "tests/gui/x_tools.h"
#include "tests/tle_fixtures.h"
#include "ui/app_ids.h"
#include "ui/color_edit.h"
#include "ui/form_layout.h"

namespace {

using velmora::FormField;
using velmora::testing::AppFixture;
using velmora::testing::PressKey;
using velmora::testing::PumpUntil;
using velmora::testing::Shell;

// Gives the main window the keyboard focus, as a window manager does when it shows. With
// a window manager the window is activated through it, once it is framed: focus set
// behind its back would be taken again when it activates the window it has just mapped.
bool ActivateMainWindow() {
    std::optional<std::string> window;
    if (!PumpUntil([&] { return (window = velmora::testing::FindWindow(::getpid(), "^Velmora$")).has_value(); }))
        return false;
    if (!velmora::testing::WindowManagerRuns()) return Shell("xdotool windowfocus --sync " + *window).has_value();
    return PumpUntil([&] { return velmora::testing::IsFramed(*window); }) &&
           Shell("xdotool windowactivate --sync " + *window).has_value();
}

int FocusedId() {
    const wxWindow* focus = wxWindow::FindFocus();
    return focus ? focus->GetId() : wxID_NONE;
}

class FocusTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_TRUE(ActivateMainWindow());
    }
};

TEST_F(FocusTest, StartsOnTheFormsFirstTabStopAndTabGoesRoundTheFormWithoutTheClock) {
    EXPECT_TRUE(PumpUntil([] { return FocusedId() == form_layout::kConvertButtonId; })) << "focus on " << FocusedId();

    // The tab stops of the form in their order, then the first again; the clock field,
    // whose caret the ticks would keep moving, is never one of them.
    const std::vector<int> expected = {1003, 1006, 1008, 1010, 1012, 1013, 1014, 1001, 1015, 1002};
    std::vector<int> visited;
    for (std::size_t press = 0; press < expected.size(); ++press) {
        const int before = FocusedId();
        PressKey(WXK_TAB);
        PumpUntil([before] { return FocusedId() != before; });
        visited.push_back(FocusedId());
    }
    EXPECT_EQ(visited, expected) << "the clock field is " << velmora::ui::kClockFieldId;
    // And back from the first to the last.
    PressKey(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(PumpUntil([] { return FocusedId() == 1015; })) << "focus on " << FocusedId();
}

// Each field undoes its last change and redoes it on a second press, with either key;
// text the program wrote into a field leaves nothing to undo.
TEST_F(FocusTest, EachFieldUndoesItsLastChangeAndASecondPressRedoesIt) {
    const struct {
        const char* name;
        int key;
        int modifiers;
    } kKeys[] = {{"Ctrl+Z", 'Z', wxMOD_CONTROL}, {"Alt+Backspace", WXK_BACK, wxMOD_ALT}};
    const FormField kFields[] = {FormField::Hours, FormField::ModifiedTle, FormField::OriginalTle};
    for (const auto& undo : kKeys) {
        for (const FormField field : kFields) {
            SCOPED_TRACE(std::string(undo.name) + " in field " + std::to_string(static_cast<int>(field)));
            CColorEdit* edit = View()->GetEdit(field);
            ASSERT_TRUE(velmora::testing::FocusWindow(edit));
            edit->ChangeValue("10");
            edit->SetInsertionPointEnd();
            const auto shows = [edit](const wxString& text) {
                return PumpUntil([&] { return edit->GetValue() == text; });
            };

            // Written by the program: nothing to undo.
            PressKey(undo.key, undo.modifiers);
            velmora::testing::PumpFor(150);
            EXPECT_EQ(edit->GetValue(), "10");

            // Typed, then a caret move: the next typing is a change of its own.
            for (const char key : {'2', '3'}) PressKey(key);
            ASSERT_TRUE(shows("1023"));
            PressKey(WXK_LEFT);
            PressKey(WXK_END);
            PressKey('4');
            ASSERT_TRUE(shows("10234"));

            PressKey(undo.key, undo.modifiers);
            EXPECT_TRUE(shows("1023")) << edit->GetValue();
            PressKey(undo.key, undo.modifiers);
            EXPECT_TRUE(shows("10234")) << edit->GetValue();
            PressKey(undo.key, undo.modifiers);
            EXPECT_TRUE(shows("1023")) << edit->GetValue();

            // Deleting after typing is a change of its own too.
            PressKey(WXK_BACK);
            PressKey(WXK_BACK);
            ASSERT_TRUE(shows("10"));
            PressKey(undo.key, undo.modifiers);
            EXPECT_TRUE(shows("1023")) << edit->GetValue();
        }
    }
    EXPECT_TRUE(m_log->messages.empty());
    EXPECT_EQ(Frame()->GetTitle(), "Velmora");
}

}  // namespace
