// The real program, driven through the X server as a user would drive it: keys, mouse
// clicks and the toolkit's own file dialogs. Each wait has a deadline and polls, so a
// slow machine only makes the test slower.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <thread>

#include <wx/button.h>
#include <wx/image.h>

#include "form/colors.h"
#include "tests/gui/app_fixture.h"
#include "tests/gui/x_tools.h"
#include "tests/tle_fixtures.h"
#include "ui/color_edit.h"
#include "ui/form_layout.h"
#include "ui/settings.h"

extern char** environ;

namespace {

using velmora::testing::AppFixture;
using velmora::testing::Quote;
using velmora::testing::ReadBytes;
using velmora::testing::Shell;

constexpr int kWaitMs = 30000;  // generous: the first start on a fresh machine fills font caches
constexpr int kPollMs = 50;
constexpr int kQuietMs = 1000;  // well past the toolkit's batching of recent-files changes

bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

// One run of a program, killed if the test leaves it running.
class Program {
public:
    // `errorsTo`: a file that takes the program's standard error.
    explicit Program(const std::vector<std::string>& arguments, const std::string& errorsTo = "") {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        if (!errorsTo.empty())
            ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        ::posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return m_pid; }
    // The exit status once the program has ended within the time.
    std::optional<int> WaitForExit(int timeoutMs = kWaitMs) {
        WaitFor([this] {
            int status = 0;
            if (!m_status && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_status.has_value();
        }, timeoutMs);
        return m_status;
    }

    // Visible windows of this program whose name matches (an extended regular expression).
    std::vector<std::string> Windows(const std::string& name = ".*") const {
        std::vector<std::string> ids;
        const auto found = Shell("xdotool search --all --onlyvisible --pid " + std::to_string(m_pid) + " --name " + Quote(name));
        std::istringstream lines(found.value_or(""));
        for (std::string id; std::getline(lines, id);)
            if (!id.empty()) ids.push_back(id);
        return ids;
    }
    std::optional<std::string> WaitForWindow(const std::string& name, const std::string& besides = "") {
        std::optional<std::string> window;
        WaitFor([&] {
            for (const std::string& id : Windows(name))
                if (id != besides) window = id;
            return window.has_value();
        });
        return window;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

bool IsViewable(const std::string& window) {
    const auto info = Shell("xwininfo -id " + window);
    return info && info->find("IsViewable") != std::string::npos;
}

// Gives a window the keyboard focus (there is no window manager to do it) and waits for it.
bool Focus(const std::string& window) {
    return Shell("xdotool windowfocus --sync " + window).has_value() &&
           WaitFor([&] { return Shell("xdotool getwindowfocus").value_or("").find(window) != std::string::npos; });
}

bool Keys(const std::string& keys) { return Shell("xdotool key --delay 40 " + keys).has_value(); }
bool Type(const std::string& text) { return Shell("xdotool type --delay 40 " + Quote(text)).has_value(); }

wxPoint WindowOrigin(const std::string& window) {
    const std::string shell = Shell("xdotool getwindowgeometry --shell " + window).value_or("");
    const auto value = [&](const std::string& key) {
        const auto at = shell.find(key + "=");
        return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + key.size() + 1);
    };
    return wxPoint(value("X"), value("Y"));
}

bool Click(const wxPoint& at) {
    return Shell("xdotool mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1")
        .has_value();
}

// Presses a key in the main window until a dialog shows: a program that has just put up
// its window may not take keys yet.
std::optional<std::string> OpenDialogWith(Program& program, const std::string& mainWindow, const std::string& keys) {
    constexpr int kRetryMs = 3000;
    std::optional<std::string> dialog;
    WaitFor([&] {
        if (!Focus(mainWindow) || !Keys(keys)) return false;
        WaitFor([&] {
            for (const std::string& id : program.Windows())
                if (id != mainWindow) dialog = id;
            return dialog.has_value();
        }, kRetryMs);
        return dialog.has_value();
    });
    return dialog;
}

// Fills in a file dialog of the toolkit: the whole path typed into its name field.
bool AnswerFileDialog(const std::optional<std::string>& dialog, const std::string& path, bool saving) {
    if (!dialog || !Focus(*dialog)) return false;
    // The open dialog shows a location field once a "/" is typed; the save dialog's
    // name field takes a whole path.
    if (saving && !Keys("ctrl+a")) return false;
    if (!Type(path)) return false;
    // The dialog reads the typed folder in the background and may let an early Enter
    // pass; Enter again while it still shows.
    constexpr int kRetryMs = 2000;
    return WaitFor([&] {
        if (!IsViewable(*dialog)) return true;
        Focus(*dialog);
        Keys("Return");
        return WaitFor([&] { return !IsViewable(*dialog); }, kRetryMs);
    });
}

class EndToEndTest : public AppFixture {
protected:
    // Where a control sits inside the main window, measured on a main window built
    // here with the same code, fonts and display as the program under test.
    wxPoint CentreInMainWindow(wxWindow* control) {
        const wxRect rect = control->GetScreenRect();
        return rect.GetPosition() + rect.GetSize() / 2 - Frame()->GetScreenPosition();
    }
};

TEST_F(EndToEndTest, OpenAdjustAndSaveWithRealInputMatchesTheCommandLineTool) {
    ASSERT_TRUE(Start());
    velmora::testing::PumpFor(200);
    const wxPoint hoursField = CentreInMainWindow(View()->GetEdit(velmora::FormField::Hours));
    const wxPoint convertButton = CentreInMainWindow(View()->FindWindow(form_layout::kConvertButtonId));
    // Out of the way of the clicks on the program under test.
    Frame()->Hide();

    const std::string input = m_folder.Write("iss.tle", velmora::testing::kWorkedExample);
    const std::string saved = m_folder.Path("adjusted.tce");
    const std::string expected = m_folder.Path("expected.tce");

    // The file dialogs keep no settings between runs.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    Program program({VELMORA_APP_PATH});
    ASSERT_GT(program.Pid(), 0);
    const auto mainWindow = program.WaitForWindow("^Velmora$");
    ASSERT_TRUE(mainWindow) << "the main window did not show";
    ASSERT_TRUE(AnswerFileDialog(OpenDialogWith(program, *mainWindow, "ctrl+o"), input, false))
        << "no open dialog, or it did not take the path";

    ASSERT_TRUE(Focus(*mainWindow));
    const wxPoint origin = WindowOrigin(*mainWindow);
    ASSERT_TRUE(Click(origin + hoursField));
    ASSERT_TRUE(Keys("ctrl+a"));
    ASSERT_TRUE(Type("2"));
    ASSERT_TRUE(Click(origin + convertButton));

    ASSERT_TRUE(AnswerFileDialog(OpenDialogWith(program, *mainWindow, "ctrl+s"), saved, true))
        << "no save dialog, or it did not take the path";
    ASSERT_TRUE(WaitFor([&] { return !ReadBytes(saved).empty(); })) << "nothing was saved";

    ASSERT_TRUE(Shell(std::string(VELMORA_CLI_PATH) + " --form --hours 2 -o " + Quote(expected) + " " + Quote(input)));
    const std::string cliBytes = ReadBytes(expected);
    ASSERT_FALSE(cliBytes.empty());
    EXPECT_EQ(ReadBytes(saved), cliBytes);
    EXPECT_NE(cliBytes, velmora::testing::kWorkedExample);  // two hours later, not the input

    // File, Exit: the program ends at once, without a question, with success.
    ASSERT_TRUE(Focus(*mainWindow));
    ASSERT_TRUE(Keys("alt+f x"));
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_TRUE(program.Windows("^Quen$").empty());
}

TEST_F(EndToEndTest, AMissingFileOnTheCommandLineShowsOnlyTheMessageAndFails) {
    const std::string missing = m_folder.Path("missing.tle");
    Program program({VELMORA_APP_PATH, missing});
    ASSERT_GT(program.Pid(), 0);
    const auto box = program.WaitForWindow("^Quen$");
    ASSERT_TRUE(box) << "no message box";
    EXPECT_TRUE(program.Windows("^Velmora$").empty());
    ASSERT_TRUE(Focus(*box));
    ASSERT_TRUE(Keys("Return"));
    const auto status = program.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
}

// The toolkit reports every call it takes for wrong on standard error (Gtk-CRITICAL,
// Gtk-WARNING, GLib-...): a start, with a window manager framing the window or without
// one, and File > Exit make none.
// Also with the window made as low as it goes, where GTK would warn of a scroll bar
// given less than its smallest length.
TEST_F(EndToEndTest, StartingAndExitingPrintsNoToolkitWarnings) {
    const std::string errors = m_folder.Path("stderr.txt");
    Program program({VELMORA_APP_PATH, m_folder.Write("iss.tle", velmora::testing::kWorkedExample)}, errors);
    ASSERT_GT(program.Pid(), 0);
    const auto mainWindow = program.WaitForWindow("^Velmora$");
    ASSERT_TRUE(mainWindow) << "the main window did not show";
    ASSERT_TRUE(WaitFor([&] { return velmora::testing::IsFramed(*mainWindow); }));
    // The smallest size the program asks for (a window manager keeps to it; without one
    // nothing would stop a resize to less).
    const std::string hints = Shell("xprop -id " + *mainWindow + " WM_NORMAL_HINTS").value_or("");
    const std::size_t minimum = hints.find("minimum size:");
    ASSERT_NE(minimum, std::string::npos) << hints;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(hints.c_str() + minimum, "minimum size: %d by %d", &width, &height), 2) << hints;
    // From there up: a little more height is where the scroll bars get too little room.
    constexpr int kSteps = 10, kStepPixels = 10;
    for (int step = kSteps; step >= 0; --step) {
        const std::string size = std::to_string(width) + " " + std::to_string(height + step * kStepPixels);
        ASSERT_TRUE(Shell("xdotool windowsize " + *mainWindow + " " + size));
        ASSERT_TRUE(WaitFor([&] {
            const std::string shown = Shell("xwininfo -id " + *mainWindow).value_or("");
            return velmora::testing::NumberAfter(shown, "Height:") == height + step * kStepPixels;
        })) << "the window did not take the size " << size;
    }
    ASSERT_TRUE(Focus(*mainWindow));
    ASSERT_TRUE(Keys("alt+f x"));
    EXPECT_EQ(program.WaitForExit(), 0);
    std::istringstream lines(ReadBytes(errors));
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("Gtk-"), std::string::npos) << line;
        EXPECT_EQ(line.find("GLib"), std::string::npos) << line;
        EXPECT_EQ(line.find("CRITICAL"), std::string::npos) << line;
    }
}

