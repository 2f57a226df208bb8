#include "core/set_shift.h"

#include <cmath>
#include <limits>

#include "core/calendar.h"
#include "core/fixed_format.h"
#include "core/number_reading.h"
#include "core/tle_layout.h"

namespace velmora {
namespace {

constexpr double kFirstDayOfYear = 1.0;
constexpr double kHalfSecond = 0.5;
constexpr int kLastTwoDigitYear = 99;
constexpr int kYearsPerCentury = 100;
// A year field that is no two-digit year is taken as a common year after a common year.
constexpr int kDaysOfAnyOtherYear = 365;

constexpr std::size_t kMaxFieldWidth = 16;
static_assert(kYearField.width <= kMaxFieldWidth && kEpochField.width <= kMaxFieldWidth &&
              kRaanField.width <= kMaxFieldWidth);

bool IsTwoDigitYear(int year) { return year >= 0 && year <= kLastTwoDigitYear; }
int WrapWholeYear(int year) { return ((year % kYearsPerCentury) + kYearsPerCentury) % kYearsPerCentury; }

int DaysOfYear(int twoDigits) {
    return IsTwoDigitYear(twoDigits) ? DaysInYear(FullYearOfTwoDigits(twoDigits)) : kDaysOfAnyOtherYear;
}
int DaysOfYearBefore(int twoDigits) {
    return IsTwoDigitYear(twoDigits) ? DaysInYear(FullYearOfTwoDigits(twoDigits) - 1) : kDaysOfAnyOtherYear;
}

// The RAAN within [0, 360): the exact remainder after whole turns, never -0.
double ReduceToFullTurn(double raan) {
    double reduced = std::fmod(raan, kFullTurnDegrees);
    if (reduced < 0) reduced += kFullTurnDegrees;
    if (reduced == 0) reduced = 0.0;
    return reduced;
}

// A year field is two digits: a step out of 00-99 wraps into the neighbouring century.
double WrapYear(double year) {
    if (year >= kYearsPerCentury) return year - kYearsPerCentury;
    if (year < 0) return year + kYearsPerCentury;
    return year;
}

// From the set's year to the clock's: whole years and the days they hold. A real-time
// delta is a difference of two days of their own years and lacks these days. A year
// field that is no two-digit year is taken to lie in the clock's year.
struct YearsToClock {
    int years = 0;
    std::int64_t days = 0;
};
YearsToClock MeasureYearsToClock(int setYear, int clockYear) {
    if (setYear == clockYear || !IsTwoDigitYear(setYear) || !IsTwoDigitYear(clockYear)) return {};
    const std::int64_t from = FullYearOfTwoDigits(setYear);
    const std::int64_t to = FullYearOfTwoDigits(clockYear);
    return YearsToClock{static_cast<int>(to - from), DaysFromCivil(to, 1, 1) - DaysFromCivil(from, 1, 1)};
}

// Reads one field; false when `reading` refuses its text.
bool ReadField(std::string_view line, TleField field, FieldReading reading, double& value) {
    const std::string_view text = FieldText(line, field);
    if (reading == FieldReading::Strict) return ReadPlainDecimalField(text, value);
    value = ReadNumber(text);
    return true;
}

// Writes the value as the field's format prints it, as far as the field and the line go.
void WriteNumberField(char* line, std::size_t length, TleField field, double value, FixedFormat format) {
    char text[kMaxFieldWidth];
    const std::size_t printed = FormatFixed(value, format, text, field.width);
    WriteField(line, length, field, std::string_view(text, printed < field.width ? printed : field.width));
}

// Moves the epoch day across at most one boundary of the year `twoDigits`, whose length
// and that of the year before decide; gives the step of the year, -1, 0 or 1.
int RollOverOnce(double& epochDay, int twoDigits) {
    const int days = DaysOfYear(twoDigits);
    if (epochDay >= days + kFirstDayOfYear) {
        epochDay -= days;
        return 1;
    }
    if (epochDay < kFirstDayOfYear) {
        epochDay += DaysOfYearBefore(twoDigits);
        return -1;
    }
    return 0;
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
    shift.wholeYearRead = reading == FieldReading::Strict ? static_cast<int>(shift.yearRead)
                                                                 : ReadInteger(FieldText(line1, kYearField));

    // The epoch that is shifted carries the 1e-8 day of the display of the loaded epoch.
    const double epochDay = AfterEpochDisplay(shift.epochDayRead);
    shift.shiftSeconds = change.seconds;
    YearsToClock toClock;
    if (change.kind != TimeChange::Kind::Seconds) {
        toClock = MeasureYearsToClock(shift.wholeYearRead, change.clockYear);
        const double measured = change.kind == TimeChange::Kind::ToClockDay ? change.days - epochDay : change.days;
        shift.realTimeDeltaDays = measured + static_cast<double>(toClock.days);
        shift.realTimeDeltaSeconds = shift.realTimeDeltaDays * kSecondsPerDay;
        shift.shiftSeconds = RoundToWholeSeconds(shift.realTimeDeltaSeconds);
    }

    const double seconds = static_cast<double>(shift.shiftSeconds);
    shift.deltaDays = seconds * kDaysPerSecond;
    shift.epochDay = epochDay + shift.deltaDays;
    shift.raan = TurnRaan(shift.raanRead, shift.shiftSeconds);
    // A real-time result goes into the clock's year; the rounding to whole seconds may
    // take it across one of that year's boundaries. A time change the user entered
    // crosses one boundary at most.
    shift.epochDay -= static_cast<double>(toClock.days);
    const int yearRolled = toClock.years == 0 ? shift.wholeYearRead : change.clockYear;
    const int yearStep = toClock.years + RollOverOnce(shift.epochDay, yearRolled);
    shift.year = WrapYear(shift.yearRead + yearStep);
    const int days = DaysOfYear(WrapWholeYear(shift.wholeYearRead + yearStep));
    shift.outsideItsYear = shift.epochDay < kFirstDayOfYear || shift.epochDay >= days + kFirstDayOfYear;
    if (IsTwoDigitYear(shift.wholeYearRead)) {
        const std::int64_t year = FullYearOfTwoDigits(shift.wholeYearRead) + yearStep;
        if (year < kFirstElementSetYear || year > kLastElementSetYear) shift.yearOutsideItsField = year;
    }

    WriteNumberField(lines.line1, lines.line1Length, kYearField, shift.year, kTwoDigitFormat);
    WriteNumberField(lines.line1, lines.line1Length, kEpochField, shift.epochDay, kEpochDayFormat);
    WriteNumberField(lines.line2, lines.line2Length, kRaanField, shift.raan, kRaanFormat);
    return shift;
}

std::vector<std::string> CalendarWarnings(const SetShift& shift) {
    std::vector<std::string> warnings;
    if (shift.outsideItsYear) {
        warnings.push_back("the shifted epoch, day " + FormatFixed(shift.epochDay, kEpochDayFormat) + " of year " +
                           FormatFixed(shift.year, kTwoDigitFormat) +
                           ", lies outside its year: a change of more than a year crosses one year boundary only");
    }
    if (shift.yearOutsideItsField) {
        warnings.push_back("the shifted epoch lies in " + std::to_string(*shift.yearOutsideItsField) +
                           ", outside the years " + std::to_string(kFirstElementSetYear) + "-" +
                           std::to_string(kLastElementSetYear) + " of a two-digit year: year " +
                           FormatFixed(shift.year, kTwoDigitFormat) + " reads as " +
                           std::to_string(FullYearOfTwoDigits(static_cast<int>(shift.year))));
    }
    return warnings;
}

}  // namespace velmora
