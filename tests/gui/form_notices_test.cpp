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

// The worked example with its epoch on the last day of 2056.
std::string LastDayOf2056() {
    std::string text = kWorkedExample;
    const std::size_t year = text.find("08123.45678901");
    text.replace(year, 14, "56366.99999000");
    return text;
}

TEST_F(FormTest, AFileOfSeveralSetsOrAYearLongChangeIsNotedWithoutAMessageBox) {
    const std::string several = kSeveralSetsNotice;
    const std::string outside =
        "The shifted epoch, day 3924.12345569 of year 09, lies outside its year: a change of more than a year "
        "crosses one year boundary only.";
    const std::string backOutside =
        "The shifted epoch, day -3678.20987765 of year 07, lies outside its year: a change of more than a year "
        "crosses one year boundary only.";
    const std::string after2056 =
        "The shifted epoch lies in 2057, outside the years 1957-2056 of a two-digit year: year 57 reads as 1957.";
    const struct {
        const char* name;
        std::string text;
        const char* hours;
        std::string notice;
    } kCases[] = {
        {"one set, two hours", kWorkedExample, "2", ""},
        {"three sets", ThreeSets(), "2", several},
        {"one set, +100000 hours", kWorkedExample, "100000", outside},
        {"three sets, -100000 hours", ThreeSets(), "-100000", JoinNotices({several, backOutside})},
        {"the last day of 2056, one hour on", LastDayOf2056(), "1", after2056},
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
