// A loaded text whose lines are not a title, line 1 and line 2: the stop-icon message
// names the line, the fields that a save or a reader would take as this file's result
// are empty, whatever the file before left in them, and no change in days looks applied.
#include <gmock/gmock.h>

#include "tests/gui/form_fixture.h"

using namespace form_testing;
using velmora::FormField;
using velmora::testing::ElementSet;
using velmora::testing::kWorkedExample;
using velmora::testing::Line1;
using velmora::testing::Line2;

namespace {

TEST_F(FormTest, ARefusedSetShowsTheStopMessageAndLeavesNothingToSave) {
    const std::string set = ElementSet("08", "123.45678901", "247.4627", "\n");
    const std::string crOnly = "ISS\r" + Line1("08", "123.45678901") + "\r" + Line2("247.4627") + "\r";
    const std::pair<std::string, const char*> kCases[] = {
        {"\n" + set, "line 1 does not begin with \"1 \""},
        {set.substr(set.find('\n') + 1) + set, "has no title line"},
        {crOnly + crOnly, "carriage returns alone"},
    };
    for (const auto& [text, says] : kCases) {
        SCOPED_TRACE(says);
        DropOnto(m_view, {Write("good.tle", kWorkedExample)});
        ASSERT_FALSE(Text(FormField::ModifiedTle).IsEmpty());
        m_record->messages.clear();

        DropOnto(m_view, {Write("refused.tle", text)});
        ASSERT_EQ(m_record->messages.size(), 1u);
        EXPECT_THAT(m_record->messages[0].text.ToStdString(), ::testing::HasSubstr(says));
        EXPECT_EQ(m_record->messages[0].style, wxOK | wxICON_ERROR);
        EXPECT_EQ(WxToBytes(Text(FormField::OriginalTle)), text);
        EXPECT_EQ(Text(FormField::ModifiedTle), "");
        EXPECT_EQ(Text(FormField::OriginalEpoch), "");
        EXPECT_EQ(Text(FormField::ModifiedEpoch), "");
        for (const FormField delta : {FormField::UserDelta, FormField::RealTimeDelta}) {
            EXPECT_EQ(Text(delta), "0") << static_cast<int>(delta);
            EXPECT_EQ(Edit(delta)->GetBackgroundColor(), velmora::kInactiveGrey) << static_cast<int>(delta);
        }
    }
}

}  // namespace
