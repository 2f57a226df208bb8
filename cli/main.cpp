// velmora-cli: the scriptable face of the element-set conversion.

#include <iostream>
#include <new>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    try {
        const auto parsed = velmora::cli::ParseCliOptions(argc, argv);
        if (const int* status = std::get_if<int>(&parsed)) return *status;
        return velmora::cli::RunCli(std::get<velmora::cli::CliOptions>(parsed), std::cerr, velmora::SystemUtcSeconds);
    } catch (const std::bad_alloc&) {
        // Whatever was being written is dropped with its temporary; the old OUT stays.
        std::cerr << "velmora-cli: out of memory\n";
        return velmora::cli::kExitFailure;
    }
}
