// The launch-delay conversion: golden element sets, the order of what it tells the
// form, and what a conversion that stops or fails leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

#include "form/clock_reading.h"
#include "form/tle_conversion.h"
#include "recording_form.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::ElementSet;
using testing::kWorkedExample;
using testing::Line1;
using testing::Line2;
using testing::RecordingForm;

// A signed launch delay. The parts are summed as seconds and need not share a sign or stay below
// 60: {1, -30, 0} is 3600 - 1800 = 1800 s, and one test passes -1079985 in seconds alone.
struct Shift {
    int hours, minutes, seconds;
};

// Builds a state that ConvertTle will act on. m_bTleLoaded has to be set along with the text,
// since without it the conversion stops after its first pull.
ConversionState LoadedState(const std::string& text, Shift shift) {
    ConversionState state;
    state.m_strOriginalTle = text;
    state.m_bTleLoaded = 1;
    state.m_nHours = shift.hours;
    state.m_nMinutes = shift.minutes;
    state.m_nSeconds = shift.seconds;
    return state;
}

// One conversion, input fields first and expected output after. The element fields are written at
// full column width, 12 characters for the epoch and 8 for the RAAN, so shorter values carry
// leading blanks or zeros. userDelta is the shift in days with eight decimals.
struct GoldenCase {
    const char* name;
    const char* year;
    const char* epoch;
    const char* raan;
    Shift shift;
    const char* newYear;
    const char* newEpoch;
    const char* newRaan;
    const char* modifiedEpoch;
    const char* userDelta;
};

// Expected fields worked out by hand from the rules (epoch + 1e-8 + change in days,
// RAAN + 0.00417807464803493 deg/s, one year rollover at most).
const GoldenCase kGolden[] = {
    {"worked example +1h30m", "08", "123.45678901", "247.4627", {1, 30, 0}, "08", "123.51928902", "270.0243", "123:12:27:46.57", "0.06250000"},
    {"worked example -2h+15s", "08", "123.45678901", "247.4627", {-2, 0, 15}, "08", "123.37362930", "217.4432", "123:08:58:01.57", "-0.08315972"},
    {"zero change raises the epoch by one last digit", "08", "123.45678901", "247.4627", {0, 0, 0}, "08", "123.45678902", "247.4627", "123:10:57:46.57", "0.00000000"},
    {"zero change landing on day 366 of a common year", "07", "365.99999999", "247.4627", {0, 0, 0}, "08", "001.00000000", "247.4627", "001:00:00:00.00", "0.00000000"},
    {"forward out of a common year", "07", "365.50000000", " 10.0000", {24, 0, 0}, "08", "001.50000001", " 10.9856", "001:12:00:00.00", "1.00000000"},
    {"forward out of a leap year", "08", "366.50000000", " 10.0000", {24, 0, 0}, "09", "001.50000001", " 10.9856", "001:12:00:00.00", "1.00000000"},
    {"back into a leap year", "09", "001.50000000", " 10.0000", {-24, 0, 0}, "08", "366.50000001", "  9.0144", "366:12:00:00.00", "-1.00000000"},
    {"back out of a leap year", "08", "001.50000000", " 10.0000", {-24, 0, 0}, "07", "365.50000001", "  9.0144", "365:12:00:00.00", "-1.00000000"},
    {"back into a common year", "07", "001.50000000", " 10.0000", {-24, 0, 0}, "06", "365.50000001", "  9.0144", "365:12:00:00.00", "-1.00000000"},
    {"RAAN wraps past 360", "08", "123.45678901", "359.0000", {1, 0, 0}, "08", "123.49845569", " 14.0411", "123:11:57:46.57", "0.04166667"},
    {"RAAN wraps below 0", "08", "123.45678901", "  0.5000", {-1, 0, 0}, "08", "123.41512235", "345.4589", "123:09:57:46.57", "-0.04166667"},
    {"entries add with their own signs", "08", "123.45678901", "247.4627", {1, -30, 0}, "08", "123.47762235", "254.9832", "123:11:27:46.57", "0.02083333"},
    {"+10000 h crosses one boundary only", "07", "365.00000000", "247.4627", {10000, 0, 0}, "08", "416.66666668", "178.1500", "416:16:00:00.00", "416.66666667"},
    {"-10000 h crosses one boundary only", "07", "001.00000000", "247.4627", {-10000, 0, 0}, "06", "-50.66666666", "316.7754", "-51:08:00:00.00", "-416.66666667"},
    {"96 is a leap year: day 366 exists", "96", "366.50000000", "247.4627", {1, 0, 0}, "96", "366.54166668", "262.5038", "366:13:00:00.00", "0.04166667"},
    {"forward out of leap year 96", "96", "366.50000000", "247.4627", {24, 0, 0}, "97", "001.50000001", "248.4483", "001:12:00:00.00", "1.00000000"},
    {"back into leap year 96", "97", "001.50000000", "247.4627", {-24, 0, 0}, "96", "366.50000001", "246.4771", "366:12:00:00.00", "-1.00000000"},
    {"56 (2056) is a leap year", "56", "365.50000000", "247.4627", {24, 0, 0}, "56", "366.50000001", "248.4483", "366:12:00:00.00", "1.00000000"},
    {"back from 60 into common 59", "60", "001.50000000", "247.4627", {-24, 0, 0}, "59", "365.50000001", "246.4771", "365:12:00:00.00", "-1.00000000"},
    {"back from 61 into leap year 60", "61", "001.50000000", "247.4627", {-24, 0, 0}, "60", "366.50000001", "246.4771", "366:12:00:00.00", "-1.00000000"},
    {"52 is a leap year", "52", "366.50000000", "247.4627", {24, 0, 0}, "53", "001.50000001", "248.4483", "001:12:00:00.00", "1.00000000"},
    {"back from 53 into leap year 52", "53", "001.50000000", "247.4627", {-24, 0, 0}, "52", "366.50000001", "246.4771", "366:12:00:00.00", "-1.00000000"},
    {"00 is a leap year", "00", "366.50000000", "247.4627", {24, 0, 0}, "01", "001.50000001", "248.4483", "001:12:00:00.00", "1.00000000"},
    {"back from 01 into leap year 00", "01", "001.50000000", "247.4627", {-24, 0, 0}, "00", "366.50000001", "246.4771", "366:12:00:00.00", "-1.00000000"},
    {"forward from 99 wraps to 00", "99", "365.50000000", "247.4627", {24, 0, 0}, "00", "001.50000001", "248.4483", "001:12:00:00.00", "1.00000000"},
    {"back from 00 wraps to 99", "00", "001.50000000", "247.4627", {-24, 0, 0}, "99", "365.50000001", "246.4771", "365:12:00:00.00", "-1.00000000"},
};

