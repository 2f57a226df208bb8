#pragma once
// Adjusting one set of a catalog: its text copied out as it stands, then shifted there
// by the one element-set shift, with fields read strictly (a catalog is data, and a
// field that is no number is an error, not a zero).

#include "core/catalog.h"
#include "core/set_shift.h"

namespace velmora {

// Writes set.Text() to `out` (room for set.Text().size() characters) and shifts its
// fields there, with column 69 of both lines rewritten when `fixChecksums`. A refused
// field is named in the result; `out` then holds nothing useful.
SetShift AdjustCatalogSet(const TleSet& set, const TimeChange& change, bool fixChecksums, char* out);

}  // namespace velmora
