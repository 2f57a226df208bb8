#pragma once
// Reading the records of a mean-elements message in its JSON form.
// A JSON array of record objects, as the public catalogs publish them, or one object.
// The fields of interest are members of the record object itself.

#include <string_view>
#include <vector>

#include "omm/omm_record.h"

namespace velmora::omm {

OmmRecords ReadJsonRecords(std::string_view text);

}  // namespace velmora::omm
