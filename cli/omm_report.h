#pragma once
// The --json report of a run on a mean-elements message.

#include <string>

#include "omm/document_shift.h"
#include "omm/omm_record.h"

namespace velmora::cli {

// One object: the format read, the mode ("user" or "real-time"), one entry per record
// with its old and new EPOCH and RA_OF_ASC_NODE, its shift in seconds and, with --refit,
// what the refit did (AddRefitFields), and the adjusted text. Bytes that are not UTF-8
// show as U+FFFD.
std::string OmmJsonReport(omm::OmmFormat format, bool realTime, const omm::DocumentShift& shift,
                          const std::string& adjusted);

}  // namespace velmora::cli
