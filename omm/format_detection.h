#pragma once
// Telling a mean-elements message (and which of its four forms) from an element-set
// text by the first bytes of the input.

#include <optional>
#include <string_view>

#include "omm/omm_record.h"

namespace velmora::omm {

// Whether `start`, the first bytes of an input, is enough to tell its format: the first
// character that is not blank, and for a text that is not JSON the first lines that
// are not blank, with their line ends (LF, CR LF or CR).
bool CanTellFormat(std::string_view start);

// The format of an input beginning with `start`; nothing for an element-set text. JSON
// begins with an array or an object; XML with "<", unless that line is an element
// set's title (a line 1 follows it); CSV with a header of keyword names, EPOCH and
// RA_OF_ASC_NODE among them; KVN with "CCSDS_OMM_VERS = ", after any COMMENT lines.
std::optional<OmmFormat> DetectOmmFormat(std::string_view start);

// "json", "csv", "xml", "kvn"
const char* FormatName(OmmFormat format);

}  // namespace velmora::omm
