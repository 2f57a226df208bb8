#pragma once
// velmora-cli on a mean-elements message (OMM) in JSON, CSV, XML or KVN: every record's
// EPOCH and RA_OF_ASC_NODE (and its element-set lines, if it has them) moved by the time
// change, every other byte of the file kept.

#include <optional>
#include <ostream>

#include "cli/cli_options.h"
#include "conversion/clock_reading.h"

namespace velmora::cli {

// Tells the input's form from its content (or takes --format). Nothing when the input is
// an element-set text: the element-set conversion then reads it as if it had not been
// touched. Otherwise the message is moved and written, and the exit status returned.
// With --now or --real-time each record is moved to that instant from its own EPOCH.
std::optional<int> RunIfMeanElementsMessage(const CliOptions& options, std::ostream& out, std::ostream& err,
                                            const UtcTimeSource& clock);

}  // namespace velmora::cli
