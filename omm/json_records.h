#pragma once
// Reading the records of a mean-elements message in its JSON format.
// A JSON array of record objects, as the public catalogs publish them, or one object.
// The fields of interest are members of the record object itself.

#include <string>

#include "omm/omm_record.h"

namespace velmora::omm {

// Reads the whole text in one pass and hands each record to `sink` when its object ends.
// Throws OmmFormatError, with the place, when the text is not such a message.
void ReadJsonRecords(const std::string& text, const RecordSink& sink);

}  // namespace velmora::omm
