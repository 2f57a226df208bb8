#pragma once
// Reading the records of a mean-elements message in its KVN format.
// "KEYWORD = value [units]" lines; every CCSDS_OMM_VERS line starts a message, which
// is a record. COMMENT lines and blank lines may stand anywhere. Lines end with LF,
// CR LF or CR.

#include <string_view>
#include <vector>

#include "omm/omm_record.h"

namespace velmora::omm {

OmmRecords ReadKvnRecords(std::string_view text);

}  // namespace velmora::omm
