#pragma once
// What velmora-cli does once its options are read: every element set of the input by
// default, or with --form the desktop form's single conversion.


#include "cli/cli_options.h"
#include "cli/error_stream.h"
#include "files/file_reading.h"
#include "form/clock_reading.h"

namespace velmora::cli {

// Returns the exit status; every failure has been told on `err`. `clock` is asked for
// the time with --real-time only; `read` replaces the system's read of the input, for tests.
int RunCli(const CliOptions& options, ErrorStream& err, const UtcTimeSource& clock, ReadFunction read = nullptr);

}  // namespace velmora::cli
