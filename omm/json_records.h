#pragma once
// Reading the records of a mean-elements message in its JSON form.
// A JSON array of record objects, as the public catalogs publish them, or one object.
// The fields of interest are members of the record object itself.

#include <string_view>
#include <vector>

#include "omm/omm_record.h"

namespace velmora::omm {

// Hands each record to `sink` when its object ends.
void ReadJsonRecords(MessageText text, const RecordSink& sink);

}  // namespace velmora::omm