// Worked example: 1h30m is 5400 s or 0.0625 day, so the epoch becomes 123.45678901 + 0.00000001 +
// 0.0625 = 123.51928902, and the RAAN 247.4627 + 22.5616 = 270.0243. The year turns over once at
// most: 10000 h from day 365 of 2007 gives 781.66666668, less 365 is 416.66666668, and stays
// there. The RAAN, in contrast, drops as many full turns as it takes to land between 0 and 360.
TEST(ConvertTle, GoldenElementSets) {
    for (const GoldenCase& c : kGolden) {
        SCOPED_TRACE(c.name);
        // State and form are new for each row, so no mode flag, text or recorded call carries over
        // from the row before.
        ConversionState state = LoadedState(ElementSet(c.year, c.epoch, c.raan), c.shift);
        RecordingForm form;
        ConvertTle(state, form);
        // The whole text is compared, not just the edited fields, so a change that disturbs any
        // other column or a line end fails here too.
        EXPECT_EQ(state.m_strModifiedTle,
                  "ISS (ZARYA)\r\n" + Line1(c.newYear, c.newEpoch) + "\r\n" + Line2(c.newRaan));
        EXPECT_EQ(state.m_strModifiedEpoch, c.modifiedEpoch);
        EXPECT_EQ(state.m_strUserDelta, c.userDelta);
    }
}

