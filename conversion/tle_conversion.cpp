/*
 * Shifts an element set in time and shows the result on the form. ConvertTle pulls the entries,
 * splits the loaded text, lets ShiftFields do the arithmetic, writes the new year, epoch and RAAN
 * over the old columns and pushes the state back. AdjustUsingRealTime enters the same path with a
 * shift measured from the clock, signalled through m_bRealTimeMode. It measures from
 * m_dOriginalEpochDay, which ConvertTle stores, and each epoch display also moves m_dEpochDay, so
 * the order of the steps affects the digits.
 */
#include "conversion/tle_conversion.h"

#include <cmath>
#include <limits>

#include "conversion/clock_reading.h"
#include "conversion/fixed_format.h"
#include "conversion/tle_layout.h"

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
constexpr int kLeapYearCycle = 4;
constexpr double kYearsPerCentury = 100.0;

bool IsTwoDigitYear(int year) { return year >= 0 && year <= kLastTwoDigitYear; }
// A year outside 0-99 is neither a leap year nor the year after one, so ShiftFields gives it and
// the year before it 365 days.
bool IsLeapYear(int year) { return IsTwoDigitYear(year) && year % kLeapYearCycle == 0; }
bool FollowsLeapYear(int year) { return IsTwoDigitYear(year) && year % kLeapYearCycle == 1; }

// The RAAN within [0, 360): the exact remainder after whole turns, never -0.
double ReduceToFullTurn(double raan) {
    double reduced = std::fmod(raan, kFullTurnDegrees);
    // fmod keeps the sign of its first argument: -370 leaves -10, which becomes 350.
    if (reduced < 0) reduced += kFullTurnDegrees;
    // Negative zero compares equal to zero, so this assignment replaces it and no minus sign can
    // reach the formatted text.
    if (reduced == 0) reduced = 0.0;
    return reduced;
}

// A year field is two digits: a shift out of 00-99 wraps into the neighbouring century.
double WrapYear(double year) {
    // One step is enough because ShiftFields moves the year by at most one: 99 + 1 gives 0, and 0
    // - 1 gives 99.
    if (year >= kYearsPerCentury) return year - kYearsPerCentury;
    if (year < 0) return year + kYearsPerCentury;
    return year;
}

// The year correction of a real-time delta when clock and element set lie in
// neighbouring years; the delta is a difference of two days of their own years.
double CorrectDeltaAcrossYearBoundary(double deltaDays, int clockYear, int setYear) {
    const int difference = clockYear - setYear;
    // The length of the earlier of the two years bridges the gap. Clock day 366 of year 24 against
    // set day 1 of year 25 differs by 365, and 365 - 366 gives -1 day.
    if (difference == -1) return deltaDays - (IsLeapYear(clockYear) ? kLeapYearDays : kCommonYearDays);
    if (difference == 1) return deltaDays + (IsLeapYear(setYear) ? kLeapYearDays : kCommonYearDays);
    return deltaDays;
}

void ColorTimeFields(const ConversionState& state, ConversionForm& form) {
    form.SetBackgroundColor(FormField::Hours, SignColor(state.m_nHours));
    form.SetBackgroundColor(FormField::Seconds, SignColor(state.m_nSeconds));
    form.SetBackgroundColor(FormField::Minutes, SignColor(state.m_nMinutes));
}

void Grey(ConversionForm& form, FormField field) {
    form.SetBackgroundColor(field, kInactiveGrey);
    form.SetForegroundColor(field, kInactiveTextGrey);
}

}  // namespace

std::int64_t UserShiftSeconds(const ConversionState& state) {
    const std::int64_t hours = state.m_nHours;
    const std::int64_t minutes = state.m_nMinutes;
    const std::int64_t seconds = state.m_nSeconds;
    return (hours * 60 + minutes) * 60 + seconds;
}

std::int64_t RoundToWholeSeconds(double seconds) {
    const double rounded = seconds >= 0 ? seconds + kHalfSecond : seconds - kHalfSecond;
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(rounded)) return 0;
    // The limits are tested before the cast because converting a double outside the 64-bit range
    // is undefined. 2^63 itself is already one too large, hence the >=.
    if (rounded >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);  // cut towards zero
}

double TurnRaan(double raanRead, std::int64_t shiftSeconds) {
    // An hour turns the RAAN by 3600 * 0.004178... = 15.041 degrees, so 350 becomes 365.041 and is
    // reduced to 5.041.
    double raan = static_cast<double>(shiftSeconds) * kSiderealDegreesPerSecond;
    raan = raan + raanRead;
    return ReduceToFullTurn(raan);
}

ShiftedFields ShiftFields(const FieldsRead& read, std::int64_t shiftSeconds) {
    ShiftedFields out;
    const double shift = static_cast<double>(shiftSeconds);
    out.deltaDays = shift * kDaysPerSecond;
    out.epochDay = read.epochDay + out.deltaDays;
    out.raan = TurnRaan(read.raan, shiftSeconds);
    out.year = read.year;

    // At most one year boundary is crossed; the leap tests use the year as read.
    const bool leap = IsLeapYear(read.wholeYear);
    const bool afterLeap = FollowsLeapYear(read.wholeYear);
    // Days count from 1.0, so a common year ends just before 366.0 and a leap year just before
    // 367.0. Day 366.5 of a common year becomes day 1.5 of the next.
    if (out.epochDay >= kLeapYearDays && !leap) {
        out.epochDay -= kCommonYearDays;
        out.year = WrapYear(out.year + 1);
    } else if (out.epochDay < kFirstDayOfYear && !leap) {
        // Going back adds the length of the year being entered, not of the one being left: day 0.5
        // of year 25 becomes day 366.5 of year 24.
        out.epochDay += afterLeap ? kLeapYearDays : kCommonYearDays;
        out.year = WrapYear(out.year - 1);
    } else if (out.epochDay >= kFirstDayAfterLeapYear && leap) {
        out.epochDay -= kLeapYearDays;
        out.year = WrapYear(out.year + 1);
    } else if (out.epochDay < kFirstDayOfYear && leap) {
        // The year before a leap year is a common one, so no further test is needed here.
        out.epochDay += kCommonYearDays;
        out.year = WrapYear(out.year - 1);
    }
    return out;
}

