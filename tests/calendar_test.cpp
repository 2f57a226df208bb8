// The calendar every date of the program goes through: leap years, month lengths, days
// from a date and back, and the ISO 8601 reader.

#include <gtest/gtest.h>

#include "core/calendar.h"

namespace velmora {
namespace {

// The century years carry the weight here: 1900 and 2100 are common years while 2000 and 2400 are
// leap, so a rule that only divided by four would pass the other rows and fail on 1900 and 2100.
TEST(Calendar, LeapYearsFollowTheGregorianRule) {
    const struct {
        std::int64_t year;
        bool leap;
    } kYears[] = {{1900, false}, {1956, true}, {1957, false}, {1996, true}, {2000, true},
                  {2023, false}, {2024, true}, {2056, true},  {2100, false}, {2400, true}};
    for (const auto& c : kYears) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(IsLeapYear(c.year), c.leap);
        EXPECT_EQ(DaysInYear(c.year), c.leap ? 366 : 365);
        EXPECT_EQ(DaysInMonth(c.year, 2), c.leap ? 29 : 28);
    }
    // Taken from a common year, so February has 28 days here; the table above covers its 29.
    const int kMonthLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) EXPECT_EQ(DaysInMonth(2023, month), kMonthLengths[month - 1]) << month;
}

TEST(Calendar, DaysFromADateAndBackAgree) {
    // Days count from 1970-01-01 as 0 and go negative before it. For 2000-02-29, 30 years of 365
    // days plus the 7 leap days from 1972 to 1996 give 10957, and 59 more days reach 11016. Day of
    // the year 60 is 29 February in 2000 but 1 March in 1900 and 2100, which have no 29 February.
    const struct {
        std::int64_t year;
        int month, day;
        std::int64_t days;
        int dayOfYear;
    } kDates[] = {
        {1970, 1, 1, 0, 1},         {1969, 12, 31, -1, 365},   {2000, 2, 29, 11016, 60},  {2000, 12, 31, 11322, 366},
        {1900, 3, 1, -25508, 60},   {2100, 3, 1, 47541, 60},   {1957, 1, 1, -4748, 1},    {2056, 12, 31, 31776, 366},
        {0, 1, 1, -719528, 1},      {9999, 12, 31, 2932896, 365},
    };
    for (const auto& c : kDates) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days);
        const CivilDate date = CivilFromDays(c.days);
        EXPECT_EQ(date.year, c.year);
        EXPECT_EQ(date.month, c.month);
        EXPECT_EQ(date.day, c.day);
        EXPECT_EQ(date.dayOfYear, c.dayOfYear);
    }
    // Every day of four centuries, one after the other.
    CivilDate previous = CivilFromDays(DaysFromCivil(1899, 12, 31));
    // The range holds 146097 days, one full Gregorian cycle, with the common centuries 1900, 2100
    // and 2200 and the leap year 2000. Starting `previous` at 1899-12-31 lets the first day be
    // checked like the others.
    for (std::int64_t days = DaysFromCivil(1900, 1, 1); days < DaysFromCivil(2300, 1, 1); ++days) {
        const CivilDate date = CivilFromDays(days);
        const bool nextDay = date.year == previous.year && date.month == previous.month && date.day == previous.day + 1;
        // A month may begin only after the last day of the one before; the second alternative is
        // the step from December to January, which must also raise the year.
        const bool nextMonth = date.day == 1 && previous.day == DaysInMonth(previous.year, previous.month) &&
                               (date.month == previous.month + 1 || (date.month == 1 && date.year == previous.year + 1));
        // An assertion that ends the test, so one wrong day does not repeat its failure for the
        // many days after it.
        ASSERT_TRUE(nextDay || nextMonth) << date.year << "-" << date.month << "-" << date.day;
        ASSERT_EQ(DaysFromCivil(date.year, date.month, date.day), days);
        previous = date;
    }
}

// The split must round down, whereas C++ integer division rounds towards zero and would put second
// -1 in day 0. It belongs to day -1 at second 86399, since -86400 + 86399 = -1.
TEST(Calendar, SecondsSplitIntoDaysBelowZeroToo) {
    EXPECT_EQ(DaysOfSeconds(86399), 0);
    EXPECT_EQ(DaysOfSeconds(86400), 1);
    EXPECT_EQ(DaysOfSeconds(-1), -1);
    EXPECT_EQ(SecondOfDay(-1), 86399);
    EXPECT_EQ(SecondOfDay(-86400), 0);
}

// Both sides of the two joins are checked: 56 and 57, where the century changes, and 99 and 0,
// where the years run on.
TEST(Calendar, TwoDigitYearsStandFor1957To2056) {
    EXPECT_EQ(FullYearOfTwoDigits(57), 1957);
    EXPECT_EQ(FullYearOfTwoDigits(99), 1999);
    EXPECT_EQ(FullYearOfTwoDigits(0), 2000);
    EXPECT_EQ(FullYearOfTwoDigits(56), 2056);
}

