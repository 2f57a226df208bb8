// The EPOCH of a mean-elements message moved in whole seconds: calendar ends, leap
// days, both forms, fractions carried digit for digit.

#include <gtest/gtest.h>

#include "omm/epoch_shift.h"

namespace velmora::omm {
namespace {

std::optional<std::string> Shifted(const std::string& epoch, std::int64_t seconds) {
    const std::optional<IsoDateTime> parsed = ParseOmmEpoch(epoch);
    if (!parsed) return std::string("unreadable");
    return ShiftOmmEpoch(*parsed, seconds);
}

TEST(OmmEpochTest, MovesAcrossCalendarEnds) {
    constexpr std::int64_t kDay = 86400;
    const struct {
        const char* epoch;
        std::int64_t seconds;
        const char* moved;
    } kCases[] = {
        {"2008-05-02T10:57:46.570464", 5400, "2008-05-02T12:27:46.570464"},
        {"2024-02-28T23:59:59.999999", 1, "2024-02-29T00:00:00.999999"},   // leap day
        {"2023-02-28T23:59:59", 1, "2023-03-01T00:00:00"},                 // no leap day
        {"2100-02-28T12:00:00", kDay, "2100-03-01T12:00:00"},              // a century is not a leap year
        {"2000-02-28T12:00:00", kDay, "2000-02-29T12:00:00"},              // unless it divides by 400
        {"2024-12-31T23:59:59.5Z", 1, "2025-01-01T00:00:00.5Z"},           // year end, the Z kept
        {"2025-01-01T00:00:00.000001", -1, "2024-12-31T23:59:59.000001"},  // back over the year end
        {"2024-03-01T00:00:00.000000", -kDay, "2024-02-29T00:00:00.000000"},
        {"2024-01-31T12:00:00", 30 * kDay, "2024-03-01T12:00:00"},
        {"2024-04-30T23:00:00", 3600, "2024-05-01T00:00:00"},
        {"2008-05-02T10:57:46.570464", -7185, "2008-05-02T08:58:01.570464"},
        {"2024-060T06:00:00", kDay, "2024-061T06:00:00"},                   // day-of-year form stays so
        {"2024-366T23:59:59.123", 1, "2025-001T00:00:00.123"},
        {"2023-001T00:00:00Z", -1, "2022-365T23:59:59Z"},
        {"2025-001T00:00:00", -kDay, "2024-366T00:00:00"},
        {"2024-01-17T03:44:17.946336", 10000LL * 3600, "2025-03-08T19:44:17.946336"},
        {"2024-01-17T03:44:17.946336", 0, "2024-01-17T03:44:17.946336"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.epoch) + " + " + std::to_string(c.seconds));
        EXPECT_EQ(Shifted(c.epoch, c.seconds), std::optional<std::string>(c.moved));
    }
}

TEST(OmmEpochTest, RefusesToLeaveFourDigitYears) {
    EXPECT_EQ(Shifted("9999-12-31T23:59:59", 1), std::nullopt);
    EXPECT_EQ(Shifted("0000-01-01T00:00:00", -1), std::nullopt);
    EXPECT_EQ(Shifted("0000-01-01T00:00:00", 0), std::optional<std::string>("0000-01-01T00:00:00"));
}

TEST(OmmEpochTest, RefusesWhatIsNotAnEpoch) {
    const char* kTexts[] = {
        "2024-02-30T00:00:00",  "2023-02-29T00:00:00",  "2023-366T00:00:00",   "2024-000T00:00:00",
        "2024-01-01 00:00:00",  "2024-01-01T24:00:00",  "2024-01-01T00:60:00", "2024-01-01T00:00:60",
        "2024-01-01T00:00:00.", "24-01-01T00:00:00",    "2024-1-01T00:00:00",  "2024-01-01T00:00:00z",
        "2024-01-01T00:00:00Z ", " 2024-01-01T00:00:00", "2024-01-01",          "",
    };
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseOmmEpoch(text).has_value());
    }
}

TEST(OmmEpochTest, SecondsToAnInstantRoundHalfAwayFromZero) {
    const IsoDateTime whole = *ParseOmmEpoch("2024-01-01T00:00:00");
    const std::int64_t start = whole.seconds;
    const struct {
        const char* epoch;
        std::int64_t instantAfterStart;
        std::int64_t seconds;
    } kCases[] = {
        {"2024-01-01T00:00:00", 100, 100},        {"2024-01-01T00:00:00.4999", 100, 100},
        {"2024-01-01T00:00:00.5001", 100, 99},    {"2024-01-01T00:00:00.500", 100, 100},  // 99.5 up
        {"2024-01-01T00:00:00.500", 0, -1},       // -0.5 away from zero
        {"2024-01-01T00:00:10.25", -100, -110},   {"2024-01-01T00:00:10.75", -100, -111},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.epoch);
        EXPECT_EQ(SecondsToInstant(*ParseOmmEpoch(c.epoch), UtcInstant{start + c.instantAfterStart, 0}), c.seconds);
    }
}

// The instant's own fraction counts against the epoch's, digit for digit beyond the
// nanosecond, so every record ends within half a second of the instant.
TEST(OmmEpochTest, TheInstantsFractionCountsToo) {
    const std::int64_t start = ParseOmmEpoch("2024-01-01T00:00:00")->seconds;
    const struct {
        const char* epoch;
        std::int64_t instantAfterStart;
        std::int32_t nanoseconds;
        std::int64_t seconds;
    } kCases[] = {
        {"2024-01-01T00:00:00.000000", 100, 900000000, 101},  // 100.9 s
        {"2024-01-01T00:00:00", 100, 500000000, 101},         // 100.5 s: a half away from zero
        {"2024-01-01T00:00:00", 100, 499999999, 100},
        {"2024-01-01T00:00:00.25", 100, 750000000, 101},      // 100.5 s
        {"2024-01-01T00:00:00.2500000001", 100, 750000000, 100},  // just below 100.5 s
        {"2024-01-01T00:00:00.9", 100, 300000000, 99},       // 99.4 s
        {"2024-01-01T00:00:00.9", 100, 400000000, 100},      // 99.5 s
        {"2024-01-01T00:00:00.4000000001", 100, 900000000, 100},  // just below 100.5 s
        {"2024-01-01T00:00:10.7", -100, 200000000, -111},    // -110.5 s: away from zero
        {"2024-01-01T00:00:10.6", -100, 200000000, -110},    // -110.4 s
        {"2024-01-01T00:00:10.1", -100, 700000000, -109},    // -109.4 s
        {"2024-01-01T00:00:10.123456789", -100, 123456789, -110},
        {"2024-01-01T00:00:10", -100, 500000000, -110},      // -109.5 s: away from zero
        {"2024-01-01T00:00:00.5000000001", 100, 0, 99},      // just below 99.5 s
        {"2024-01-01T00:00:00.5", 0, 0, -1},                 // -0.5 s: away from zero
        {"2024-01-01T00:00:00", 0, 999999999, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.epoch) + " to " + std::to_string(c.instantAfterStart) + " s " +
                     std::to_string(c.nanoseconds) + " ns");
        EXPECT_EQ(SecondsToInstant(*ParseOmmEpoch(c.epoch), UtcInstant{start + c.instantAfterStart, c.nanoseconds}),
                  c.seconds);
    }
}

}  // namespace
}  // namespace velmora::omm
