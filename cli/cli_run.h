#pragma once
// What velmora-cli does once its options are read: one conversion exactly as the
// desktop form does it when the file is loaded, then optionally the real-time command.

#include <ostream>

#include "cli/cli_options.h"
#include "conversion/clock_reading.h"

namespace velmora::cli {

// Returns the exit status. `clock` is asked for the time with --real-time only.
int RunCli(const CliOptions& options, std::ostream& out, std::ostream& err, const UtcTimeSource& clock);

}  // namespace velmora::cli
