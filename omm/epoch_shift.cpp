#include "omm/epoch_shift.h"

#include <array>

namespace velmora::omm {
namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kLastYear = 9999;
constexpr int kMonthsPerYear = 12;
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
constexpr int kSecondsPerMinuteField = 60;
constexpr std::array<int, kMonthsPerYear> kDaysInMonth{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int DaysInMonth(std::int64_t year, int month) {
    return month == 2 && IsLeapYear(year) ? 29 : kDaysInMonth[static_cast<std::size_t>(month - 1)];
}
int DaysInYear(std::int64_t year) { return IsLeapYear(year) ? 366 : 365; }

// Days from 1970-01-01 to the date: whole 400-year eras counted from 1 March of year 0,
// so that the leap day ends its year.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2;  // January and February of year 0 belong to year -1
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

// The inverse of DaysFromCivil.
CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return CivilDate{yearOfEra + era * 400 + (month <= 2), month, day};
}

// Reads exactly `count` digits at `position`, moving past them; false if any is not a digit.
bool ReadDigits(std::string_view text, std::size_t& position, std::size_t count, int& value) {
    if (position + count > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[position + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    position += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& position, char expected) {
    if (position >= text.size() || text[position] != expected) return false;
    ++position;
    return true;
}

void AppendDigits(std::string& out, std::int64_t value, int count) {
    char digits[8];
    for (int i = count - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(count));
}

std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::optional<OmmEpoch> ParseOmmEpoch(std::string_view text) {
    OmmEpoch epoch;
    std::size_t position = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, position, 4, year) || !Expect(text, position, '-')) return std::nullopt;
    std::int64_t days = 0;
    epoch.dayOfYearForm = text.size() > position + 3 && text[position + 3] == 'T';
    if (epoch.dayOfYearForm) {
        int dayOfYear = 0;
        if (!ReadDigits(text, position, 3, dayOfYear)) return std::nullopt;
        if (dayOfYear < 1 || dayOfYear > DaysInYear(year)) return std::nullopt;
        days = DaysFromCivil(year, 1, 1) + dayOfYear - 1;
    } else {
        if (!ReadDigits(text, position, 2, month) || !Expect(text, position, '-') ||
            !ReadDigits(text, position, 2, day)) {
            return std::nullopt;
        }
        if (month < 1 || month > kMonthsPerYear || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
        days = DaysFromCivil(year, month, day);
    }
    if (!Expect(text, position, 'T') || !ReadDigits(text, position, 2, hour) || !Expect(text, position, ':') ||
        !ReadDigits(text, position, 2, minute) || !Expect(text, position, ':') ||
        !ReadDigits(text, position, 2, second)) {
        return std::nullopt;
    }
    if (hour >= kHoursPerDay || minute >= kMinutesPerHour || second >= kSecondsPerMinuteField) return std::nullopt;
    const std::size_t fractionStart = position;
    if (position < text.size() && text[position] == '.') {
        ++position;
        const std::size_t digitsStart = position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9') ++position;
        if (position == digitsStart) return std::nullopt;
    }
    epoch.fraction = text.substr(fractionStart, position - fractionStart);
    if (position < text.size() && text[position] == 'Z') {
        epoch.zulu = true;
        ++position;
    }
    if (position != text.size()) return std::nullopt;
    epoch.wholeSeconds = days * kSecondsPerDay + hour * kSecondsPerHour + minute * kSecondsPerMinute + second;
    return epoch;
}

std::optional<std::string> ShiftOmmEpoch(const OmmEpoch& epoch, std::int64_t shiftSeconds) {
    static const std::int64_t kFirstSecond = DaysFromCivil(0, 1, 1) * kSecondsPerDay;
    static const std::int64_t kEndSecond = DaysFromCivil(kLastYear + 1, 1, 1) * kSecondsPerDay;
    // Epochs lie within years 0-9999 and time changes within some hundred thousand
    // years, so neither the sum nor the bounds come near the 64-bit limits.
    const std::int64_t moved = epoch.wholeSeconds + shiftSeconds;
    if (moved < kFirstSecond || moved >= kEndSecond) return std::nullopt;
    const std::int64_t days = FloorDivide(moved, kSecondsPerDay);
    const std::int64_t secondOfDay = moved - days * kSecondsPerDay;
    const CivilDate date = CivilFromDays(days);

    std::string text;
    text.reserve(20 + epoch.fraction.size());
    AppendDigits(text, date.year, 4);
    text += '-';
    if (epoch.dayOfYearForm) {
        AppendDigits(text, days - DaysFromCivil(date.year, 1, 1) + 1, 3);
    } else {
        AppendDigits(text, date.month, 2);
        text += '-';
        AppendDigits(text, date.day, 2);
    }
    text += 'T';
    AppendDigits(text, secondOfDay / kSecondsPerHour, 2);
    text += ':';
    AppendDigits(text, secondOfDay % kSecondsPerHour / kSecondsPerMinute, 2);
    text += ':';
    AppendDigits(text, secondOfDay % kSecondsPerMinute, 2);
    text += epoch.fraction;
    if (epoch.zulu) text += 'Z';
    return text;
}

std::int64_t SecondsToInstant(const OmmEpoch& epoch, std::int64_t instant) {
    const std::int64_t whole = instant - epoch.wholeSeconds;
    // The fraction f in [0, 1) is compared with one half digit by digit: instant - epoch
    // is whole - f, which rounds to whole when f < 1/2 and to whole - 1 when f > 1/2; an
    // exact half goes away from zero.
    const std::string_view digits = epoch.fraction.empty() ? std::string_view() : epoch.fraction.substr(1);
    if (digits.empty() || digits[0] < '5') return whole;
    const bool exactHalf = digits[0] == '5' && digits.find_first_not_of('0', 1) == std::string_view::npos;
    if (!exactHalf) return whole - 1;
    return whole > 0 ? whole : whole - 1;  // whole - 1/2 away from zero
}

}  // namespace velmora::omm
