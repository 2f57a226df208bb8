#pragma once
// The whole of a velmora-cli run from its arguments (UTF-8) to its exit status, for the
// entry point of each system.

namespace velmora::cli {

int RunProgram(int argc, char** argv);

}  // namespace velmora::cli
