#pragma once
// Reading the records of a mean-elements message in its CSV format.
// RFC 4180 text: a header row naming the columns, then one row per record; fields
// may be quoted ("" for a quote), line ends are CR LF or LF.

#include <string_view>
#include <vector>

#include "omm/omm_record.h"

namespace velmora::omm {

OmmRecords ReadCsvRecords(std::string_view text);

}  // namespace velmora::omm
