#pragma once
// The operations of the conversion form: the launch-delay conversion, the epoch
// display text and the real-time adjustment. Each works on the state and talks to
// the form only through ConversionForm.

#include <cstdint>

#include "conversion/conversion_form.h"
#include "conversion/conversion_state.h"

namespace velmora {

// Degrees of RAAN per second of time change: a full turn in a sidereal day of 86164.09 s.
constexpr double kSiderealDegreesPerSecond = 0.00417807464803493;
// The double nearest to 1/86400; seconds become days by multiplying with it, never dividing.
constexpr double kDaysPerSecond = 1.1574074074074073e-05;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kFullTurnDegrees = 360.0;
// Every display of an epoch moves the working day forward by this much.
constexpr double kEpochDisplayNudgeDays = 1e-8;

// Moves m_dEpochDay forward by 1e-8 day and sets m_strEpochText to DDD:hh:mm:ss.cc.
void FormatEpochText(ConversionState& state);

// Shifts the loaded element set by the user's time change (or, in real-time mode, by
// m_dRealTimeDeltaDays) and shows the result. Throws std::invalid_argument when the
// loaded text is too short for an element set.
void ConvertTle(ConversionState& state, ConversionForm& form);

// Measures from the loaded epoch to the clock reading and converts in real-time mode.
void AdjustUsingRealTime(ConversionState& state, ConversionForm& form);

// A real-time delta in seconds rounded to whole seconds, a half second away from zero;
// values beyond the 64-bit range saturate and a value that is not a number gives 0.
std::int64_t RoundToWholeSeconds(double seconds);

// The whole-second time change of the user's hours, minutes and seconds.
std::int64_t UserShiftSeconds(const ConversionState& state);

}  // namespace velmora
