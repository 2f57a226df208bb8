#pragma once
// velmora-cli on a mean-elements message (OMM) in JSON, CSV, XML or KVN: every record's
// EPOCH and RA_OF_ASC_NODE (and its element-set lines, if it has them) moved by the time
// change, every other byte of the file kept.

#include <optional>

#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "cli/error_stream.h"

namespace velmora::cli {

// Tells the input's form from its first bytes (or takes --format). Nothing when the input
// is an element-set text: its source still gives every byte from the first. Otherwise
// the message is read whole, moved and written, and the exit status returned; throws
// FileError when the input or the output fails. With --now or --real-time each record is
// moved to that instant from its own EPOCH.
std::optional<int> RunIfMeanElementsMessage(RunInput& input, const CliOptions& options, ErrorStream& err,
                                            System& system);

}  // namespace velmora::cli
