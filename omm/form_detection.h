#pragma once
// Telling a mean-elements message (and which of its four forms) from an element-set
// text by the first bytes of the input.

#include <optional>
#include <string_view>

#include "omm/omm_record.h"

namespace velmora::omm {

// Whether `start`, the first bytes of an input, is enough to tell its form: the first
// character that is not blank, and for a text that is neither JSON nor XML its first line
// that is not blank, with the line's end.
bool CanTellForm(std::string_view start);

// The form of an input beginning with `start`; nothing for an element-set text. JSON
// begins with an array or an object, XML with "<"; a KVN message's first line that is
// neither blank nor a COMMENT begins with CCSDS_OMM_VERS; a CSV text's header row names
// EPOCH and RA_OF_ASC_NODE.
std::optional<OmmForm> DetectOmmForm(std::string_view start);

// "json", "csv", "xml", "kvn"
const char* FormName(OmmForm form);

}  // namespace velmora::omm
