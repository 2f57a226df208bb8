#include "cli/program.h"

#include <new>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

namespace velmora::cli {

int RunProgram(int argc, char** argv, System& system, ErrorStream& err) {
    try {
        const auto parsed = ParseCliOptions(argc, argv, system, err);
        if (const int* status = std::get_if<int>(&parsed)) return *status;
        return RunCli(std::get<CliOptions>(parsed), err, system);
    } catch (const std::bad_alloc&) {
        // Whatever was being written is dropped with its temporary; the old OUT stays.
        err << "velmora-cli: out of memory\n";
        return kExitFailure;
    }
}

}  // namespace velmora::cli
