#include "core/set_shift.h"

#include <cmath>
#include <limits>

#include "core/fixed_format.h"
#include "core/tle_layout.h"

namespace velmora {
namespace {

constexpr double kCommonYearDays = 365.0;
constexpr double kLeapYearDays = 366.0;
constexpr double kFirstDayAfterLeapYear = 367.0;
constexpr double kFirstDayOfYear = 1.0;
constexpr double kHalfSecond = 0.5;
// Two-digit years stand for 1957-2056, where every year divisible by four is a leap
// year (2000 included); 57 follows 1956, a leap year.
constexpr int kLastTwoDigitYear = 99;
constexpr int kYearsPerCentury = 100;
constexpr int kLeapYearCycle = 4;

constexpr std::size_t kMaxFieldWidth = 16;
static_assert(kYearField.width <= kMaxFieldWidth && kEpochField.width <= kMaxFieldWidth &&
              kRaanField.width <= kMaxFieldWidth);

bool IsTwoDigitYear(int year) { return year >= 0 && year <= kLastTwoDigitYear; }
bool IsLeapYear(int year) { return IsTwoDigitYear(year) && year % kLeapYearCycle == 0; }
bool FollowsLeapYear(int year) { return IsTwoDigitYear(year) && year % kLeapYearCycle == 1; }
int WrapWholeYear(int year) { return ((year % kYearsPerCentury) + kYearsPerCentury) % kYearsPerCentury; }

// The RAAN within [0, 360): the exact remainder after whole turns, never -0.
double ReduceToFullTurn(double raan) {
    double reduced = std::fmod(raan, kFullTurnDegrees);
    if (reduced < 0) reduced += kFullTurnDegrees;
    if (reduced == 0) reduced = 0.0;
    return reduced;
}

// A year field is two digits: a shift out of 00-99 wraps into the neighbouring century.
double WrapYear(double year) {
    if (year >= kYearsPerCentury) return year - kYearsPerCentury;
    if (year < 0) return year + kYearsPerCentury;
    return year;
}

// The year correction of a real-time delta when clock and element set lie in
// neighbouring years; the delta is a difference of two days of their own years.
double CorrectDeltaAcrossYearBoundary(double deltaDays, int clockYear, int setYear) {
    const int difference = clockYear - setYear;
    if (difference == -1) return deltaDays - (IsLeapYear(clockYear) ? kLeapYearDays : kCommonYearDays);
    if (difference == 1) return deltaDays + (IsLeapYear(setYear) ? kLeapYearDays : kCommonYearDays);
    return deltaDays;
}

// Reads one field; false when `reading` refuses its text.
bool ReadField(std::string_view line, TleField field, FieldReading reading, double& value) {
    const std::string_view text = FieldText(line, field);
    if (reading == FieldReading::PlainDecimals) return ReadPlainDecimalField(text, value);
    value = ReadNumber(text);
    return true;
}

// Writes the value as the field's format prints it, as far as the field and the line go.
void WriteNumberField(char* line, std::size_t length, TleField field, double value, FixedFormat format) {
    char text[kMaxFieldWidth];
    const std::size_t printed = FormatFixed(value, format, text, field.width);
    WriteField(line, length, field, std::string_view(text, printed < field.width ? printed : field.width));
}

// Moves the epoch across at most one year boundary; the leap tests use the year as read.
void RollOverOnce(SetShift& shift) {
    const bool leap = IsLeapYear(shift.wholeYearRead);
    const bool afterLeap = FollowsLeapYear(shift.wholeYearRead);
    int yearStep = 0;
    if (shift.epochDay >= kLeapYearDays && !leap) {
        shift.epochDay -= kCommonYearDays;
        yearStep = 1;
    } else if (shift.epochDay < kFirstDayOfYear && !leap) {
        shift.epochDay += afterLeap ? kLeapYearDays : kCommonYearDays;
        yearStep = -1;
    } else if (shift.epochDay >= kFirstDayAfterLeapYear && leap) {
        shift.epochDay -= kLeapYearDays;
        yearStep = 1;
    } else if (shift.epochDay < kFirstDayOfYear && leap) {
        shift.epochDay += kCommonYearDays;
        yearStep = -1;
    }
    if (yearStep != 0) shift.year = WrapYear(shift.year + yearStep);
    const int yearWritten = WrapWholeYear(shift.wholeYearRead + yearStep);
    const double firstDayAfter = IsLeapYear(yearWritten) ? kFirstDayAfterLeapYear : kLeapYearDays;
    shift.outsideItsYear = shift.epochDay < kFirstDayOfYear || shift.epochDay >= firstDayAfter;
}

}  // namespace

std::int64_t ShiftSecondsOf(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
    return (hours * 60 + minutes) * 60 + seconds;
}

std::int64_t RoundToWholeSeconds(double seconds) {
    const double rounded = seconds >= 0 ? seconds + kHalfSecond : seconds - kHalfSecond;
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(rounded)) return 0;
    if (rounded >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);  // cut towards zero
}

