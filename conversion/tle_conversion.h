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

// What every epoch display does to the working day.
inline double AfterEpochDisplay(double epochDay) { return epochDay + kEpochDisplayNudgeDays; }

// Moves m_dEpochDay forward by 1e-8 day and sets m_strEpochText to DDD:hh:mm:ss.cc.
void FormatEpochText(ConversionState& state);

// The three fields of one element set as a conversion reads them, and as it writes them
// after the shift: the arithmetic of a conversion without the form and the texts, shared
// by ConvertTle and the catalog path so both give the same bits.
struct FieldsRead {
    double raan;      // RAAN field, degrees
    double epochDay;  // epoch field after the first epoch display (+1e-8 day)
    double year;      // year field read as a number
    int wholeYear;    // year field read as a whole number, for the leap-year tests
};
struct ShiftedFields {
    double raan;       // within [0, 360)
    double epochDay;   // after at most one year rollover
    double year;       // the year to write, wrapped to 00-99
    double deltaDays;  // the time change in days
};
ShiftedFields ShiftFields(const FieldsRead& read, std::int64_t shiftSeconds);

// The RAAN read, turned with the Earth through the time change and brought within
// [0, 360): the RAAN arithmetic of every conversion, element set or mean-elements message.
double TurnRaan(double raanRead, std::int64_t shiftSeconds);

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
