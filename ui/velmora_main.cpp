// The desktop program's entry point.
#include "ui/quen_app.h"

#ifdef __WXMSW__
wxIMPLEMENT_APP(CQuenApp);
#else
#include <algorithm>
#include <cstring>

wxIMPLEMENT_APP_NO_MAIN(CQuenApp);

namespace {

constexpr char kProgramName[] = "velmora";

bool IsAscii(const char* text) {
    return std::all_of(text, text + std::strlen(text), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// The arguments are kept as the bytes the system passed: the toolkit would turn them into
// text by the locale's rules first, and under LANG=C a file name beyond ASCII would not
// name its file. The toolkit itself gets the ASCII ones only (its own options are such):
// another name, in Latin-1 under a UTF-8 locale say, it would announce on standard error
// as an argument it ignores, though the program loads it.
int main(int argc, char** argv) {
    CQuenApp::SetArgumentBytes(std::vector<std::string>(argv + 1, argv + argc));
    std::vector<char*> toolkitArguments;
    toolkitArguments.push_back(argc > 0 && IsAscii(argv[0]) ? argv[0] : const_cast<char*>(kProgramName));
    for (int index = 1; index < argc; ++index)
        if (IsAscii(argv[index])) toolkitArguments.push_back(argv[index]);
    int toolkitCount = static_cast<int>(toolkitArguments.size());
    toolkitArguments.push_back(nullptr);
    return wxEntry(toolkitCount, toolkitArguments.data());
}
#endif