double TurnRaan(double raanRead, std::int64_t shiftSeconds) {
    double raan = static_cast<double>(shiftSeconds) * kSiderealDegreesPerSecond;
    raan = raan + raanRead;
    return ReduceToFullTurn(raan);
}

SetShift ShiftElementSet(const SetLines& lines, const TimeChange& change, FieldReading reading) {
    const std::string_view line1(lines.line1, lines.line1Length);
    const std::string_view line2(lines.line2, lines.line2Length);
    SetShift shift;
    const auto refuse = [&](const char* name, std::string_view line, TleField field) {
        SetShift refused;
        refused.refusedField = name;
        refused.refusedText = FieldText(line, field);
        return refused;
    };
    if (!ReadField(line2, kRaanField, reading, shift.raanRead)) return refuse("RAAN", line2, kRaanField);
    if (!ReadField(line1, kEpochField, reading, shift.epochDayRead)) return refuse("epoch", line1, kEpochField);
    if (!ReadField(line1, kYearField, reading, shift.yearRead)) return refuse("year", line1, kYearField);
    // atoi of a plain decimal is its value cut towards zero, and a two-column field is far
    // inside int; any other text is read as the form reads it.
    shift.wholeYearRead = reading == FieldReading::PlainDecimals ? static_cast<int>(shift.yearRead)
                                                                 : ReadInteger(FieldText(line1, kYearField));

    // The epoch that is shifted carries the 1e-8 day of the display of the loaded epoch.
    const double epochDay = AfterEpochDisplay(shift.epochDayRead);
    shift.shiftSeconds = change.seconds;
    if (change.kind != TimeChange::Kind::Seconds) {
        const double measured = change.kind == TimeChange::Kind::ToClockDay ? change.days - epochDay : change.days;
        shift.realTimeDeltaDays = CorrectDeltaAcrossYearBoundary(measured, change.clockYear, shift.wholeYearRead);
        shift.realTimeDeltaSeconds = shift.realTimeDeltaDays * kSecondsPerDay;
        shift.shiftSeconds = RoundToWholeSeconds(shift.realTimeDeltaSeconds);
    }

    const double seconds = static_cast<double>(shift.shiftSeconds);
    shift.deltaDays = seconds * kDaysPerSecond;
    shift.epochDay = epochDay + shift.deltaDays;
    shift.raan = TurnRaan(shift.raanRead, shift.shiftSeconds);
    shift.year = shift.yearRead;
    RollOverOnce(shift);

    WriteNumberField(lines.line1, lines.line1Length, kYearField, shift.year, kTwoDigitFormat);
    WriteNumberField(lines.line1, lines.line1Length, kEpochField, shift.epochDay, kEpochDayFormat);
    WriteNumberField(lines.line2, lines.line2Length, kRaanField, shift.raan, kRaanFormat);
    return shift;
}

}  // namespace velmora
