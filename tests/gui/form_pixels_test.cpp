// What the X server actually shows: colours of the colour edits and of the form, read
// from screenshots of the real windows.
#include "tests/gui/form_fixture.h"

using namespace form_testing;
using velmora::ColorValue;
using velmora::FormField;

namespace {

// Each test puts real windows on the screen, waits for them to settle, takes a screenshot and
// compares pixels of it with the colours expected. A screenshot does not follow later changes, so
// a change of colour or text needs another Settle and another Screenshot before the next check.
// What counts as uncoloured is read from the screen and not written here as a number: the colour
// edit is compared with a plain wxTextCtrl of the same style, and the form's fields at start with
// one another.
constexpr ColorValue kTextRed = velmora::Rgb(200, 0, 0);

struct EditCase {
    const char* name;
    long style;
};

// The names become the last part of the test names, so GoogleTest needs them unique and made of
// letters, digits and underscores only.
const EditCase kEditCases[] = {
    {"single_line", 0},
    {"multi_line", wxTE_MULTILINE | wxTE_DONTWRAP},
    {"read_only_single_line", wxTE_READONLY},
    {"read_only_multi_line", wxTE_MULTILINE | wxTE_READONLY},
};

// A plain field and a colour edit side by side in a frame of their own.
class ColorEditOnScreen : public ::testing::TestWithParam<EditCase> {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "colours", wxPoint(kFrameX, kFrameY), wxSize(420, 200));
        auto* panel = new wxPanel(m_frame);
        m_plain = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(10, 10), wxSize(180, 80), GetParam().style);
        // The same style and size as the plain field, so a difference in the pixels comes from the
        // class and not from how the two were created.
        m_edit = new CColorEdit(panel, wxID_ANY, GetParam().style, wxPoint(210, 10), wxSize(180, 80));
        // Wide upright strokes, so some pixels carry the text colour unblended.
        m_edit->ChangeValue("HHHH IIII");
        m_frame->Show();
        Settle(m_frame);
    }
    void TearDown() override {
        // Destroy() leaves the deletion of a top-level window, and of the fields in it, to the
        // event loop. Without the pumping after it, the old frame could still be on the screen
        // when the next case opens one at the same position.
        m_frame->Destroy();
        PumpFor(20);
    }

    // Whether a pixel of exactly `color` shows inside the field.
    static bool Shows(const wxImage& screen, wxWindow* field, ColorValue color) {
        // The match is exact, so blended pixels at the edges of letters do not count. The scan
        // ends at the first hit; a false answer means that the whole client area was read.
        const wxSize size = field->GetClientSize();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (PixelOf(screen, field, wxPoint(x, y)) == color) return true;
        return false;
    }

    wxFrame* m_frame = nullptr;
    wxTextCtrl* m_plain = nullptr;
    CColorEdit* m_edit = nullptr;
};

TEST_P(ColorEditOnScreen, KeepsTheDefaultLookUntilTheFirstBackgroundThenShowsBothColours) {
    m_edit->SetForegroundColor(kTextRed);
    Settle(m_frame);
    wxImage screen = Screenshot();
    ASSERT_TRUE(screen.IsOk()) << "no screenshot (is ImageMagick's import installed?)";
    // The plain field gives the expected background, whatever the desktop theme paints.
    EXPECT_EQ(PixelOf(screen, m_edit, EmptyPartOf(m_edit)), PixelOf(screen, m_plain, EmptyPartOf(m_plain)));
    EXPECT_FALSE(Shows(screen, m_edit, kTextRed)) << "a text colour showed before any background colour";

    m_edit->SetBackgroundColor(velmora::kEditedYellow);
    Settle(m_frame);
    screen = Screenshot();
    EXPECT_EQ(ColorName(PixelOf(screen, m_edit, EmptyPartOf(m_edit))), ColorName(velmora::kEditedYellow));
    // The red was set once, before any background, and is not set again in this test: the edit has
    // to remember it until a background arrives.
    EXPECT_TRUE(Shows(screen, m_edit, kTextRed)) << "the text colour set first is not shown";

    // A new background replaces the old one at once; the text colour stays.
    m_edit->SetBackgroundColor(velmora::kLoadedTextBlue);
    Settle(m_frame);
    screen = Screenshot();
    EXPECT_EQ(ColorName(PixelOf(screen, m_edit, EmptyPartOf(m_edit))), ColorName(velmora::kLoadedTextBlue));
    EXPECT_TRUE(Shows(screen, m_edit, kTextRed));
}

// The last argument names each case after its row, as in Form/ColorEditOnScreen.(test
// name)/single_line, where GoogleTest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(Form, ColorEditOnScreen, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, TheScreenShowsTheGreyDeltasAtStartAndTheLoadColoursAfterALoad) {
    Settle(m_frame);
    wxImage screen = Screenshot();
    ASSERT_TRUE(screen.IsOk());
    // The screenshot is captured by reference: once `screen` is assigned again after the
    // conversion, the same lambda reads the new picture.
    const auto shown = [&screen, this](FormField field) {
        return ColorName(PixelOf(screen, Edit(field), EmptyPartOf(Edit(field))));
    };
    EXPECT_EQ(shown(FormField::UserDelta), ColorName(velmora::kInactiveGrey));
    EXPECT_EQ(shown(FormField::RealTimeDelta), ColorName(velmora::kInactiveGrey));
    const std::string plain = shown(FormField::OriginalEpoch);
    for (const FormField field : {FormField::OriginalTle, FormField::ModifiedTle, FormField::ModifiedEpoch,
                                  FormField::Hours, FormField::Minutes, FormField::Seconds}) {
        EXPECT_EQ(shown(field), plain) << "field " << static_cast<int>(field) << " is coloured at start";
    }
    // Without this check, a form that started with all its fields grey would pass the loop above.
    EXPECT_NE(plain, ColorName(velmora::kInactiveGrey));

    DropOnto(m_view, {Write("iss.tle", velmora::testing::kWorkedExample)});
    Type(FormField::Hours, "-1");
    PressButton(form_layout::kConvertButtonId);
    Settle(m_frame);
    screen = Screenshot();
    // With -1 typed, the hours and the user delta take the negative colour, while the minutes,
    // where nothing was typed, take the non-negative one. The real-time delta is expected to keep
    // the grey it had at start.
    const std::pair<FormField, ColorValue> expected[] = {
        {FormField::OriginalTle, velmora::kLoadedTextBlue},   {FormField::ModifiedTle, velmora::kAdjustedTextGreen},
        {FormField::OriginalEpoch, velmora::kEditedYellow},   {FormField::ModifiedEpoch, velmora::kEditedYellow},
        {FormField::Hours, velmora::kNegativeRed},            {FormField::Minutes, velmora::kNonNegativeGreen},
        {FormField::UserDelta, velmora::kNegativeRed},        {FormField::RealTimeDelta, velmora::kInactiveGrey},
    };
    for (const auto& [field, color] : expected) {
        EXPECT_EQ(shown(field), ColorName(color)) << "field " << static_cast<int>(field);
    }
}

}  // namespace
