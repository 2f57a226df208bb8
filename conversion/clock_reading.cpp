/*
 * Turns instants into the clock's day-of-year text and back into numbers, and reads the UTC
 * instants a user types. Composing a reading leaves the shared globals alone; only
 * PublishClockReading sets them, text and year together. Input that cannot be used gives an empty
 * result or zeros instead of an exception.
 */
#include "conversion/clock_reading.h"

#include <chrono>
#include <cstdio>
#include <string_view>
#include <ctime>

#include "conversion/c_library.h"
#include "conversion/tle_layout.h"

namespace velmora {

std::string g_strUtcClock;
std::int32_t g_nUtcYear = 0;

namespace {

struct CharacterSpan {
    std::size_t first;
    std::size_t count;
};
// Places in a reading "ddd:hh:mm:ss", with the colons at 3, 6 and 9.
constexpr CharacterSpan kDaySpan{0, 3};
constexpr CharacterSpan kHoursSpan{4, 2};
constexpr CharacterSpan kMinutesSpan{7, 2};
constexpr CharacterSpan kSecondsSpan{10, 2};

// A reading that ends before the span counts as 0; without this check substr would throw for a
// start past the end.
std::int32_t ReadSpan(const std::string& reading, CharacterSpan span) {
    if (span.first >= reading.size()) return 0;
    return ReadInteger(std::string_view(reading).substr(span.first, span.count));
}

// Days since 1970-01-01 of a proleptic Gregorian date (the usual days-from-civil algorithm).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last. For 1 January 1970 this gives year 1969, era 4, day 135080 of the era, and 4
    // * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

bool IsGregorianLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsGregorianLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<ClockReading> ComposeClockReading(std::int64_t secondsSince1970) {
    const auto instant = static_cast<std::time_t>(secondsSince1970);
    std::tm utc{};
    if (gmtime_r(&instant, &utc) == nullptr) return std::nullopt;
    char text[32];
    // tm_yday counts from 0, the reading from 1: the instant 0 gives "001:00:00:00".
    std::snprintf(text, sizeof text, "%03d:%02d:%02d:%02d", utc.tm_yday + 1, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    ClockReading reading;
    reading.reading = text;
    reading.clockText = reading.reading + ' ';
    const std::int64_t year = static_cast<std::int64_t>(utc.tm_year) + 1900;
    // Adding 100 keeps the two-digit year in 0 to 99 for negative years too: 2024 gives 24, -5
    // gives 95.
    reading.year = static_cast<std::int32_t>(((year % 100) + 100) % 100);
    return reading;
}

void PublishClockReading(const ClockReading& reading) {
    g_strUtcClock = reading.reading;
    g_nUtcYear = reading.year;
}

std::int64_t SystemUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ClockFields ReadClockFields(const std::string& reading) {
    return ClockFields{ReadSpan(reading, kDaySpan), ReadSpan(reading, kHoursSpan), ReadSpan(reading, kMinutesSpan),
                       ReadSpan(reading, kSecondsSpan)};
}

// Every refusal returns a result without an instant; the pattern check comes first, so the fixed
// positions read later are known to hold digits.
InstantReading ParseUtcInstant(const std::string& text) {
    static constexpr char kPattern[] = "dddd-dd-ddTdd:dd:dd";  // digits where digits belong
    static constexpr std::size_t kPatternLength = sizeof kPattern - 1;
    static constexpr std::size_t kMaxFractionDigits = 9;
    InstantReading result;
    if (text.size() < kPatternLength) return result;
    for (std::size_t i = 0; i < kPatternLength; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return result;
    }
    std::size_t at = kPatternLength;
    std::int32_t nanoseconds = 0;
    if (at < text.size() && text[at] == '.') {
        std::size_t digits = 0;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
            // Digits past the ninth are counted but not added, so the number cannot overflow
            // before the text is refused.
            if (digits < kMaxFractionDigits) nanoseconds = nanoseconds * 10 + (text[at] - '0');
        }
        if (digits == 0 || digits > kMaxFractionDigits) return result;
        // Scales a short fraction up to nanoseconds: ".25" reads as 25 and becomes 250000000.
        for (; digits < kMaxFractionDigits; ++digits) nanoseconds *= 10;
    }
    // Compares all that is left, so a missing zone or trailing characters are refused.
    const std::string zone = text.substr(at);
    if (zone != "Z" && zone != "+00:00") return result;

    const auto number = [&](std::size_t first, std::size_t count) {
        return ReadInteger(std::string_view(text).substr(first, count));
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    // The month is tested before DaysInMonth uses it.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59) {
        return result;
    }
    // Second 60 gets no instant but is flagged, so the caller can tell it from a malformed text.
    if (second == 60) result.leapSecond = true;
    if (second > 59) return result;
    result.instant = UtcInstant{
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
            minute * 60 + second,
        nanoseconds};
    return result;
}

}  // namespace velmora