// Whether the window shows the loaded set's blue, in a picture the X server takes of it.
bool ShowsALoadedSet(const std::string& window, const std::string& picture) {
    if (!Shell("import -window " + window + " png:" + Quote(picture))) return false;
    const wxImage image(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG);
    if (!image.IsOk()) return false;
    constexpr int kEnoughPixels = 100;
    int blue = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            blue += velmora::Rgb(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == velmora::kLoadedTextBlue;
    return blue >= kEnoughPixels;
}

// A file name is the bytes the system passed, whatever the locale: a name beyond ASCII
// names its file and loads, in UTF-8 under LANG=C as in Latin-1 under a UTF-8 locale,
// and nothing on standard error says it was ignored (a missing file shows only a box).
TEST_F(EndToEndTest, AFileNameBeyondAsciiLoadsWhateverTheLocale) {
    const struct {
        const char* locale;
        std::string name;
    } kCases[] = {
        {"C", "\xc3\x9cn\xc3\xaf c\xc3\xb8\x64\xc3\xa9 \xd1\x81\xd0\xbf\xd1\x83\xd1\x82\xd0\xbd\xd0\xb8\xd0\xba.tle"},
        {"C", "caf\xe9.tle"},
        {"C.UTF-8", "caf\xe9.tle"},
        {"C.UTF-8", "caf\xc3\xa9.tle"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.name);
        const std::string input = m_folder.Write(c.name, velmora::testing::kWorkedExample);
        const std::string errors = m_folder.Path("stderr.txt");
        ::setenv("LANG", c.locale, 1);
        ::setenv("LC_ALL", c.locale, 1);
        Program program({VELMORA_APP_PATH, input}, errors);
        ::unsetenv("LC_ALL");
        ::unsetenv("LANG");
        ASSERT_GT(program.Pid(), 0);
        const auto mainWindow = program.WaitForWindow("^Velmora$");
        ASSERT_TRUE(mainWindow) << "the main window did not show";
        EXPECT_TRUE(WaitFor([&] { return ShowsALoadedSet(*mainWindow, m_folder.Path("window.png")); }))
            << "the set did not load";
        EXPECT_TRUE(program.Windows("^Quen$").empty()) << "a message box: the file was not found";
        ASSERT_TRUE(Focus(*mainWindow));
        ASSERT_TRUE(Keys("alt+f x"));
        EXPECT_EQ(program.WaitForExit(), 0);
        EXPECT_EQ(ReadBytes(errors).find("argument"), std::string::npos) << ReadBytes(errors);
    }
}

// A message naming a long path wraps within a box of sensible width.
TEST_F(EndToEndTest, AMessageWithALongPathWrapsInABoxOfSensibleWidth) {
    std::string missing = m_folder.Root().string();
    for (int level = 0; level < 6; ++level) missing += "/a-folder-with-a-rather-long-name-" + std::to_string(level);
    missing += "/missing.tle";
    Program program({VELMORA_APP_PATH, missing});
    ASSERT_GT(program.Pid(), 0);
    const auto box = program.WaitForWindow("^Quen$");
    ASSERT_TRUE(box) << "no message box";
    constexpr int kSensibleWidth = 640;
    const std::string geometry = Shell("xdotool getwindowgeometry " + *box).value_or("");
    const auto at = geometry.find("Geometry: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    EXPECT_LE(std::atoi(geometry.c_str() + at + 10), kSensibleWidth) << geometry;
    ASSERT_TRUE(Focus(*box));
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(program.WaitForExit());
}

// After a save through the toolkit's dialog, File > Exit ends the process once the
// program's settings are written: the desktop's recent-files list, which the dialog has
// already updated, is not written all over again on the way out (that rewrite, with its
// fsync, held the process for seconds on a busy disk).
TEST_F(EndToEndTest, ExitAfterASaveWritesTheSettingsButNotTheDesktopsRecentFilesAgain) {
    const std::string input = m_folder.Write("iss.tle", velmora::testing::kWorkedExample);
    const std::string saved = m_folder.Path("adjusted.tce");
    const std::filesystem::path recentFiles = m_folder.Path("data") + "/recently-used.xbel";
    ::setenv("XDG_DATA_HOME", m_folder.Path("data").c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    Program program({VELMORA_APP_PATH, input});
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_GT(program.Pid(), 0);
    const auto mainWindow = program.WaitForWindow("^Velmora$");
    ASSERT_TRUE(mainWindow) << "the main window did not show";
    ASSERT_TRUE(AnswerFileDialog(OpenDialogWith(program, *mainWindow, "ctrl+o"), input, false));
    ASSERT_TRUE(AnswerFileDialog(OpenDialogWith(program, *mainWindow, "ctrl+s"), saved, true));
    ASSERT_TRUE(WaitFor([&] { return !ReadBytes(saved).empty(); })) << "nothing was saved";
    // The dialog records the saved file in the desktop's list while the program runs.
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(recentFiles.string()).find("adjusted.tce") != std::string::npos; }));
    // The toolkit may write the list more than once for one save (it batches changes on a
    // timer); only a list that has stopped changing shows what the exit itself writes.
    auto writtenBeforeExit = std::filesystem::last_write_time(recentFiles);
    ASSERT_TRUE(WaitFor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
        const auto latest = std::filesystem::last_write_time(recentFiles);
        const bool settled = latest == writtenBeforeExit;
        writtenBeforeExit = latest;
        return settled;
    })) << "the desktop's recent-files list kept changing";

    ASSERT_TRUE(Focus(*mainWindow));
    ASSERT_TRUE(Keys("alt+f x"));
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_EQ(std::filesystem::last_write_time(recentFiles), writtenBeforeExit);
    EXPECT_NE(ReadBytes(velmora::ui::SettingsFilePath().ToStdString()).find("File1=" + input), std::string::npos)
        << "the settings were not written at exit";
}

}  // namespace
