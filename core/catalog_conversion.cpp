/*
 * Shifts an element set inside a copy of its text: only the two line spans of the copy are handed
 * on for change, so the title and line ends go out as read.
 */
#include "core/catalog_conversion.h"

#include <cstring>

#include "core/tle_checksum.h"

namespace velmora {

SetShift AdjustCatalogSet(const TleSet& set, const TimeChange& change, bool fixChecksums, char* out) {
    const std::string_view text = set.Text();
    std::memcpy(out, text.data(), text.size());
    const std::span<char> line1 = InCopy(text, set.lines.line1, out);
    const std::span<char> line2 = InCopy(text, set.lines.line2, out);
    const SetShift shift = ShiftElementSet(line1, line2, change, FieldReading::Strict);
    // Last, because a checksum covers the digits the shift rewrites.
    if (fixChecksums && !shift.refusedField) {
        FixChecksum(line1.data(), line1.size());
        FixChecksum(line2.data(), line2.size());
    }
    return shift;
}

}  // namespace velmora
