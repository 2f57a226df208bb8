// velmora-cli: the scriptable face of the element-set conversion.

#include <iostream>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const auto parsed = velmora::cli::ParseCliOptions(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    return velmora::cli::RunCli(std::get<velmora::cli::CliOptions>(parsed), std::cout, std::cerr,
                                velmora::SystemUtcSeconds);
}
