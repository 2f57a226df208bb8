#include "omm/epoch_shift.h"

namespace velmora::omm {
namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kLastYear = 9999;

void AppendDigits(std::string& out, std::int64_t value, int count) {
    char digits[8];
    for (int i = count - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<std::size_t>(count));
}

std::int64_t FirstSecondOfYear(std::int64_t year) { return DaysFromCivil(year, 1, 1) * (24 * kSecondsPerHour); }

}  // namespace

std::optional<IsoDateTime> ParseOmmEpoch(std::string_view text) {
    const IsoReading reading = ReadIsoDateTime(text);
    if (!reading.dateTime || reading.dateTime->zone == IsoDateTime::Zone::UtcOffset) return std::nullopt;
    return reading.dateTime;
}

std::optional<std::string> ShiftOmmEpoch(const IsoDateTime& epoch, std::int64_t shiftSeconds) {
    static const std::int64_t kFirstSecond = FirstSecondOfYear(0);
    static const std::int64_t kEndSecond = FirstSecondOfYear(kLastYear + 1);
    // Epochs lie within years 0-9999 and time changes within some hundred thousand
    // years, so neither the sum nor the bounds come near the 64-bit limits.
    const std::int64_t moved = epoch.seconds + shiftSeconds;
    if (moved < kFirstSecond || moved >= kEndSecond) return std::nullopt;
    const CivilDate date = CivilFromDays(DaysOfSeconds(moved));
    const std::int64_t secondOfDay = SecondOfDay(moved);

    std::string text;
    text.reserve(21 + epoch.fraction.size());
    AppendDigits(text, date.year, 4);
    text += '-';
    if (epoch.dayOfYearForm) {
        AppendDigits(text, date.dayOfYear, 3);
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
    if (!epoch.fraction.empty()) text.append(".").append(epoch.fraction);
    if (epoch.zone == IsoDateTime::Zone::Z) text += 'Z';
    return text;
}

std::int64_t SecondsToInstant(const IsoDateTime& epoch, std::int64_t instant) {
    const std::int64_t whole = instant - epoch.seconds;
    // The fraction f in [0, 1) is compared with one half digit by digit: instant - epoch
    // is whole - f, which rounds to whole when f < 1/2 and to whole - 1 when f > 1/2; an
    // exact half goes away from zero.
    const std::string_view digits = epoch.fraction;
    if (digits.empty() || digits[0] < '5') return whole;
    const bool exactHalf = digits[0] == '5' && digits.find_first_not_of('0', 1) == std::string_view::npos;
    if (!exactHalf) return whole - 1;
    return whole > 0 ? whole : whole - 1;  // whole - 1/2 away from zero
}

}  // namespace velmora::omm
