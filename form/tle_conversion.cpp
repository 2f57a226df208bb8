#include "form/tle_conversion.h"

#include "core/epoch_text.h"
#include "core/fixed_format.h"
#include "core/quoting.h"
#include "core/tle_layout.h"
#include "form/clock_reading.h"

namespace velmora {
namespace {

void ColorTimeFields(const ConversionState& state, ConversionForm& form) {
    form.SetBackgroundColor(FormField::Hours, SignColor(state.m_nHours));
    form.SetBackgroundColor(FormField::Seconds, SignColor(state.m_nSeconds));
    form.SetBackgroundColor(FormField::Minutes, SignColor(state.m_nMinutes));
}

void Grey(ConversionForm& form, FormField field) {
    form.SetBackgroundColor(field, kInactiveGrey);
    form.SetForegroundColor(field, kInactiveTextGrey);
}

std::int32_t SecondOfDay(const ClockFields& clock) { return (clock.hours * 60 + clock.minutes) * 60 + clock.seconds; }

}  // namespace

void FormatEpochText(ConversionState& state) {
    state.m_dEpochDay = AfterEpochDisplay(state.m_dEpochDay);
    state.m_strEpochText = EpochText(state.m_dEpochDay);
}

std::int64_t UserShiftSeconds(const ConversionState& state) {
    return ShiftSecondsOf(state.m_nHours, state.m_nMinutes, state.m_nSeconds);
}

double ClockDayOfYear(const std::string& reading) {
    const ClockFields clock = ReadClockFields(reading);
    return static_cast<double>(SecondOfDay(clock)) * kDaysPerSecond + clock.day;
}

std::optional<SetShift> ConvertTle(ConversionState& state, ConversionForm& form) {
    const bool pulled = form.Pull();
    const std::int64_t userSeconds = UserShiftSeconds(state);  // the entries as the first pull left them
    if (!state.m_bTleLoaded) return std::nullopt;
    // A field the first pull could not take fails the second alike: the user hears of it once.
    if (pulled) form.Pull();
    ColorTimeFields(state, form);
    form.Push();

    std::string refusal;
    const std::optional<TleSet> split = SplitTle(state.m_strOriginalTle, refusal);
    if (!split) throw ElementSetRefused(refusal);
    // The pieces are rewritten in a copy; whatever follows them in the loaded text is left out.
    const std::string_view text = split->TextWithLineEnd();
    std::string adjusted(text);
    TimeChange change = TimeChange::Of(userSeconds);
    if (state.m_bRealTimeMode) {
        change.kind = TimeChange::Kind::RealTimeDelta;
        change.days = state.m_dRealTimeDeltaDays;
        change.clockYear = g_strUtcClock.empty() ? TimeChange::kNoClockYear : g_nUtcYear;
        // The whole year counts only while it is the one the two digits were published with.
        if (!g_strUtcClock.empty() && g_nUtcFullYear && (*g_nUtcFullYear % 100 + 100) % 100 == g_nUtcYear) {
            change.clockFullYear = g_nUtcFullYear;
        }
    }
    const SetShift shift = ShiftElementSet(InCopy(text, split->lines.line1, adjusted.data()),
                                           InCopy(text, split->lines.line2, adjusted.data()), change,
                                           FieldReading::Lenient);
    if (shift.refusedField) {
        throw ElementSetRefused(std::string("the ") + shift.refusedField + " field '" + InputExcerpt(shift.refusedText) +
                                "' " + shift.refusedBecause);
    }
    state.m_calendarWarnings = CalendarWarnings(shift);

    state.m_dEpochDay = shift.epochDayRead;
    FormatEpochText(state);
    state.m_strOriginalEpoch = state.m_strEpochText;

    if (state.m_bRealTimeMode) {
        state.m_dRealTimeDeltaDays = shift.realTimeDeltaDays;
        state.m_strRealTimeDelta = FormatFixed(state.m_dRealTimeDeltaDays, kDeltaDaysFormat);
        form.SetBackgroundColor(FormField::RealTimeDelta, SignColor(state.m_dRealTimeDeltaDays));
        form.SetForegroundColor(FormField::RealTimeDelta, kBlack);
        state.m_dRealTimeDeltaSeconds = shift.realTimeDeltaSeconds;
    }

    state.m_dOriginalEpochDay = state.m_dEpochDay;
    state.m_dEpochDay = shift.epochDay;
    FormatEpochText(state);
    state.m_strModifiedEpoch = state.m_strEpochText;
    state.m_strModifiedTle = std::move(adjusted);

    if (!state.m_bRealTimeMode) {
        state.m_dUserDeltaDays = shift.deltaDays;
        state.m_strUserDelta = FormatFixed(shift.deltaDays, kDeltaDaysFormat);
        form.SetBackgroundColor(FormField::UserDelta, SignColor(state.m_dUserDeltaDays));
        Grey(form, FormField::RealTimeDelta);
        form.SetForegroundColor(FormField::UserDelta, kBlack);
    }

    form.Push();

    if (state.m_bRealTimeMode) {
        state.m_bRealTimeMode = false;
        Grey(form, FormField::UserDelta);
    }
    return shift;
}

std::optional<SetShift> AdjustUsingRealTime(ConversionState& state, ConversionForm& form) {
    // Without a set there is no epoch to measure from; a delta measured from nothing would
    // wait for the next load and move that set by years.
    if (!state.m_bTleLoaded) {
        form.ShowError(kRealTimeNeedsASetMessage);
        return std::nullopt;
    }
    state.m_bRealTimeMode = true;
    state.m_nNowSecondOfDay = SecondOfDay(ReadClockFields(g_strUtcClock));
    state.m_dNowDay = ClockDayOfYear(g_strUtcClock);
    state.m_dRealTimeDeltaDays = state.m_dNowDay - state.m_dOriginalEpochDay;
    form.Push();
    try {
        return ConvertTle(state, form);
    } catch (...) {
        state.m_bRealTimeMode = false;  // the delta belongs to the set it was measured from
        throw;
    }
}

}  // namespace velmora
