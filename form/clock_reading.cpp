/*
 * Composes the UTC clock text from an instant and cuts such text back into numbers. Composing
 * touches no shared state; PublishClockReading then copies the result into the two globals, from
 * which the conversion code reads it.
 */
#include "form/clock_reading.h"

#include <cstdio>
#include <string_view>

#include "core/calendar.h"
#include "core/number_reading.h"
#include "core/tle_layout.h"

namespace velmora {

std::string g_strUtcClock;
std::int32_t g_nUtcYear = 0;

namespace {

struct CharacterSpan {
    std::size_t first;
    std::size_t count;
};
// The offsets follow the format in ComposeClockReading and skip its colons: in "045:06:07:08" the
// hours start at 4. Change both together.
constexpr CharacterSpan kDaySpan{0, 3};
constexpr CharacterSpan kHoursSpan{4, 2};
constexpr CharacterSpan kMinutesSpan{7, 2};
constexpr CharacterSpan kSecondsSpan{10, 2};

std::int32_t ReadSpan(const std::string& reading, CharacterSpan span) {
    // substr throws when the start lies past the end.
    if (span.first >= reading.size()) return 0;
    return ReadInteger(std::string_view(reading).substr(span.first, span.count));
}

}  // namespace

ClockReading ComposeClockReading(std::int64_t secondsSince1970) {
    const CivilDate date = CivilFromDays(DaysOfSeconds(secondsSince1970));
    const std::int64_t second = SecondOfDay(secondsSince1970);
    char text[32];
    // Second 3725 of a day gives 01:02:05.
    std::snprintf(text, sizeof text, "%03d:%02d:%02d:%02d", date.dayOfYear, static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    ClockReading reading;
    reading.reading = text;
    reading.clockText = reading.reading + ' ';
    // Adding 100 keeps a negative year's remainder within 0 to 99: 2024 gives 24, -1 gives 99.
    reading.year = static_cast<std::int32_t>(((date.year % 100) + 100) % 100);
    return reading;
}

void PublishClockReading(const ClockReading& reading) {
    g_strUtcClock = reading.reading;
    g_nUtcYear = reading.year;
}

ClockFields ReadClockFields(const std::string& reading) {
    return ClockFields{ReadSpan(reading, kDaySpan), ReadSpan(reading, kHoursSpan), ReadSpan(reading, kMinutesSpan),
                       ReadSpan(reading, kSecondsSpan)};
}

}  // namespace velmora
