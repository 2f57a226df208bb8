#pragma once
// The operations of the conversion form: the launch-delay conversion, the epoch
// display text and the real-time adjustment. Each works on the state and talks to
// the form only through ConversionForm.

#include <cstdint>

#include "conversion/conversion_form.h"
#include "conversion/conversion_state.h"
#include "conversion/set_shift.h"

namespace velmora {

// Moves m_dEpochDay forward by 1e-8 day and sets m_strEpochText to DDD:hh:mm:ss.cc.
void FormatEpochText(ConversionState& state);

// DDD:hh:mm:ss.cc of this day of year, as FormatEpochText shows it after its nudge.
std::string EpochText(double epochDay);

// Shifts the loaded element set by the user's time change (or, in real-time mode, by
// m_dRealTimeDeltaDays) and shows the result. Throws std::invalid_argument when the
// loaded text is too short for an element set.
void ConvertTle(ConversionState& state, ConversionForm& form);

// Measures from the loaded epoch to the clock reading and converts in real-time mode.
void AdjustUsingRealTime(ConversionState& state, ConversionForm& form);

// The day of year of a clock reading "DDD:hh:mm:ss", as the real-time command measures to it.
double ClockDayOfYear(const std::string& reading);

// The whole-second time change of the user's hours, minutes and seconds.
std::int64_t UserShiftSeconds(const ConversionState& state);

}  // namespace velmora
