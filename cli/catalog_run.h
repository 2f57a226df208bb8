#pragma once
// The default run: every element set of the input, read, adjusted and written one set at
// a time, so a catalog of any size takes the same little memory.

#include <optional>

#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "cli/error_stream.h"
#include "form/clock_reading.h"

namespace velmora::cli {

// Returns the exit status; throws FileError when the input or the output fails, or when
// the input, a regular file, changed while it was read. Nothing is written to OUT unless
// every set converts; standard output receives the text as it is made, so a large
// catalog may show part of it before an error. With --json and OUT, the report follows
// once OUT is written.
int RunCatalogConversion(const CliOptions& options, RunInput& input, const std::optional<ClockReading>& reading,
                         ErrorStream& err, System& system);

}  // namespace velmora::cli
