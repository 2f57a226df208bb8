#include "core/set_shift.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/angles.h"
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

constexpr std::size_t kMaxFieldWidth = 16;
static_assert(kYearField.width <= kMaxFieldWidth && kEpochField.width <= kMaxFieldWidth &&
              kRaanField.width <= kMaxFieldWidth);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The year field holds two digits and nothing else.
bool IsTwoDigitField(std::string_view text) { return text.size() == 2 && IsDigit(text[0]) && IsDigit(text[1]); }

// The day of year an epoch field names: digits, then optionally a point and digits, with
// blanks around; nothing for any other text (a sign, an exponent, a second point).
std::optional<int> DayNamedBy(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos || !IsDigit(text[at])) return std::nullopt;
    constexpr int kPastAnyDay = 1000;  // more digits name no day either; the count stays small
    int day = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) day = std::min(day * 10 + (text[at] - '0'), kPastAnyDay);
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) ++at;
    }
    if (text.find_first_not_of(' ', at) != std::string_view::npos) return std::nullopt;
    return day;
}

// From the set's year to the clock's: whole years and the days they hold. A real-time
// delta is a difference of two days of their own years and lacks these days. Before the
// clock's first reading the delta stays within the set's year.
struct YearsToClock {
    std::int64_t years = 0;
    std::int64_t days = 0;
};
YearsToClock MeasureYearsToClock(std::int64_t setYear, const TimeChange& change) {
    std::int64_t clockYear = 0;
    if (change.clockFullYear) {
        clockYear = *change.clockFullYear;
    } else if (change.clockYear >= 0 && change.clockYear <= kLastTwoDigitYear) {
        clockYear = FullYearOfTwoDigits(change.clockYear);
    } else {
        return {};
    }
    if (clockYear == setYear) return {};
    return YearsToClock{clockYear - setYear, DaysFromCivil(clockYear, 1, 1) - DaysFromCivil(setYear, 1, 1)};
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

// Moves the epoch day across at most one boundary of `year`, whose length and that of
// the year before decide; gives the step of the year, -1, 0 or 1.
int RollOverOnce(double& epochDay, std::int64_t year) {
    const int days = DaysInYear(year);
    if (epochDay >= days + kFirstDayOfYear) {
        epochDay -= days;
        return 1;
    }
    if (epochDay < kFirstDayOfYear) {
        epochDay += DaysInYear(year - 1);
        return -1;
    }
    return 0;
}

// The two digits of a year, 00-99.
double TwoDigitsOf(std::int64_t year) {
    return static_cast<double>(((year % kYearsPerCentury) + kYearsPerCentury) % kYearsPerCentury);
}

}  // namespace

TimeChange TimeChange::ToInstant(std::int64_t secondsSince1970) {
    const CivilDate date = CivilFromDays(DaysOfSeconds(secondsSince1970));
    TimeChange change;
    change.kind = Kind::ToClockDay;
    change.days = static_cast<double>(SecondOfDay(secondsSince1970)) * kDaysPerSecond + date.dayOfYear;
    change.clockYear = static_cast<std::int32_t>(TwoDigitsOf(date.year));
    change.clockFullYear = date.year;
    return change;
}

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

SetShift ShiftElementSet(std::span<char> line1Chars, std::span<char> line2Chars, const TimeChange& change,
                         FieldReading reading) {
    const std::string_view line1(line1Chars.data(), line1Chars.size());
    const std::string_view line2(line2Chars.data(), line2Chars.size());
    SetShift shift;
    const auto refuse = [&](const char* name, std::string_view line, TleField field, std::string because) {
        SetShift refused;
        refused.refusedField = name;
        refused.refusedText = FieldText(line, field);
        refused.refusedBecause = std::move(because);
        return refused;
    };
    constexpr char kNoNumber[] = "is not a number";
    if (!ReadField(line2, kRaanField, reading, shift.raanRead)) return refuse("RAAN", line2, kRaanField, kNoNumber);
    if (!ReadField(line1, kEpochField, reading, shift.epochDayRead)) {
        return refuse("epoch", line1, kEpochField, kNoNumber);
    }
    if (!ReadField(line1, kYearField, reading, shift.yearRead)) return refuse("year", line1, kYearField, kNoNumber);
    // An epoch is two year digits and a day of that year; anything else would be
    // rewritten as a plausible epoch that is not the one the set meant.
    const std::string_view yearText = FieldText(line1, kYearField);
    if (!IsTwoDigitField(yearText)) return refuse("year", line1, kYearField, "is not two digits");
    shift.wholeYearRead = (yearText[0] - '0') * 10 + (yearText[1] - '0');
    const std::int64_t setYear = FullYearOfTwoDigits(shift.wholeYearRead);
    const std::optional<int> day = DayNamedBy(FieldText(line1, kEpochField));
    if (!day) return refuse("epoch", line1, kEpochField, "is not a day of year and its fraction");
    if (*day < 1 || *day > DaysInYear(setYear)) {
        return refuse("epoch", line1, kEpochField,
                      "names no day of " + std::to_string(setYear) + " (001-" + std::to_string(DaysInYear(setYear)) +
                          ")");
    }

    // The epoch that is shifted carries the 1e-8 day of the display of the loaded epoch.
    const double epochDay = AfterEpochDisplay(shift.epochDayRead);
    shift.shiftSeconds = change.seconds;
    YearsToClock toClock;
    if (change.kind != TimeChange::Kind::Seconds) {
        toClock = MeasureYearsToClock(setYear, change);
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
    const std::int64_t yearRolled = setYear + toClock.years;
    const std::int64_t yearWritten = yearRolled + RollOverOnce(shift.epochDay, yearRolled);
    shift.year = TwoDigitsOf(yearWritten);
    shift.outsideItsYear =
        shift.epochDay < kFirstDayOfYear || shift.epochDay >= DaysInYear(yearWritten) + kFirstDayOfYear;
    if (yearWritten < kFirstElementSetYear || yearWritten > kLastElementSetYear) shift.yearOutsideItsField = yearWritten;

    WriteNumberField(line1Chars.data(), line1Chars.size(), kYearField, shift.year, kTwoDigitFormat);
    WriteNumberField(line1Chars.data(), line1Chars.size(), kEpochField, shift.epochDay, kEpochDayFormat);
    WriteNumberField(line2Chars.data(), line2Chars.size(), kRaanField, shift.raan, kRaanFormat);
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
