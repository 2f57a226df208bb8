// Starts the toolkit (a minimal application, no main window) before the desktop tests
// run, and shuts it down after them.
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

// Outside an anonymous namespace: wxIMPLEMENT_APP_NO_MAIN defines wxGetApp() for it,
// which would otherwise be an unused function of this file.
class CGuiTestApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        return true;
    }
};

wxIMPLEMENT_APP_NO_MAIN(CGuiTestApp);

namespace {

// A failed check inside the toolkit fails the test that caused it. The toolkit's own
// answer, a modal dialog, would wait for a click that never comes until the test runner
// kills the whole suite.
void FailTheTestOnToolkitAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                                const wxString& message) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wxWidgets check failed in " << function.utf8_string() << ": " << condition.utf8_string() << " "
        << message.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the test runner does to discover them) needs no display.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "The desktop tests need a display (set DISPLAY, e.g. to an Xvfb server).\n");
        return 1;
    }
    wxSetAssertHandler(FailTheTestOnToolkitAssert);
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
