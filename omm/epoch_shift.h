#pragma once
// The EPOCH of a mean-elements message, "YYYY-MM-DDThh:mm:ss[.f...][Z]" or the day-of-year
// form "YYYY-DDDThh:mm:ss[.f...][Z]", moved by whole seconds in exact integer arithmetic
// on the calendar. The fraction of the second is carried over digit for digit, so
// nothing is rounded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"

namespace velmora::omm {

// Nothing when the text is not an epoch of either form with a valid date and time
// (seconds 00-59: a leap second cannot be moved in a calendar without them), or carries
// an offset.
std::optional<IsoDateTime> ParseOmmEpoch(std::string_view text);

// The epoch moved by `shiftSeconds`, written in its own form with its own fraction.
// Nothing when the result leaves the four-digit years 0000-9999.
std::optional<std::string> ShiftOmmEpoch(const IsoDateTime& epoch, std::int64_t shiftSeconds);

// The whole seconds that move the epoch nearest to `instant`: the fractions of both
// count, and an exact half second goes away from zero.
std::int64_t SecondsToInstant(const IsoDateTime& epoch, const UtcInstant& instant);

constexpr char kEpochForms[] = "YYYY-MM-DDThh:mm:ss[.ffffff] or YYYY-DDDThh:mm:ss[.ffffff]";

}  // namespace velmora::omm