void ConvertTle(ConversionState& state, ConversionForm& form) {
    form.Pull();
    std::int64_t shiftSeconds = UserShiftSeconds(state);  // the entries as the first pull left them
    if (!state.m_bTleLoaded) return;
    form.Pull();
    ColorTimeFields(state, form);
    form.Push();

    // A text that is too short throws here, before the epoch and result texts below are written.
    TlePieces pieces = SplitTle(state.m_strOriginalTle);

    const double raanRead = ReadFieldNumber(pieces.line2, kRaanField);
    state.m_dEpochDay = ReadFieldNumber(pieces.line1, kEpochField);
    double yearWritten = ReadFieldNumber(pieces.line1, kYearField);
    const int yearRead = ReadFieldInteger(pieces.line1, kYearField);

    // This display moves m_dEpochDay by its nudge before the day is stored and shifted, so the
    // nudge is part of the epoch written to the new set.
    FormatEpochText(state);
    state.m_strOriginalEpoch = state.m_strEpochText;

    if (state.m_bRealTimeMode) {
        state.m_dRealTimeDeltaDays = CorrectDeltaAcrossYearBoundary(state.m_dRealTimeDeltaDays, g_nUtcYear, yearRead);
        state.m_strRealTimeDelta = FormatFixed(state.m_dRealTimeDeltaDays, kDeltaDaysFormat);
        form.SetBackgroundColor(FormField::RealTimeDelta, SignColor(state.m_dRealTimeDeltaDays));
        form.SetForegroundColor(FormField::RealTimeDelta, kBlack);
        state.m_dRealTimeDeltaSeconds = state.m_dRealTimeDeltaDays * kSecondsPerDay;
        // The measured delta replaces the user's shift. Rounding to whole seconds lets both modes
        // go through the same integer-second arithmetic.
        shiftSeconds = RoundToWholeSeconds(state.m_dRealTimeDeltaSeconds);
    }

    // The next AdjustUsingRealTime subtracts this value from the clock's day, so it has to be
    // stored before the shift changes m_dEpochDay.
    state.m_dOriginalEpochDay = state.m_dEpochDay;

    const ShiftedFields shifted =
        ShiftFields(FieldsRead{raanRead, state.m_dEpochDay, yearWritten, yearRead}, shiftSeconds);
    state.m_dEpochDay = shifted.epochDay;
    const double raan = shifted.raan;
    const double deltaDays = shifted.deltaDays;
    yearWritten = shifted.year;

    const std::string raanText = FormatFixed(raan, kRaanFormat);
    const std::string epochText = FormatFixed(state.m_dEpochDay, kEpochDayFormat);
    const std::string yearText = FormatFixed(yearWritten, kTwoDigitFormat);

    // The written epoch is formatted above, before this second display nudges m_dEpochDay again;
    // swapping the two would put the extra 1e-8 day into the set.
    FormatEpochText(state);
    state.m_strModifiedEpoch = state.m_strEpochText;

    // WriteField overwrites columns within the pieces, so the lines keep their length and the
    // other fields their positions.
    WriteField(pieces.line1, kYearField, yearText);
    WriteField(pieces.line1, kEpochField, epochText);
    WriteField(pieces.line2, kRaanField, raanText);
    state.m_strModifiedTle = pieces.Joined();

    if (!state.m_bRealTimeMode) {
        state.m_dUserDeltaDays = deltaDays;
        state.m_strUserDelta = FormatFixed(deltaDays, kDeltaDaysFormat);
        form.SetBackgroundColor(FormField::UserDelta, SignColor(state.m_dUserDeltaDays));
        Grey(form, FormField::RealTimeDelta);
        form.SetForegroundColor(FormField::UserDelta, kBlack);
    }

    form.Push();

    if (state.m_bRealTimeMode) {
        // Real-time mode lasts for one conversion; once it is cleared, the next ConvertTle takes
        // its shift from the user's entries again.
        state.m_bRealTimeMode = false;
        Grey(form, FormField::UserDelta);
    }
}

void AdjustUsingRealTime(ConversionState& state, ConversionForm& form) {
    state.m_bRealTimeMode = true;
    const ClockFields clock = ReadClockFields(g_strUtcClock);
    const std::int32_t secondOfDay = (clock.hours * 60 + clock.minutes) * 60 + clock.seconds;
    state.m_nNowSecondOfDay = secondOfDay;
    // The day count with its fraction, in the form of the epoch field: 12:00:00 on day 100 gives
    // 43200 / 86400 + 100 = 100.5.
    state.m_dNowDay = static_cast<double>(secondOfDay) * kDaysPerSecond + clock.day;
    state.m_dRealTimeDeltaDays = state.m_dNowDay - state.m_dOriginalEpochDay;
    // ConvertTle begins by pulling the form, so the new values are pushed to it first.
    form.Push();
    ConvertTle(state, form);
}

}  // namespace velmora
