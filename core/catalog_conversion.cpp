#include "core/catalog_conversion.h"

#include <cstring>

#include "core/tle_checksum.h"

namespace velmora {

SetShift AdjustCatalogSet(const CatalogSet& set, const TimeChange& change, bool fixChecksums, char* out) {
    const std::string_view text = set.Text();
    std::memcpy(out, text.data(), text.size());
    char* const line1 = out + set.title.size();
    char* const line2 = out + (set.line2.data() - text.data());
    const SetShift shift =
        ShiftElementSet(SetLines{line1, set.line1.size(), line2, set.line2.size()}, change, FieldReading::Strict);
    if (fixChecksums && !shift.refusedField) {
        FixChecksum(line1, set.line1.size());
        FixChecksum(line2, set.line2.size());
    }
    return shift;
}

}  // namespace velmora
