#pragma once
// What velmora-cli does once its options are read: every element set of the input by
// default, or with --form the desktop form's single conversion.

#include "cli/cli_options.h"
#include "cli/error_stream.h"
#include "files/system.h"

namespace velmora::cli {

// Returns the exit status; every failure has been told on `err`. Every file, standard
// stream and clock reading is the one `system` gives.
int RunCli(const CliOptions& options, ErrorStream& err, System& system);

}  // namespace velmora::cli
