#pragma once
// Converting the sets of a catalog one by one. Two routes give the same bytes: the
// conversion of the form itself (ConvertTle on a fresh state, as velmora-cli converts a
// single loaded text), and a lighter one for a user time change that keeps no state and
// writes straight into one output buffer, for catalogs of many thousand sets.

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

}  // namespace velmora
