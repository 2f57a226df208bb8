#pragma once
// Giving back what was read from standard input to tell its form, so that the reader
// of element sets finds the input whole, as if nothing had been read.

#include <string>

namespace velmora::cli {

// Afterwards standard input yields `bytes` and then the rest of the original input.
// A file is simply wound back; a pipe or terminal is replaced by a pipe that a thread
// of its own fills, so the rest still streams as it arrives. False, with a reason in
// errno, when that cannot be set up.
bool PutBackOnStandardInput(std::string bytes);

}  // namespace velmora::cli
