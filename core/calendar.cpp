/*
 * Converts between calendar dates, day counts from 1970-01-01 and seconds, and reads ISO
 * date-times. Dates are computed in 400-year eras that begin in March, with floor division so that
 * times before 1970 work too. ReadIsoDateTime moves one position through the text, and each step
 * must succeed before the next is tried; it checks ranges before it asks for a day count. The
 * fraction stays as digits until InstantOf rounds it to nanoseconds.
 */
#include "core/calendar.h"

#include "core/number_reading.h"

namespace velmora {
namespace {

constexpr std::int64_t kDaySeconds = 86400;
constexpr int kMonthsPerYear = 12;
constexpr int kDaysInMonth[kMonthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days of a 400-year era, after which the Gregorian calendar repeats; eras start on
// 1 March so that a leap day ends its year.
constexpr std::int64_t kDaysPerEra = 146097;
constexpr std::int64_t kDaysFromYearZeroMarchToEpoch = 719468;  // 0000-03-01 to 1970-01-01
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
constexpr int kSecondsPerMinute = 60;
constexpr int kLeapSecond = 60;

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    // Division in C++ cuts towards zero, so a negative remainder needs one less: second -1 lies in
    // day -1, not in day 0.
    const std::int64_t quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}


// Exactly `count` digits at `at`, moving past them.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
    // The position must not lie beyond the end, or this unsigned subtraction would wrap. On
    // failure the position stays put, though value may have changed.
    if (text.size() - at < count) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsDigit(text[at + i])) return false;
        value = value * 10 + (text[at + i] - '0');
    }
    at += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& at, char expected) {
    if (at >= text.size() || text[at] != expected) return false;
    ++at;
    return true;
}

}  // namespace

int DaysInMonth(std::int64_t year, int month) {
    // The month is used as an index and must be 1 to 12.
    return month == 2 && IsLeapYear(year) ? 29 : kDaysInMonth[month - 1];
}

std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2;  // January and February belong to the era year before
    const std::int64_t era = FloorDivide(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m: 31
    // for April, 61 for May.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1970-01-01 is in era 4, year 369, day 306: 584388 + 135080 - 719468 = 0.
    return era * kDaysPerEra + dayOfEra - kDaysFromYearZeroMarchToEpoch;
}

CivilDate CivilFromDays(std::int64_t days) {
    days += kDaysFromYearZeroMarchToEpoch;
    const std::int64_t era = FloorDivide(days, kDaysPerEra);
    const std::int64_t dayOfEra = days - era * kDaysPerEra;
    // The leap days are taken out before dividing by 365. Day 1460 is the 29 February that ends
    // the fourth year: (1460 - 1) / 365 gives 3, where 1460 / 365 would give 4.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayFromMarch = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157 /
    // 153 = 1, April.
    const std::int64_t monthFromMarch = (5 * dayFromMarch + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayFromMarch - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2);
    // The days were moved to the March origin above, so that offset comes off again before 1
    // January is subtracted.
    date.dayOfYear = static_cast<int>(days - kDaysFromYearZeroMarchToEpoch - DaysFromCivil(date.year, 1, 1) + 1);
    return date;
}

std::int64_t DaysOfSeconds(std::int64_t seconds) { return FloorDivide(seconds, kDaySeconds); }

// The floor division keeps this within 0 to 86399 for negative seconds too: -1 gives 86399.
std::int64_t SecondOfDay(std::int64_t seconds) { return seconds - DaysOfSeconds(seconds) * kDaySeconds; }

IsoReading ReadIsoDateTime(std::string_view text) {
    IsoReading reading;
    IsoDateTime dateTime;
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, at, 4, year) || !Expect(text, at, '-')) return reading;
    std::int64_t days = 0;
    // The T follows three digits in 2024-060T but comes later in 2024-02-29T, so this one position
    // tells the two forms apart.
    dateTime.dayOfYearForm = text.size() > at + 3 && text[at + 3] == 'T';
    if (dateTime.dayOfYearForm) {
        int dayOfYear = 0;
        if (!ReadDigits(text, at, 3, dayOfYear) || dayOfYear < 1 || dayOfYear > DaysInYear(year)) return reading;
        days = DaysFromCivil(year, 1, 1) + dayOfYear - 1;
    } else {
        if (!ReadDigits(text, at, 2, month) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, day)) return reading;
        // The month is tested before DaysInMonth uses it as an index.
        if (month < 1 || month > kMonthsPerYear || day < 1 || day > DaysInMonth(year, month)) return reading;
        days = DaysFromCivil(year, month, day);
    }
    if (!Expect(text, at, 'T') || !ReadDigits(text, at, 2, hour) || !Expect(text, at, ':') ||
        !ReadDigits(text, at, 2, minute) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, second)) {
        return reading;
    }
    // Only upper limits are needed since ReadDigits accepts no sign. Second 60 passes here and is
    // dealt with once the rest of the text has been checked.
    if (hour >= kHoursPerDay || minute >= kMinutesPerHour || second > kLeapSecond) return reading;
    if (at < text.size() && text[at] == '.') {
        const std::size_t digits = ++at;
        while (at < text.size() && IsDigit(text[at])) ++at;
        // A point with no digit after it is refused.
        if (at == digits) return reading;
        dateTime.fraction = text.substr(digits, at - digits);
    }
    const std::string_view zone = text.substr(at);
    if (zone == "Z") {
        dateTime.zone = IsoDateTime::Zone::Z;
    } else if (zone == "+00:00") {
        // No zone at all is accepted and leaves the zone at its default; any other remaining text
        // is refused.
        dateTime.zone = IsoDateTime::Zone::UtcOffset;
    } else if (!zone.empty()) {
        return reading;
    }
    // Tested after the zone, so the flag is raised only for text that is otherwise well formed.
    // The reading then carries no date-time.
    if (second == kLeapSecond) {
        reading.leapSecond = true;
        return reading;
    }
    dateTime.seconds = days * kDaySeconds + (hour * kMinutesPerHour + minute) * kSecondsPerMinute + second;
    reading.dateTime = dateTime;
    return reading;
}

UtcInstant InstantOf(const IsoDateTime& dateTime) {
    UtcInstant instant{dateTime.seconds, 0};
    const std::string_view fraction = dateTime.fraction;
    for (std::size_t i = 0; i < kNanosecondDigits; ++i) {
        // Missing digits count as zeros, so a fraction of 5 becomes 500000000.
        instant.nanoseconds = instant.nanoseconds * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    // The first digit beyond the nanoseconds decides the rounding. The increment happens inside
    // the condition, and the body runs only when it fills a whole second, as with 0.9999999995.
    if (fraction.size() > kNanosecondDigits && fraction[kNanosecondDigits] >= '5' && ++instant.nanoseconds == kNanosecondsPerSecond) {
        instant.nanoseconds = 0;
        ++instant.seconds;
    }
    return instant;
}

}  // namespace velmora
