// Notices about a result that a user could take for more than it is: a file with more
// sets than the form adjusts, an epoch moved out of its year. They are said on the
// status line, never in a box that stops the user.
#include "tests/gui/form_fixture.h"
#include "ui/form_notices.h"

using namespace form_testing;
using velmora::FormField;
using velmora::testing::kWorkedExample;

namespace {

// The worked example and two more sets after it, as a catalog file has them.
std::string ThreeSets() {
    const std::string lines = kWorkedExample.substr(kWorkedExample.find('\n') + 1);
    return kWorkedExample + "SECOND\r\n" + lines + "THIRD\r\n" + lines;
}

TEST_F(FormTest, AFileOfSeveralSetsOrAYearLongChangeIsNotedWithoutAMessageBox) {
    const std::string several = kSeveralSetsNotice;
    const std::string outside = kOutsideItsYearNotice;
    const struct {
        const char* name;
        std::string text;
        const char* hours;
        std::string notice;
    } kCases[] = {
        {"one set, two hours", kWorkedExample, "2", ""},
        {"three sets", ThreeSets(), "2", several},
        {"one set, +100000 hours", kWorkedExample, "100000", outside},
        {"three sets, -100000 hours", ThreeSets(), "-100000", JoinNotices({several, outside})},
        {"back to one set, two hours", kWorkedExample, "2", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_record->answer = Write("sats.tle", c.text);
        ASSERT_TRUE(RunCommand(wxID_OPEN));
        Type(FormField::Hours, c.hours);
        PressButton(form_layout::kConvertButtonId);
        EXPECT_EQ(m_view->GetNotice().utf8_string(), c.notice);
        EXPECT_TRUE(m_record->messages.empty());
    }
    // A refused name leaves nothing loaded, so nothing to note.
    m_record->answer = Write("sats.txt", ThreeSets());
    ASSERT_TRUE(RunCommand(wxID_OPEN));
    EXPECT_EQ(m_view->GetNotice(), "");
}

}  // namespace
