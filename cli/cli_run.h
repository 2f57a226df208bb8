#pragma once
// A velmora-cli run: from its arguments to its exit status, and the three kinds of input
// it converts. Every file, standard stream and clock reading is the one `system` gives.

#include <optional>

#include "cli/cli_io.h"
#include "cli/cli_options.h"
#include "cli/error_stream.h"
#include "files/system.h"
#include "form/clock_reading.h"

namespace velmora::cli {

// The whole of a run from its arguments (UTF-8) to its exit status, for the entry point
// of each system, which makes the system and the error stream it runs with.
int RunProgram(int argc, char** argv, System& system, ErrorStream& err);

// What velmora-cli does once its options are read: every element set of the input by
// default, or with --form the desktop form's single conversion. Returns the exit
// status; every failure has been told on `err`.
int RunCli(const CliOptions& options, ErrorStream& err, System& system);

// The default run: every element set of the input, read, adjusted and written one set at
// a time, so a catalog of any size takes the same little memory. Returns the exit
// status; throws FileError when the input or the output fails, or when the input, a
// regular file, changed while it was read. Nothing is written to OUT unless every set
// converts; standard output receives the text as it is made, so a large catalog may
// show part of it before an error. With --json and OUT, the report follows once OUT is
// written.
int RunCatalogConversion(const CliOptions& options, RunInput& input, const std::optional<ClockReading>& reading,
                         ErrorStream& err, System& system);

// --form: the desktop form's single conversion of the whole text, byte for byte what the
// desktop saves after loading FILE and pressing the button. Reads the input whole and
// returns the exit status; throws FileError when the input or the output fails.
int RunFormConversion(const CliOptions& options, RunInput& input, const std::optional<ClockReading>& reading,
                      ErrorStream& err, System& system);

// A mean-elements message (OMM) in JSON, CSV, XML or KVN: every record's EPOCH and
// RA_OF_ASC_NODE (and its element-set lines, if it has them) moved by the time change,
// every other byte of the file kept. Tells the input's format from its first bytes (or
// takes --format). Nothing when the input is an element-set text: its source still
// gives every byte from the first. Otherwise the message is read whole, moved and
// written, and the exit status returned; throws FileError when the input or the output
// fails. With --now or --real-time each record is moved to that instant from its own
// EPOCH.
std::optional<int> RunIfMeanElementsMessage(RunInput& input, const CliOptions& options, ErrorStream& err,
                                            System& system);

}  // namespace velmora::cli
