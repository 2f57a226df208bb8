#pragma once
// Reading the records of a mean-elements message in its XML format.
// An <ndm> document of <omm> messages, or one <omm>: each <segment> of each <body> is a
// record, with <metadata> and <data><meanElements> as the message standard lays them
// out. Throws OmmFormatError for a text that is not well-formed XML in UTF-8, and for
// an EPOCH, RA_OF_ASC_NODE or TLE line outside those places, which would stay unmoved.

#include <string_view>
#include <vector>

#include "omm/omm_record.h"

namespace velmora::omm {

OmmRecords ReadXmlRecords(std::string_view text);

}  // namespace velmora::omm
