/*
 * Moves a pair of element-set lines in place by whole seconds: both are screened before either is
 * touched, then shifted together, and checksums come last, on request.
 */
#include "omm/tle_lines.h"

#include "core/catalog.h"
#include "core/tle_checksum.h"

namespace velmora::omm {
namespace {

constexpr std::string_view kLine1Start = "1 ";
constexpr std::string_view kLine2Start = "2 ";

// A line break anywhere fails the line, even a lone trailing "\r" after otherwise complete text.
bool IsElementLine(std::string_view line, std::string_view start) {
    return line.substr(0, start.size()) == start && line.size() >= kMinElementLineLength &&
           line.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::optional<SetShift> ShiftTleLines(std::string& line1, std::string& line2, std::int64_t shiftSeconds,
                                      bool fixChecksums) {
    if (!IsElementLine(line1, kLine1Start) || !IsElementLine(line2, kLine2Start)) return std::nullopt;
    // Shifted as every set of a catalog is.
    const SetShift shift = ShiftElementSet(line1, line2, TimeChange::Of(shiftSeconds), FieldReading::Strict);
    if (shift.refusedField) return std::nullopt;
    // Must follow the shift, since a checksum is computed from the digits the shift rewrites.
    if (fixChecksums) {
        FixChecksum(line1.data(), line1.size());
        FixChecksum(line2.data(), line2.size());
    }
    return shift;
}

}  // namespace velmora::omm
