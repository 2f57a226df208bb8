// What a clock tick computes from an instant.

#include <gtest/gtest.h>

#include "form/clock_reading.h"

namespace velmora {
namespace {

// The reading is day of year, hours, minutes and seconds in UTC, with the day padded to three
// digits; year holds the last two digits of the calendar year.
struct TickCase {
    const char* name;
    std::int64_t secondsSince1970;
    const char* reading;
    int year;
};

// Day 060 is 29 February (31 + 29). One second before 1970 is still 31 December 1969, so a
// negative instant gives day 365 and year 69, not negative parts.
const TickCase kTicks[] = {
    {"first second of 2000", 946684800, "001:00:00:00", 0},
    {"last second of a leap February", 1709251199, "060:23:59:59", 24},
    {"last second of a leap year", 1735689599, "366:23:59:59", 24},
    {"an evening in 2009", 1234567890, "044:23:31:30", 9},
    {"before 1970", -1, "365:23:59:59", 69},
};

TEST(ComposeClockReading, GivesReadingClockTextAndTwoDigitYear) {
    for (const TickCase& c : kTicks) {
        SCOPED_TRACE(c.name);
        const ClockReading reading = ComposeClockReading(c.secondsSince1970);
        EXPECT_EQ(reading.reading, c.reading);
        EXPECT_EQ(reading.clockText, std::string(c.reading) + " ");
        EXPECT_EQ(reading.year, c.year);
    }
}

TEST(ComposeClockReading, PublishingRewritesBothGlobals) {
    PublishClockReading(ComposeClockReading(1234567890));
    EXPECT_EQ(g_strUtcClock, "044:23:31:30");
    EXPECT_EQ(g_nUtcYear, 9);
    // These are globals, so they are emptied here to keep this reading out of tests that run later
    // in the same process.
    g_strUtcClock.clear();
    g_nUtcYear = 0;
}

TEST(ReadClockFields, ReadsEachPartFromItsOwnCharacters) {
    const ClockFields fields = ReadClockFields("044:23:31:30");
    EXPECT_EQ(fields.day, 44);
    EXPECT_EQ(fields.hours, 23);
    EXPECT_EQ(fields.minutes, 31);
    EXPECT_EQ(fields.seconds, 30);
    const ClockFields empty = ReadClockFields("");  // before the first tick
    EXPECT_EQ(empty.day + empty.hours + empty.minutes + empty.seconds, 0);
    // A reading cut short still yields the digits it has: the lone 2 becomes the hours.
    EXPECT_EQ(ReadClockFields("366:2").hours, 2);
}

}  // namespace
}  // namespace velmora
