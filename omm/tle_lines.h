#pragma once
// The two element-set lines that a mean-elements record may carry (TLE_LINE1 and
// TLE_LINE2), moved by the element-set conversion itself, so that they stay the same
// set as the record's EPOCH and RA_OF_ASC_NODE.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/set_shift.h"

namespace velmora::omm {

struct TleLines {
    std::string line1;
    std::string line2;
    std::vector<std::string> warnings;  // where the shift left the epoch (CalendarWarnings)
};

// Nothing when the lines are not line 1 and line 2 of an element set long enough to move;
// throws RecordError naming a field the shift refuses.
// They move by `change` as a set on its own does: to an instant, from their own epoch.
std::optional<TleLines> ShiftTleLines(std::string_view line1, std::string_view line2, const TimeChange& change,
                                      bool fixChecksums);

}  // namespace velmora::omm
