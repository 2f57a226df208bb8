#pragma once
// The operations of the conversion form: the launch-delay conversion, the epoch
// display text and the real-time adjustment. Each works on the state and talks to
// the form only through ConversionForm.

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "core/set_shift.h"
#include "form/conversion_form.h"
#include "form/conversion_state.h"

namespace velmora {

// The loaded text is no element set that a conversion can take; the message tells the
// user why. It leaves the conversion and its caller, whose later steps do not run.
class ElementSetRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Moves m_dEpochDay forward by 1e-8 day and sets m_strEpochText to DDD:hh:mm:ss.cc.
void FormatEpochText(ConversionState& state);

// Shifts the loaded element set by the user's time change (or, in real-time mode, by
// m_dRealTimeDeltaDays) and shows the result; gives the shift, or nothing when no set is
// loaded. Throws ElementSetRefused when the loaded text is no element set (SplitTle).
std::optional<SetShift> ConvertTle(ConversionState& state, ConversionForm& form);

// What the real-time command says when no element set is loaded.
constexpr char kRealTimeNeedsASetMessage[] =
    "Load an element set first: the real-time adjustment moves the loaded set from its epoch to the time the "
    "clock shows.";

// Measures from the loaded epoch to the clock reading and converts in real-time mode.
// With no set loaded it only tells the user so. The real-time mode lasts for this one
// conversion: when the conversion fails, no later one (a load of another set, say)
// takes the delta measured here.
std::optional<SetShift> AdjustUsingRealTime(ConversionState& state, ConversionForm& form);

// The day of year of a clock reading "DDD:hh:mm:ss", as the real-time command measures to it.
double ClockDayOfYear(const std::string& reading);

// The whole-second time change of the user's hours, minutes and seconds.
std::int64_t UserShiftSeconds(const ConversionState& state);

}  // namespace velmora