// The last digit depends on the order of the arithmetic: the shift in days is the
// seconds times the day-per-second factor (not divided by 86400), added to the epoch
// after its 1e-8 day. Epochs that land on a whole hundredth, or with a ninth decimal,
// show the difference; each case fails for one order or both.
TEST(ConvertTle, TheLastDigitFollowsTheOrderOfTheArithmetic) {
    // The shift is given in seconds alone, because these cases need values that whole hours and
    // minutes would not reach.
    struct Case {
        const char* epoch;
        int seconds;
        const char* newEpoch;
        const char* modifiedEpoch;
    };
    // The ninth-decimal epochs end in ties. -999972 s is -11.57375 days, so 23.456789015 +
    // 0.00000001 - 11.57375 = 11.883039025, halfway between two last digits; the tiny binary error
    // left by the order of operations decides, here upwards. 738180 s gives 32.000539025, which
    // goes down to 32.00053902.
    const Case kCases[] = {
        {"044.49999998", 3413, "044.53950230", "044:12:56:53.00"},
        {"044.49999998", 22161, "044.75649305", "044:18:09:20.99"},
        {"044.49999998", 10914, "044.62631943", "044:15:01:53.99"},
        {"044.49999998", -1079985, "032.00017360", "032:00:00:15.00"},
        {"044.49999998", -1079998, "032.00002314", "032:00:00:02.00"},
        {"23.456789015", -999972, "011.88303903", "011:21:11:34.57"},
        {"23.456789015", 738180, "032.00053902", "032:00:00:46.57"},
        {"1.2345678950", 12096, "001.37456790", "001:08:59:22.66"},
        {"1.2345678950", 239058, "004.00144290", "004:00:02:04.66"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.epoch) + " " + std::to_string(c.seconds) + " s");
        ConversionState state = LoadedState(ElementSet("09", c.epoch, "247.4627"), {0, 0, c.seconds});
        RecordingForm form;
        ConvertTle(state, form);
        EXPECT_EQ(state.m_strModifiedTle.substr(13 + 18, 14), std::string("09") + c.newEpoch);
        EXPECT_EQ(state.m_strModifiedEpoch, c.modifiedEpoch);
    }
}

// Besides the adjusted text, a conversion leaves the epoch and the delta in the state, both as
// numbers and as text.
TEST(ConvertTle, WorkedExampleStateAndLineEnds) {
    ConversionState state = LoadedState(kWorkedExample, {1, 30, 0});
    RecordingForm form;
    ConvertTle(state, form);
    EXPECT_EQ(state.m_strOriginalEpoch, "123:10:57:46.57");
    // An exact comparison of doubles: the stored day already includes the added 1e-8, formed by
    // the same single addition.
    EXPECT_EQ(state.m_dOriginalEpochDay, 123.45678901 + 1e-8);
    // Also exact, so the product with kDaysPerSecond must be kept; 5400 / 86400.0 may differ in
    // the last bit and move a printed digit.
    EXPECT_EQ(state.m_dUserDeltaDays, 5400 * kDaysPerSecond);
    EXPECT_EQ(state.m_strRealTimeDelta, "0");
    // The adjusted text ends right after column 69 of line 2.
    EXPECT_EQ(state.m_strModifiedTle.size(), kWorkedExample.size() - 2);

    // The output takes its line ends from the input: a set with bare line feeds must not come back
    // with CR LF.
    ConversionState lineFeeds = LoadedState(ElementSet("08", "123.45678901", "247.4627", "\n"), {1, 30, 0});
    ConvertTle(lineFeeds, form);
    EXPECT_EQ(lineFeeds.m_strModifiedTle,
              "ISS (ZARYA)\n" + Line1("08", "123.51928902") + "\n" + Line2("270.0243"));
}

// Colours follow sign, and zero counts with the positives: -2 hours is red, while 0 minutes and 15
// seconds are both green. The user delta is coloured by the total, -7200 + 15 = -7185 s, hence
// red. The first push comes before the delta is coloured, the second after the real-time field is
// greyed.
TEST(ConvertTle, UserModeTellsTheFormInOrder) {
    ConversionState state = LoadedState(kWorkedExample, {-2, 0, 15});
    RecordingForm form;
    ConvertTle(state, form);
    EXPECT_THAT(form.calls, ElementsAre("pull", "pull",                                  //
                                        "bg 1008 RGB(255,51,51)", "bg 1010 RGB(34,255,34)",  // hours, seconds,
                                        "bg 1006 RGB(34,255,34)",                           // then minutes
                                        "push",                                             //
                                        "bg 1015 RGB(255,51,51)",                           // user delta by sign
                                        "bg 1001 RGB(170,170,170)", "fg 1001 RGB(68,68,68)",  // real-time greyed
                                        "fg 1015 RGB(0,0,0)", "push"));
    EXPECT_FALSE(state.m_bRealTimeMode);
}

