#pragma once
// The whole of a velmora-cli run from its arguments (UTF-8) to its exit status, for the
// entry point of each system, which makes the system and the error stream it runs with.

#include "cli/error_stream.h"
#include "files/system.h"

namespace velmora::cli {

int RunProgram(int argc, char** argv, System& system, ErrorStream& err);

}  // namespace velmora::cli
