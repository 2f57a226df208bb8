#pragma once
// What velmora-cli does once its options are read: every element set of the input by
// default, or with --form the desktop form's single conversion.

#include <ostream>

#include "cli/cli_options.h"
#include "files/file_reading.h"
#include "form/clock_reading.h"

namespace velmora::cli {

// Returns the exit status; every failure has been told on `err`. `clock` is asked for
// the time with --real-time only; `read` replaces the system's read of the input, for tests.
int RunCli(const CliOptions& options, std::ostream& err, const UtcTimeSource& clock, ReadFunction read = nullptr);

}  // namespace velmora::cli