// Compared with the normal order only the second pull is missing. A failed pull does not stop the
// conversion; it carries on with the values already in the state.
TEST(ConvertTle, AFirstPullThatFailsIsNotRepeated) {
    ConversionState state = LoadedState(kWorkedExample, {-2, 0, 15});
    RecordingForm form;
    form.onPull = [] { return false; };  // a time field the form could not read, reported by the pull
    ConvertTle(state, form);
    EXPECT_THAT(form.calls, ElementsAre("pull",                                             //
                                        "bg 1008 RGB(255,51,51)", "bg 1010 RGB(34,255,34)",  //
                                        "bg 1006 RGB(34,255,34)", "push",                   //
                                        "bg 1015 RGB(255,51,51)", "bg 1001 RGB(170,170,170)",
                                        "fg 1001 RGB(68,68,68)", "fg 1015 RGB(0,0,0)", "push"));
}

// The mirror of user mode: the real-time field is coloured by sign and the user delta greyed. Here
// the greying follows the last push instead of preceding it. The flag serves one conversion, so
// the next uses the entered time unless real-time mode is set again.
TEST(ConvertTle, RealTimeModeTellsTheFormInOrderAndClearsTheFlag) {
    ConversionState state = LoadedState(kWorkedExample, {5, 0, 0});
    state.m_bRealTimeMode = true;
    state.m_dRealTimeDeltaDays = 1.49999999;
    // A recognisable old text, so that a rewrite of the user delta in this mode would show.
    state.m_strUserDelta = "0.25000000";
    g_nUtcYear = 8;
    RecordingForm form;
    ConvertTle(state, form);
    EXPECT_THAT(form.calls, ElementsAre("pull", "pull", "bg 1008 RGB(34,255,34)", "bg 1010 RGB(34,255,34)",
                                        "bg 1006 RGB(34,255,34)", "push",                            //
                                        "bg 1001 RGB(34,255,34)", "fg 1001 RGB(0,0,0)", "push",      //
                                        "bg 1015 RGB(170,170,170)", "fg 1015 RGB(68,68,68)"));
    EXPECT_FALSE(state.m_bRealTimeMode);
    EXPECT_EQ(state.m_strRealTimeDelta, "1.49999999");
    EXPECT_EQ(state.m_strUserDelta, "0.25000000");  // the user delta keeps its old text
    // 1.49999999 days is 129599.999136 s: rounded to 129600 s, exactly 1.5 days; the
    // five hours in the form take no part.
    EXPECT_EQ(state.m_strModifiedTle.substr(13 + 18, 14), "08124.95678902");
    // The year is a global shared with the clock, so it is put back to zero for later tests.
    g_nUtcYear = 0;
}

// The loaded flag decides, not the text: a complete element set is present, yet nothing is
// converted. The real-time request is kept as well, so it is still pending once a set is loaded.
TEST(ConvertTle, WithNothingLoadedOnlyPulls) {
    ConversionState state;
    state.m_strOriginalTle = kWorkedExample;
    state.m_bRealTimeMode = true;
    state.m_strModifiedTle = "before";
    RecordingForm form;
    ConvertTle(state, form);
    EXPECT_THAT(form.calls, ElementsAre("pull"));
    EXPECT_TRUE(state.m_bRealTimeMode);
    EXPECT_EQ(state.m_strModifiedTle, "before");
}

