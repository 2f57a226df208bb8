// velmora-cli on Windows: the arguments arrive in UTF-16 and become UTF-8 as everywhere
// else, and the standard streams carry bytes untranslated, so a conversion's output is
// byte for byte the same as on other systems (no carriage returns added).

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#include <windows.h>

#include "cli/program.h"
#include "files/windows_text.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) arguments.push_back(velmora::Utf8FromWide(argv[i]));
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    for (const int stream : {_fileno(stdin), _fileno(stdout), _fileno(stderr)}) ::_setmode(stream, _O_BINARY);
    // Messages name files in UTF-8; a console shows them as such.
    ::SetConsoleOutputCP(CP_UTF8);
    velmora::OperatingSystem system;
    velmora::cli::ErrorStream err(stderr);
    return velmora::cli::RunProgram(argc, pointers.data(), system, err);
}
