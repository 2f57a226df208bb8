#pragma once
// The refit of a moved mean-elements record (velmora-cli --refit): a deep-space record's
// mean elements fitted so that it starts where the delayed launch puts the satellite,
// written with the decimals the record gave them, and its element-set lines made to agree.

#include "core/calendar.h"
#include "omm/record_shift.h"
#include "orbit/refit.h"

namespace velmora::omm {

// Fills shifted.refit; when the record is refitted, also shifted.fitted, shifted.raan and
// the six fields of shifted.tleLine2 (the fitted values at an element set's decimals,
// column 69 recomputed). `raan`: the RA_OF_ASC_NODE read, with the decimals its moved
// text has. Throws RecordError when a value that the refit reads is written but is no
// number. A record that lacks one of the mean elements, or whose EPOCH, read or moved,
// lies outside the years an element set can name (1957-2056), is not refitted, and
// shifted.refit says why. A record without BSTAR takes its element-set lines' drag term.
void RefitRecord(const RecordValues& values, const IsoDateTime& epoch, const RecordNumber& raan,
                 orbit::NearEarthDistance nearEarth, ShiftedValues& shifted);

}  // namespace velmora::omm
