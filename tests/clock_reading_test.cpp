// What a clock tick computes from an instant, and the UTC instants of the command line.

#include <gtest/gtest.h>

#include "conversion/clock_reading.h"

namespace velmora {
namespace {

struct TickCase {
    const char* name;
    std::int64_t secondsSince1970;
    const char* reading;
    int year;
};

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
        const auto reading = ComposeClockReading(c.secondsSince1970);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->reading, c.reading);
        EXPECT_EQ(reading->clockText, std::string(c.reading) + " ");
        EXPECT_EQ(reading->year, c.year);
    }
}

TEST(ComposeClockReading, PublishingRewritesBothGlobals) {
    PublishClockReading(*ComposeClockReading(1234567890));
    EXPECT_EQ(g_strUtcClock, "044:23:31:30");
    EXPECT_EQ(g_nUtcYear, 9);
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
    EXPECT_EQ(ReadClockFields("366:2").hours, 2);
}

TEST(ParseUtcInstant, AcceptsOnlyRealInstantsInTheOneForm) {
    const struct {
        const char* text;
        std::int64_t seconds;
        std::int32_t nanoseconds;
    } kInstants[] = {
        {"2009-02-13T23:31:30Z", 1234567890, 0},
        {"2024-02-29T23:59:59Z", 1709251199, 0},
        {"1969-12-31T23:59:59Z", -1, 0},
        {"2009-02-13T23:31:30+00:00", 1234567890, 0},
        {"2009-02-13T23:31:30.5Z", 1234567890, 500000000},
        {"2009-02-13T23:31:30.123456789+00:00", 1234567890, 123456789},
    };
    for (const auto& c : kInstants) {
        SCOPED_TRACE(c.text);
        const InstantReading reading = ParseUtcInstant(c.text);
        ASSERT_TRUE(reading.instant);
        EXPECT_EQ(reading.instant->seconds, c.seconds);
        EXPECT_EQ(reading.instant->nanoseconds, c.nanoseconds);
    }
    for (const char* bad : {"2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-01-01T24:00:00Z",
                            "2024-01-01T00:60:00Z", "2024-01-01T00:00:00", "2024-01-01 00:00:00Z",
                            "2024-1-01T00:00:00Z", "2024-01-01T00:00:00Z ", "", "+024-01-01T00:00:00Z",
                            "2024-01-01T00:00:00.Z", "2024-01-01T00:00:00.1234567890Z", "2024-01-01T00:00:00+01:00",
                            "2024-01-01T00:00:00-00:00", "2024-01-01T00:00:61Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseUtcInstant(bad).instant);
        EXPECT_FALSE(ParseUtcInstant(bad).leapSecond);
    }
    const InstantReading leap = ParseUtcInstant("2016-12-31T23:59:60Z");
    EXPECT_FALSE(leap.instant);
    EXPECT_TRUE(leap.leapSecond);
}

}  // namespace
}  // namespace velmora
