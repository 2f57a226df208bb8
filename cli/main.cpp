// velmora-cli: the scriptable face of the element-set conversion.

#include <cstdio>

#include "cli/program.h"

int main(int argc, char** argv) {
    velmora::OperatingSystem system;
    velmora::cli::ErrorStream err(stderr);
    return velmora::cli::RunProgram(argc, argv, system, err);
}
