// The desktop program's entry point.
#include "ui/quen_app.h"

#ifdef __WXMSW__
wxIMPLEMENT_APP(CQuenApp);
#else
wxIMPLEMENT_APP_NO_MAIN(CQuenApp);

// The arguments are kept as the bytes the system passed: the toolkit would turn them into
// text by the locale's rules first, and under LANG=C a file name beyond ASCII would not
// name its file.
int main(int argc, char** argv) {
    CQuenApp::SetArgumentBytes(std::vector<std::string>(argv + 1, argv + argc));
    return wxEntry(argc, argv);
}
#endif
