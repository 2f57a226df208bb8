#pragma once
// Shifting one element set: read its year, epoch and RAAN fields, move the epoch by the
// time change and turn the RAAN with the Earth, then write the three fields back into
// the lines. The desktop conversion and every catalog route call this one function, so
// they give the same bytes by construction.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/angles.h"  // kFullTurnDegrees

namespace velmora {

// Degrees of RAAN per second of time change: a full turn in a sidereal day of 86164.09 s.
constexpr double kSiderealDegreesPerSecond = 0.00417807464803493;
// The double nearest to 1/86400; seconds become days by multiplying with it, never dividing.
constexpr double kDaysPerSecond = 1.1574074074074073e-05;
constexpr double kSecondsPerDay = 86400.0;

// The time change of one shift.
struct TimeChange {
    enum class Kind {
        Seconds,        // `seconds`, as the user entered it
        RealTimeDelta,  // `days` measured by the real-time command from day of year to day of year
        ToClockDay,     // up to the clock's day of year `days`, measured from this set's epoch
    };
    // The real-time kinds add the days of the whole years from the set's year to the
    // clock's, and write the result in the clock's year.
    Kind kind = Kind::Seconds;
    std::int64_t seconds = 0;
    double days = 0.0;
    std::int32_t clockYear = 0;  // last two digits of the clock's UTC year (real-time kinds)
    // The clock's whole UTC year where it is known: the two digits alone cannot tell 1924
    // from 2024, and a shift to the instant must count every year between.
    std::optional<std::int64_t> clockFullYear;

    // Before the clock's first reading: the delta is taken within the set's own year.
    static constexpr std::int32_t kNoClockYear = -1;

    static TimeChange Of(std::int64_t seconds) { return TimeChange{Kind::Seconds, seconds, 0.0, 0, std::nullopt}; }
    // Up to the whole second that has begun at `secondsSince1970`, as a clock shows it.
    static TimeChange ToInstant(std::int64_t secondsSince1970);
};

// How a field's text becomes a number.
enum class FieldReading {
    Lenient,  // as the desktop reads them, with the C library's atof and atoi: whatever number the text starts with, or 0
    Strict,   // only "[blanks][sign]digits[.digits][blanks]"; anything else is refused
};

struct SetShift {
    // A refused field: its name, its text and why ("is not a number" when
    // FieldReading::Strict cannot read it; a year that is not two digits and an epoch
    // that names no day of its year are refused by either reading). Nothing was written
    // and every other member is unset.
    const char* refusedField = nullptr;
    std::string_view refusedText;
    std::string refusedBecause;

    // As read.
    double raanRead = 0.0;
    double epochDayRead = 0.0;
    double yearRead = 0.0;
    int wholeYearRead = 0;
    // The real-time kinds: the delta in days with the years to the clock's added, and in seconds.
    double realTimeDeltaDays = 0.0;
    double realTimeDeltaSeconds = 0.0;
    // The shift.
    std::int64_t shiftSeconds = 0;
    double deltaDays = 0.0;
    // As written.
    double raan = 0.0;
    double epochDay = 0.0;      // after one year rollover at most, or in the clock's year
    double year = 0.0;          // wrapped to 00-99
    bool outsideItsYear = false;  // the change was more than a year: the day lies outside 1 to 365 or 366
    // The year of the result where it lies outside 1957-2056, the years that the two digits
    // of the year field stand for (2057 is written 57, which reads as 1957).
    std::optional<std::int64_t> yearOutsideItsField;
};

// The whole-second time change of hours, minutes and seconds, each with its own sign.
std::int64_t ShiftSecondsOf(std::int64_t hours, std::int64_t minutes, std::int64_t seconds);

// Reads and rewrites the fields of line 1 and line 2 where they stand, each line with or
// without its line end.
SetShift ShiftElementSet(std::span<char> line1, std::span<char> line2, const TimeChange& change,
                         FieldReading reading);

// What a user should be told about where a shift left the epoch, one message each (the
// shifted epoch lies outside its year, or outside the years its field can hold); none
// when it landed well.
std::vector<std::string> CalendarWarnings(const SetShift& shift);

// The RAAN read, turned with the Earth through the time change and brought within
// [0, 360): the RAAN arithmetic of every conversion, element set or mean-elements message.
double TurnRaan(double raanRead, std::int64_t shiftSeconds);

// A real-time delta in seconds rounded to whole seconds, a half second away from zero;
// values beyond the 64-bit range saturate and a value that is not a number gives 0.
std::int64_t RoundToWholeSeconds(double seconds);

// Every display of an epoch moves the working day forward by this much.
constexpr double kEpochDisplayNudgeDays = 1e-8;
inline double AfterEpochDisplay(double epochDay) { return epochDay + kEpochDisplayNudgeDays; }

}  // namespace velmora
