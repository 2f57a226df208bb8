#pragma once
// The calendar of every date in Velmora: the proleptic Gregorian calendar of UTC, with
// days and seconds counted from 1970-01-01T00:00:00 and no leap seconds (every day has
// 86400 seconds), and the one reader of ISO 8601 date-times.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

// Inline: every shift of a catalog's sets asks them.
constexpr bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
constexpr int DaysInYear(std::int64_t year) { return IsLeapYear(year) ? 366 : 365; }
// `month` from 1 to 12.
int DaysInMonth(std::int64_t year, int month);

// Days from 1970-01-01 to a valid date (negative before it).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

struct CivilDate {
    std::int64_t year = 1970;
    int month = 1;      // 1-12
    int day = 1;        // 1-31
    int dayOfYear = 1;  // 1-366
};
// The date `days` after 1970-01-01: the inverse of DaysFromCivil.
CivilDate CivilFromDays(std::int64_t days);

// The largest whole number of days not after `seconds` since 1970, and the seconds into
// that day (0-86399).
std::int64_t DaysOfSeconds(std::int64_t seconds);
std::int64_t SecondOfDay(std::int64_t seconds);

// An element set's two-digit year stands for 1957-2056: 57-99 for 1957-1999, 00-56 for
// 2000-2056.
constexpr int kFirstElementSetYear = 1957;
constexpr int kLastElementSetYear = 2056;
constexpr std::int64_t FullYearOfTwoDigits(int twoDigits) {
    return twoDigits >= kFirstElementSetYear % 100 ? 1900 + twoDigits : 2000 + twoDigits;
}

// A date-time as ISO 8601 writes it: "YYYY-MM-DDThh:mm:ss" or, by day of year,
// "YYYY-DDDThh:mm:ss", then optionally "." and digits, then "Z", "+00:00" or nothing.
struct IsoDateTime {
    enum class Zone { None, Z, UtcOffset };

    std::int64_t seconds = 0;    // since 1970-01-01T00:00:00, the fraction cut off
    std::string_view fraction;   // the digits after the point as written; empty without a point
    bool dayOfYearForm = false;  // YYYY-DDD
    Zone zone = Zone::None;      // "", "Z" or "+00:00"
};
struct IsoReading {
    std::optional<IsoDateTime> dateTime;  // nothing when the text is not a valid date-time
    bool leapSecond = false;              // it named second 60, which no count of seconds holds
};
IsoReading ReadIsoDateTime(std::string_view text);

// An instant to the nanosecond.
struct UtcInstant {
    std::int64_t seconds = 0;      // since 1970-01-01T00:00:00
    std::int32_t nanoseconds = 0;  // 0 to 999999999
};
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::size_t kNanosecondDigits = 9;
// The date-time's instant, its fraction rounded to the nanosecond (a half away from zero).
UtcInstant InstantOf(const IsoDateTime& dateTime);

}  // namespace velmora
