// velmora-cli: the scriptable face of the element-set conversion.

#include "cli/program.h"

int main(int argc, char** argv) { return velmora::cli::RunProgram(argc, argv); }