TEST(ConvertTle, ATextTooShortFailsAfterThePushAndChangesNothingElse) {
    ConversionState state = LoadedState("ISS (ZARYA)\r\n" + Line1("08", "123.45678901") + "\r\n2 25544", {1, -1, 0});
    state.m_bRealTimeMode = true;
    state.m_strModifiedTle = "old adjusted";
    state.m_strOriginalEpoch = "old original";
    state.m_strModifiedEpoch = "old modified";
    state.m_strUserDelta = "0.5";
    state.m_dRealTimeDeltaDays = 2.0;
    // A copy taken before the call, so the checks below compare with the state as it really was,
    // whatever the setup values are.
    const ConversionState before = state;
    RecordingForm form;
    EXPECT_THROW(ConvertTle(state, form), ElementSetRefused);
    EXPECT_THAT(form.calls, ElementsAre("pull", "pull", "bg 1008 RGB(34,255,34)", "bg 1010 RGB(34,255,34)",
                                        "bg 1006 RGB(255,51,51)", "push"));
    EXPECT_EQ(state.m_strModifiedTle, before.m_strModifiedTle);
    EXPECT_EQ(state.m_strOriginalEpoch, before.m_strOriginalEpoch);
    EXPECT_EQ(state.m_strModifiedEpoch, before.m_strModifiedEpoch);
    EXPECT_EQ(state.m_strUserDelta, before.m_strUserDelta);
    EXPECT_EQ(state.m_dRealTimeDeltaDays, before.m_dRealTimeDeltaDays);
    // The flag is cleared only by a conversion that completes, so a retry after a refusal still
    // runs in real-time mode.
    EXPECT_TRUE(state.m_bRealTimeMode);
}

// Taken by position, such texts would have the epoch and RAAN written into the wrong
// lines (a blank first line gave "1 25544U 98067A  359.54111782528 ..." and lost line 2).
TEST(ConvertTle, PiecesThatAreNoElementSetAreRefusedAndChangeNothing) {
    const std::string set = ElementSet("08", "123.45678901", "247.4627", "\n");
    const std::pair<std::string, const char*> kTexts[] = {
        {"\n" + set, "line 1 does not begin with \"1 \""},
        {set.substr(set.find('\n') + 1) + set, "has no title line"},
        {"T\r" + Line1("08", "123.45678901") + "\r" + Line2("247.4627") + "\r" + set, "line 1 does not begin"},
        {"ISS\n" + Line1("08", "123.45678901") + "\n\n" + Line2("247.4627") + "\n", "line 2 does not begin with \"2 \""},
    };
    for (const auto& [text, says] : kTexts) {
        SCOPED_TRACE(says);
        ConversionState state = LoadedState(text, {1, 0, 0});
        state.m_strModifiedTle = "old adjusted";
        state.m_strModifiedEpoch = "old modified";
        RecordingForm form;
        // A try block instead of EXPECT_THROW, because the message is checked too. ADD_FAILURE
        // reports a conversion that went through without hiding the checks after it.
        try {
            ConvertTle(state, form);
            ADD_FAILURE() << "converted into " << state.m_strModifiedTle;
        } catch (const ElementSetRefused& refused) {
            EXPECT_THAT(refused.what(), ::testing::HasSubstr(says));
        }
        // A refusal must leave the earlier results standing, so the state never mixes an old epoch
        // with a new text.
        EXPECT_EQ(state.m_strModifiedTle, "old adjusted");
        EXPECT_EQ(state.m_strModifiedEpoch, "old modified");
    }
}

TEST(ConvertTle, ConvertsWhatTheFirstPullBrings) {
    // The form holds another text and 1 hour: the pull puts them into the state first.
    ConversionState state = LoadedState("stale", {0, 0, 0});
    // The lambda holds the state by reference and writes into it during the pull, as a form
    // copying its fields would. The expected epoch is reachable only with the pulled set and the
    // pulled 1h30m, so a conversion that read either one before pulling would fail.
    RecordingForm form;
    form.onPull = [&] {
        state.m_strOriginalTle = kWorkedExample;
        state.m_nHours = 1;
        state.m_nMinutes = 30;
        return true;
    };
    ConvertTle(state, form);
    EXPECT_EQ(state.m_strModifiedTle.substr(13 + 18, 14), "08123.51928902");
}

// An infinite or NaN RAAN is not refused, unlike a bad epoch. What is written for it is left open
// here; the test only demands that it fits the field, because a longer text would shift every
// column behind it.
TEST(ConvertTle, FieldsThatAreNoNumbersStayInsideTheirColumns) {
    const std::pair<std::string, std::string> kOdd[] = {
        {"1e999   ", "123.45678901"},  // infinite RAAN
        {"nan     ", "123.45678901"},
    };
    for (const auto& [raan, epoch] : kOdd) {
        SCOPED_TRACE(raan + " / " + epoch);
        const std::string text = ElementSet("08", epoch, raan);
        ConversionState state = LoadedState(text, {1, 0, 0});
        RecordingForm form;
        ConvertTle(state, form);
        // The two characters fewer are the final CR LF, which the adjusted text drops. Equal
        // length otherwise means that no field grew or shrank.
        EXPECT_EQ(state.m_strModifiedTle.size(), text.size() - 2);
        EXPECT_EQ(state.m_strModifiedTle.substr(0, 13 + 18), text.substr(0, 13 + 18));
        EXPECT_EQ(state.m_strModifiedTle.substr(13 + 32, 39), text.substr(13 + 32, 39));
    }
}

