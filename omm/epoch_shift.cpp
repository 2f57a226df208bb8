#include "omm/epoch_shift.h"

namespace velmora::omm {
namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kLastYear = 9999;
constexpr std::int64_t kHalfSecondNanoseconds = kNanosecondsPerSecond / 2;

// Writes `value` in `count` digits at `out`; returns the end.
char* PutDigits(char* out, std::int64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + count;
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

    char dateTime[19];  // YYYY-MM-DDThh:mm:ss or YYYY-DDDThh:mm:ss
    char* out = PutDigits(dateTime, date.year, 4);
    *out++ = '-';
    if (epoch.dayOfYearForm) {
        out = PutDigits(out, date.dayOfYear, 3);
    } else {
        out = PutDigits(out, date.month, 2);
        *out++ = '-';
        out = PutDigits(out, date.day, 2);
    }
    *out++ = 'T';
    out = PutDigits(out, secondOfDay / kSecondsPerHour, 2);
    *out++ = ':';
    out = PutDigits(out, secondOfDay % kSecondsPerHour / kSecondsPerMinute, 2);
    *out++ = ':';
    out = PutDigits(out, secondOfDay % kSecondsPerMinute, 2);

    std::string text;
    text.reserve(static_cast<std::size_t>(out - dateTime) + 2 + epoch.fraction.size());
    text.append(dateTime, out);
    if (!epoch.fraction.empty()) text.append(".").append(epoch.fraction);
    if (epoch.zone == IsoDateTime::Zone::Z) text += 'Z';
    return text;
}

std::int64_t SecondsToInstant(const IsoDateTime& epoch, const UtcInstant& instant) {
    // The epoch's fraction f to the nanosecond, and whether digits beyond them are not all
    // zero: f = epochNanoseconds + r with 0 <= r < 1 ns, r > 0 exactly when `beyond`.
    const std::string_view digits = epoch.fraction;
    std::int64_t epochNanoseconds = 0;
    for (std::size_t i = 0; i < kNanosecondDigits; ++i) {
        epochNanoseconds = epochNanoseconds * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    }
    const bool beyond = digits.size() > kNanosecondDigits &&
                        digits.find_first_not_of('0', kNanosecondDigits) != std::string_view::npos;
    // instant - epoch = whole + d, where d = (difference - r) ns lies within (-1 s, 1 s);
    // d is compared with half a second exactly.
    const std::int64_t whole = instant.seconds - epoch.seconds;
    const std::int64_t difference = instant.nanoseconds - epochNanoseconds;
    if (difference > 0 || (difference == 0 && !beyond)) {  // d >= 0
        if (difference > kHalfSecondNanoseconds) return whole + 1;
        if (difference == kHalfSecondNanoseconds && !beyond) return whole >= 0 ? whole + 1 : whole;
        return whole;
    }
    // d < 0, |d| = (-difference + r) ns
    if (-difference > kHalfSecondNanoseconds || (-difference == kHalfSecondNanoseconds && beyond)) return whole - 1;
    if (-difference == kHalfSecondNanoseconds) return whole > 0 ? whole : whole - 1;
    return whole;
}

}  // namespace velmora::omm