TEST(IsoDateTime, ReadsBothFormsAndTheZone) {
    using Zone = IsoDateTime::Zone;
    // The seconds are whole and the fraction stays as its digits, counting forward from that
    // second even before 1970: 23:59:59.25 on the last day of 1969 is -1 with "25", a quarter
    // second after -1. Day 044 is 13 February (31 + 13), so the first three rows name the same
    // instant, and a text without a zone gives the same seconds as one with Z.
    const struct {
        const char* text;
        std::int64_t seconds;
        const char* fraction;
        bool dayOfYearForm;
        Zone zone;
    } kTexts[] = {
        {"2009-02-13T23:31:30Z", 1234567890, "", false, Zone::Z},
        {"2009-02-13T23:31:30+00:00", 1234567890, "", false, Zone::UtcOffset},
        {"2009-044T23:31:30", 1234567890, "", true, Zone::None},
        {"1969-12-31T23:59:59.25", -1, "25", false, Zone::None},
        {"2000-02-29T00:00:00", 951782400, "", false, Zone::None},
        {"2000-366T00:00:00", 978220800, "", true, Zone::None},
        {"2024-01-17T03:44:17.946336Z", 1705463057, "946336", false, Zone::Z},
    };
    for (const auto& c : kTexts) {
        SCOPED_TRACE(c.text);
        const IsoReading reading = ReadIsoDateTime(c.text);
        // Must stop the test on failure, because the lines below dereference the optional.
        ASSERT_TRUE(reading.dateTime);
        EXPECT_EQ(reading.dateTime->seconds, c.seconds);
        EXPECT_EQ(reading.dateTime->fraction, c.fraction);
        EXPECT_EQ(reading.dateTime->dayOfYearForm, c.dayOfYearForm);
        EXPECT_EQ(reading.dateTime->zone, c.zone);
        EXPECT_FALSE(reading.leapSecond);
    }
}

TEST(IsoDateTime, RefusesDatesAndTimesThatDoNotExist) {
    // Most rows are one slip away from a readable text: a day past its month or year, a blank for
    // the T, a lower-case z, a dot without digits, a blank at either end. Of the numeric offsets
    // only +00:00 is read; even -00:00 is refused.
    const char* kTexts[] = {
        "2023-04-31T00:00:00",  "2023-06-31T00:00:00",  "2023-02-29T00:00:00",  "1900-02-29T00:00:00",
        "2100-02-29T00:00:00",  "2023-366T00:00:00",    "1900-366T00:00:00",    "2024-367T00:00:00",
        "2024-000T00:00:00",    "2024-13-01T00:00:00",  "2024-00-01T00:00:00",  "2024-01-00T00:00:00",
        "2024-01-01T24:00:00",  "2024-01-01T00:60:00",  "2024-01-01T00:00:61",  "2024-01-01 00:00:00",
        "2024-1-01T00:00:00",   "24-01-01T00:00:00",    "+024-01-01T00:00:00Z", "2024-01-01T00:00:00.",
        "2024-01-01T00:00:00z", "2024-01-01T00:00:00Z ", " 2024-01-01T00:00:00", "2024-01-01T00:00:00+01:00",
        "2024-01-01T00:00:00-00:00", "2024-01-01", "",
    };
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadIsoDateTime(text).dateTime);
        EXPECT_FALSE(ReadIsoDateTime(text).leapSecond);
    }
    // Second 60 yields no date either, but it raises its own flag so that a caller can tell it
    // from malformed text; second 61 in the list above does not.
    const IsoReading leap = ReadIsoDateTime("2016-12-31T23:59:60Z");
    EXPECT_FALSE(leap.dateTime);
    EXPECT_TRUE(leap.leapSecond);
}

TEST(IsoDateTime, InstantsRoundTheFractionToTheNanosecond) {
    // The tenth decimal decides: .1234567894 stays at 123456789 and .1234567895 becomes 123456790.
    // In the last row rounding reaches a full 1000000000 nanoseconds, which must carry into the
    // seconds and leave 0.
    const struct {
        const char* text;
        std::int64_t seconds;
        std::int32_t nanoseconds;
    } kTexts[] = {
        {"2009-02-13T23:31:30Z", 1234567890, 0},
        {"2009-02-13T23:31:30.5Z", 1234567890, 500000000},
        {"2009-02-13T23:31:30.123456789Z", 1234567890, 123456789},
        {"2009-02-13T23:31:30.1234567894Z", 1234567890, 123456789},
        {"2009-02-13T23:31:30.1234567895Z", 1234567890, 123456790},
        {"2009-02-13T23:31:30.99999999951Z", 1234567891, 0},
    };
    for (const auto& c : kTexts) {
        SCOPED_TRACE(c.text);
        const UtcInstant instant = InstantOf(*ReadIsoDateTime(c.text).dateTime);
        EXPECT_EQ(instant.seconds, c.seconds);
        EXPECT_EQ(instant.nanoseconds, c.nanoseconds);
    }
}

}  // namespace
}  // namespace velmora