// An epoch is two year digits and a day of that year: anything else would come out as a
// plausible epoch that is not the set's.
TEST(ConvertTle, RefusesAnEpochThatNamesNoDay) {
    // The day must be written as plain digits with a fraction, without sign or exponent, and lie
    // within its year: 366 is refused for 2007 but 367 is the first refused for 2000. The field is
    // judged as written, before 1e-8 is added, which is why the golden case 365.99999999 of 2007
    // is accepted and then rolls over to day 001.
    const struct {
        const char* year;
        const char* epoch;
        const char* says;
    } kCases[] = {
        {"08", "1.0e+308    ", "the epoch field '1.0e+308    ' is not a day of year and its fraction"},
        {"08", "-1.0e+300   ", "the epoch field '-1.0e+300   ' is not a day of year and its fraction"},
        {"08", "-264.5178252", "the epoch field '-264.5178252' is not a day of year and its fraction"},
        {"08", "000.00000000", "the epoch field '000.00000000' names no day of 2008 (001-366)"},
        {"07", "366.00000000", "the epoch field '366.00000000' names no day of 2007 (001-365)"},
        {"00", "367.00000000", "the epoch field '367.00000000' names no day of 2000 (001-366)"},
        {"00", "123456789012", "the epoch field '123456789012' names no day of 2000 (001-366)"},
        {"-1", "264.51782528", "the year field '-1' is not two digits"},
        {" 8", "264.51782528", "the year field ' 8' is not two digits"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.year) + c.epoch);
        ConversionState state = LoadedState(ElementSet(c.year, c.epoch, "247.4627"), {1, 0, 0});
        RecordingForm form;
        try {
            ConvertTle(state, form);
            ADD_FAILURE() << "converted: " << state.m_strModifiedTle;
        } catch (const ElementSetRefused& refused) {
            // The full message is compared, because it quotes the field with its blanks and names
            // the four-digit year and the range that applied.
            EXPECT_EQ(std::string(refused.what()), c.says);
        }
    }
    // The last day of a leap year is a day.
    ConversionState state = LoadedState(ElementSet("00", "366.50000000", "247.4627"), {1, 0, 0});
    RecordingForm form;
    ConvertTle(state, form);
    // One hour is 0.04166667 day: 366.5 + 0.00000001 + 0.04166667 = 366.54166668, still below 367,
    // so the year stays 00.
    EXPECT_EQ(state.m_strModifiedTle.substr(13 + 18, 14), "00366.54166668");
}

// Converting a double outside the range of a 64-bit integer is undefined in C++, so the seconds
// are clamped first. For such deltas, NaN included, the test asks only that the conversion
// completes, clears the flag and keeps the columns; the resulting epoch is not fixed here.
TEST(ConvertTle, RealTimeDeltasBeyondSixtyFourBitSecondsSaturate) {
    for (const double delta : {1e300, -1e300, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        ConversionState state = LoadedState(kWorkedExample, {0, 0, 0});
        state.m_bRealTimeMode = true;
        state.m_dRealTimeDeltaDays = delta;
        RecordingForm form;
        ConvertTle(state, form);
        EXPECT_FALSE(state.m_bRealTimeMode);
        EXPECT_EQ(state.m_strModifiedTle.size(), kWorkedExample.size() - 2);
    }
    EXPECT_EQ(RoundToWholeSeconds(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(RoundToWholeSeconds(-1e300), std::numeric_limits<std::int64_t>::min());
    // Halves round away from zero, so -2.5 gives -3 and not -2; anything short of a half goes to
    // the nearer second.
    EXPECT_EQ(RoundToWholeSeconds(-2.5), -3);
    EXPECT_EQ(RoundToWholeSeconds(2.4999999), 2);
}

}  // namespace
}  // namespace velmora
