#pragma once
// --form: the desktop form's single conversion of the whole text, byte for byte what the
// desktop saves after loading FILE and pressing the button.

#include <optional>

#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "cli/error_stream.h"
#include "form/clock_reading.h"

namespace velmora::cli {

// Reads the input whole and returns the exit status; throws FileError when the input or
// the output fails.
int RunFormConversion(const CliOptions& options, RunInput& input, const std::optional<ClockReading>& reading,
                      ErrorStream& err, System& system);

}  // namespace velmora::cli
