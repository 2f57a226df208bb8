#pragma once
// Reading the records of a mean-elements message in its XML form.
// An <ndm> document of <omm> messages, or one <omm>: each <segment> is a record, with
// <metadata> and <data><meanElements> as the message standard lays them out.

#include <string_view>
#include <vector>

#include "omm/omm_record.h"

namespace velmora::omm {

OmmRecords ReadXmlRecords(std::string_view text);

}  // namespace velmora::omm
