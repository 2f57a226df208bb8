/*
 * Splits a day count with a fraction into day, hours, minutes, seconds and hundredths, each
 * floored from what the larger unit left over, so no part rounds up and carries.
 */
#include "core/epoch_text.h"

#include <cmath>

#include "core/fixed_format.h"
#include "core/number_reading.h"
#include "core/tle_layout.h"

namespace velmora {
namespace {

constexpr double kHoursPerDay = 24.0;
constexpr double kMinutesPerHour = 60.0;
constexpr double kSecondsPerMinute = 60.0;
constexpr double kHundredthsPerSecond = 100.0;
constexpr double kHalfDay = 0.5;  // "%03.0f" of day - 0.5 gives the day that has begun

}  // namespace

std::string EpochText(double day) {
    // A whole day is a tie here, and FormatFixed takes it away from zero: 123.0 gives 122.5, then
    // "123", where a tie to even would give "122" and 24 hours.
    std::string text = FormatFixed(day - kHalfDay, kDayOfYearFormat);
    const double wholeDay = ReadNumber(text);  // "-00" reads as zero

    // For day 123.75 the 0.75 left over gives 18 hours: "123:18:00:00.00".
    const double hours = (day - wholeDay) * kHoursPerDay;
    const double wholeHours = std::floor(hours);
    const double minutes = (hours - wholeHours) * kMinutesPerHour;
    const double wholeMinutes = std::floor(minutes);
    const double seconds = (minutes - wholeMinutes) * kSecondsPerMinute;
    const double wholeSeconds = std::floor(seconds);
    const double hundredths = std::floor((seconds - wholeSeconds) * kHundredthsPerSecond);

    text += ':';
    text += FormatFixed(wholeHours, kTwoDigitFormat);
    text += ':';
    text += FormatFixed(wholeMinutes, kTwoDigitFormat);
    text += ':';
    text += FormatFixed(wholeSeconds, kTwoDigitFormat);
    text += '.';
    text += FormatFixed(hundredths, kTwoDigitFormat);
    return text;
}

}  // namespace velmora
