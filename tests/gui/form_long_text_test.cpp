// A loaded text too long for a field to show whole: the field shows its first lines and
// says so, and the whole text is what is converted until the user edits the field.
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "form/tle_conversion.h"
#include "form/tle_loading.h"
#include "tests/gui/form_fixture.h"

using namespace form_testing;
using velmora::FormField;
using velmora::testing::kWorkedExample;

namespace {

// The worked example followed by more element sets, `size` bytes in all.
std::string CatalogOf(std::size_t size) {
    std::string text = kWorkedExample;
    for (int number = 1; text.size() < size; ++number)
        text += "SET " + std::to_string(number) + "\r\n" + kWorkedExample.substr(kWorkedExample.find('\n') + 1);
    return text.substr(0, size);
}

// What the core makes of `text` with no time change: what velmora-cli --form writes.
velmora::ConversionState ConvertedWithoutAWindow(const std::string& text) {
    velmora::ConversionState state;
    state.m_strOriginalTle = text;
    state.m_bTleLoaded = 1;
    velmora::SilentForm form;
    velmora::ConvertTle(state, form);
    return state;
}

const std::size_t kLargestLoaded = velmora::kMaxFormFileBytes - 1;

}  // namespace

TEST_F(FormTest, ALongTextShowsItsFirstLinesAndAShortOneShowsWhole) {
    const struct {
        const char* name;
        std::string text;
        bool cut;
    } kCases[] = {
        {"the worked example", kWorkedExample, false},
        {"the largest file the form loads", CatalogOf(kLargestLoaded), true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        DropOnto(m_view, {Write("sats.tle", c.text)});
        const std::string shown = WxToBytes(Text(FormField::OriginalTle));
        const wxToolTip* note = Edit(FormField::OriginalTle)->GetToolTip();
        EXPECT_EQ(c.text.compare(0, shown.size(), shown), 0) << "not the text's beginning";
        if (!c.cut) {
            EXPECT_EQ(shown, c.text);
            EXPECT_EQ(note, nullptr);
            continue;
        }
        EXPECT_LT(shown.size(), c.text.size());
        EXPECT_GT(shown.size(), c.text.size() / 100) << "hundreds of sets still show";
        EXPECT_EQ(shown.back(), '\n') << "a line shown in part";
        ASSERT_NE(note, nullptr);
        EXPECT_NE(note->GetTip().find("first 63 KiB of the 1024 KiB text"), wxString::npos) << note->GetTip();
    }
}

TEST_F(FormTest, AnUneditedLongTextIsConvertedWholeAndLeftAloneInItsField) {
    const std::string text = CatalogOf(kLargestLoaded);
    DropOnto(m_view, {Write("sats.tle", text)});
    CColorEdit* field = Edit(FormField::OriginalTle);
    const wxString shown = field->GetValue();
    field->SetInsertionPoint(1000);  // where the user has scrolled to and clicked
    const auto version = field->GetTextVersion();

    PressButton(form_layout::kConvertButtonId);
    PressButton(form_layout::kConvertButtonId);

    EXPECT_EQ(m_view->GetState().m_strOriginalTle, text);
    EXPECT_EQ(m_view->GetState().m_strModifiedTle, ConvertedWithoutAWindow(text).m_strModifiedTle);
    EXPECT_EQ(field->GetTextVersion(), version) << "the field was written again";
    EXPECT_EQ(field->GetInsertionPoint(), 1000);
    EXPECT_EQ(field->GetValue(), shown);
    EXPECT_TRUE(m_record->messages.empty());
}

TEST_F(FormTest, AnEditedLongTextIsConvertedAsItsFieldShowsIt) {
    DropOnto(m_view, {Write("sats.tle", CatalogOf(kLargestLoaded))});
    CColorEdit* field = Edit(FormField::OriginalTle);
    const wxString shown = field->GetValue();

    // A key typed by the user at the start of the title line.
    wxGetTopLevelParent(field)->Raise();
    field->SetFocus();
    ASSERT_TRUE(PumpUntil([field] { return wxWindow::FindFocus() == field; }));
    field->SetInsertionPoint(0);
    wxUIActionSimulator().Char('7');
    ASSERT_TRUE(PumpUntil([field, &shown] { return field->GetValue() == "7" + shown; }))
        << WxToBytes(field->GetValue().Left(20));

    PressButton(form_layout::kConvertButtonId);

    const std::string edited = "7" + WxToBytes(shown);
    EXPECT_EQ(m_view->GetState().m_strOriginalTle, edited);
    EXPECT_EQ(m_view->GetState().m_strModifiedTle, ConvertedWithoutAWindow(edited).m_strModifiedTle);
    EXPECT_EQ(m_view->GetState().m_strModifiedTle.rfind("7ISS (ZARYA)\r\n", 0), 0u);
    EXPECT_EQ(field->GetValue(), "7" + shown);
    EXPECT_EQ(field->GetToolTip(), nullptr) << "the field now shows its whole text";
}
