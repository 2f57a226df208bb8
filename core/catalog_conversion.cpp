#include "core/catalog_conversion.h"

#include <cstring>

#include "core/tle_checksum.h"

namespace velmora {

SetShift AdjustCatalogSet(const CatalogSet& set, const TimeChange& change, bool fixChecksums, char* out) {
    const std::string_view text = set.Text();
    std::memcpy(out, text.data(), text.size());
    const SetLines lines = LinesOfCopy(set, out);
    const SetShift shift = ShiftElementSet(lines, change, FieldReading::Strict);
    if (fixChecksums && !shift.refusedField) {
        FixChecksum(lines.line1, lines.line1Length);
        FixChecksum(lines.line2, lines.line2Length);
    }
    return shift;
}

SetLines LinesOfCopy(const CatalogSet& set, char* out) {
    const std::string_view text = set.Text();
    return SetLines{out + set.title.size(), set.line1.size(), out + (set.line2.data() - text.data()), set.line2.size()};
}

}  // namespace velmora
