#pragma once
// Converting the sets of a catalog one by one. Two routes give the same bytes: the
// conversion of the form itself (ConvertTle on a fresh state, as velmora-cli converts a
// single loaded text), and a lighter one for a user time change that keeps no state and
// writes straight into one output buffer, for catalogs of many thousand sets.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/catalog.h"
#include "conversion/conversion_state.h"

namespace velmora {

// The text that a single-set conversion is given for this set. A set without a title
// gets an empty title line, so that its line 1 and line 2 land where the split looks.
std::string LoadedSetText(const CatalogSet& set);

// The adjusted set out of a conversion of LoadedSetText(set): title, line 1 and line 2,
// without the empty title line of a set that had none.
std::string_view AdjustedSetText(const ConversionState& state, const CatalogSet& set);

// ConvertTle in user mode with a fresh state, a silent form and this whole-second time
// change, on LoadedSetText(set); appends AdjustedSetText to `out`, with column 69 of both
// lines rewritten when `fixChecksums`. Returns false, leaving `out` as it was, when the
// set is too short to convert (the conversion would throw std::invalid_argument).
bool AppendShiftedSet(const CatalogSet& set, std::int64_t shiftSeconds, bool fixChecksums, std::string& out);

// The same into `out`, which has room for set.Text(): returns false, writing nothing,
// when the set is too short, else the number of characters written in `written`. `out`
// may be the place of the set itself or lie before it in the same buffer.
bool WriteShiftedSet(const CatalogSet& set, std::int64_t shiftSeconds, bool fixChecksums, char* out,
                     std::size_t& written);

// Builds an adjusted catalog in the buffer that holds the catalog itself. Nothing is
// longer adjusted than loaded, so the writing never overtakes the reading: everything
// put here lies at or after the end of what has been written, or outside the buffer.
class InPlaceCatalogWriter {
public:
    explicit InPlaceCatalogWriter(char* buffer) : m_start(buffer), m_end(buffer) {}

    void Put(std::string_view text);
    // The light route on a set of the buffer; false, with nothing written, when the set
    // is too short to convert.
    bool PutShiftedSet(const CatalogSet& set, std::int64_t shiftSeconds, bool fixChecksums);

    std::string_view Written() const { return std::string_view(m_start, static_cast<std::size_t>(m_end - m_start)); }

private:
    char* m_start;
    char* m_end;
};

}  // namespace velmora
