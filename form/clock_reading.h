#pragma once
// The UTC clock reading that the clock bar publishes at every tick and the
// real-time command reads: "DDD:hh:mm:ss" and the two-digit UTC year.

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// Empty and 0 until the first tick; rewritten together at every tick.
extern std::string g_strUtcClock;
extern std::int32_t g_nUtcYear;

// What one tick computes from an instant.
struct ClockReading {
    std::string clockText;  // "DDD:hh:mm:ss " as the clock field shows it (trailing blank)
    std::string reading;    // "DDD:hh:mm:ss"
    std::int32_t year = 0;  // last two digits of the UTC year
};

ClockReading ComposeClockReading(std::int64_t secondsSince1970);
void PublishClockReading(const ClockReading& reading);

// The day, hours, minutes and seconds of a reading, each read with atoi from its own
// characters (0-2, 4-5, 7-8, 10-11). Characters missing from a short reading (before
// the first tick the reading is empty) read as nothing, that is as 0.
struct ClockFields {
    std::int32_t day = 0;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
};
ClockFields ReadClockFields(const std::string& reading);

}  // namespace velmora
