#pragma once
// The two element-set lines that a mean-elements record may carry (TLE_LINE1 and
// TLE_LINE2), moved by the element-set conversion itself, so that they stay the same
// set as the record's EPOCH and RA_OF_ASC_NODE.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/set_shift.h"

namespace velmora::omm {

// Shifts the lines where they stand, fixing their checksums when asked. Nothing, with the
// lines unchanged, when they are not line 1 and line 2 of an element set long enough to
// move.
std::optional<SetShift> ShiftTleLines(std::string& line1, std::string& line2, std::int64_t shiftSeconds,
                                      bool fixChecksums);

}  // namespace velmora::omm
