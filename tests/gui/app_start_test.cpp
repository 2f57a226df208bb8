// Start-up: the command line, a file named on it, and the settings read at start and
// written at exit.

#include <unistd.h>

#include <wx/fileconf.h>

#include <gmock/gmock.h>

#include "form/tle_loading.h"
#include "tests/gui/app_fixture.h"
#include "tests/gui/special_files.h"
#include "tests/tle_fixtures.h"
#include "ui/color_edit.h"
#include "ui/form_text.h"
#include "ui/settings.h"

namespace {

using velmora::testing::AppFixture;
using velmora::testing::ReadBytes;

// Checks what the application does between launch and exit: how it splits its arguments, how it
// treats a file named there, and what it keeps in its settings file. The fixture does not start
// the application itself, so a test can first write settings or files and then choose the
// arguments. Refused files are tested through InitInstance, which must return false, the others
// through Start. Settings are written by ExitInstance, so the tests that check the written file
// call it before they read.
struct CommandLineCase {
    const char* name;
    std::vector<wxString> arguments;
    std::optional<wxString> fileName;
    std::vector<wxString> switches;
};

TEST(CommandLine, TakesTheFirstNonSwitchAsTheFileName) {
    const CommandLineCase cases[] = {
        {"nothing", {}, std::nullopt, {}},
        {"an absolute path is a file, not a switch", {"/data/sat.tle"}, wxString("/data/sat.tle"), {}},
        {"a relative path", {"sat.tce"}, wxString("sat.tce"), {}},
        {"switches before and after", {"-p", "sat.tle", "-dde"}, wxString("sat.tle"), {"p", "dde"}},
        {"only the first name counts", {"a.tle", "b.tle"}, wxString("a.tle"), {}},
        {"a lone dash is a switch", {"-"}, std::nullopt, {""}},
    };
    for (const CommandLineCase& test : cases) {
        SCOPED_TRACE(test.name);
        const CCommandLineInfo info = ParseCommandLine(test.arguments);
        EXPECT_EQ(info.fileName, test.fileName);
        EXPECT_EQ(info.switches, test.switches);
    }
}

class StartTest : public AppFixture {
protected:
    std::string SettingsText() const { return ReadBytes(velmora::ui::SettingsFilePath().ToStdString()); }
    // The settings folder need not exist yet, and an output stream does not create folders, so
    // they are made first. Call this before the start, which is when the settings are read.
    void WriteSettings(const std::string& text) {
        const std::string path = velmora::ui::SettingsFilePath().ToStdString();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }
};

TEST_F(StartTest, AMissingFileIsNamedWithItsFullPathAndNoWindowOpens) {
    const std::vector<std::pair<wxString, std::string>> cases = {
        {m_folder.Path("missing.tle"), m_folder.Path("missing.tle")},
        // A relative name is completed against the current folder.
        {"no-such-file.tle", std::filesystem::current_path().string() + "/no-such-file.tle"},
    };
    for (const auto& [argument, fullPath] : cases) {
        SCOPED_TRACE(fullPath);
        // The log collects over the whole test; cleared here, the count of one below applies to
        // this case alone.
        m_log->messages.clear();
        EXPECT_FALSE(m_app->InitInstance({argument}));
        ASSERT_EQ(m_log->messages.size(), 1u);
        EXPECT_EQ(m_log->messages[0].first, fullPath + " was not found.");
        // The style is a set of flags, so the icon is tested as a bit and the buttons may vary.
        EXPECT_TRUE(m_log->messages[0].second & wxICON_WARNING);
        EXPECT_EQ(Frame(), nullptr);
        EXPECT_TRUE(wxTopLevelWindows.empty());
    }
}

TEST_F(StartTest, AFolderOnTheCommandLineIsRefusedWithAMessage) {
    EXPECT_FALSE(m_app->InitInstance({wxString(m_folder.Root().string())}));
    ASSERT_EQ(m_log->messages.size(), 1u);
    EXPECT_EQ(m_log->messages[0].first, m_folder.Root().string() + " is a folder; name an element-set file instead.");
}

// Refused at once, not waited on until some process writes to it.
TEST_F(StartTest, AFifoOnTheCommandLineIsRefusedWithAMessage) {
    // Opening a named pipe for reading normally blocks until a writer appears, and this one has
    // none. The refusal therefore has to come from the file's type, before any such open.
    const velmora::testing::Fifo fifo(m_folder.Path("fifo.tle"));
    EXPECT_FALSE(m_app->InitInstance({wxString::FromUTF8(fifo.Path())}));
    ASSERT_EQ(m_log->messages.size(), 1u);
    EXPECT_EQ(m_log->messages[0].first,
              fifo.Path() + " could not be opened: it is a named pipe (FIFO), not a regular file.");
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

// A file named on the command line is loaded as a drop of it would be, once the window
// shows: the name test, the load and the conversion, with their messages.
TEST_F(StartTest, AnExistingFileIsLoadedAsADropAndGoesIntoTheRecentList) {
    const std::string set = velmora::testing::kWorkedExample;
    // The three outcomes: a set that loads, a name refused with a text in the field and no message
    // box, and a file one byte over the limit, which leaves the field empty and shows a message.
    const struct {
        const char* name;
        std::string path;
        wxString field;       // what the element-set field shows
        const char* message;  // part of the one message shown, or nothing
        bool loads;
    } kCases[] = {
        {"an element set", m_folder.Write("sat.tle", set), BytesToWx(set), nullptr, true},
        {"a refused name", m_folder.Write("notes.txt", set), "Not a recognized TLE File", nullptr, false},
        {"a catalog over the form's limit",
         m_folder.Write("catalog.tle", std::string(velmora::kMaxFormFileBytes + 1, 'x')), "", "velmora-cli", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A window left from the previous case must be gone before the next start. Destroy only
        // schedules the deletion, hence the wait.
        if (Frame() != nullptr) {
            Frame()->Destroy();
            ASSERT_TRUE(velmora::testing::PumpUntil([this] { return Frame() == nullptr; }));
        }
        m_log->messages.clear();
        ASSERT_TRUE(Start({wxString(c.path)}));
        EXPECT_TRUE(Frame()->IsShown());
        // The path becomes the document's and heads the recent list in all three cases, also when
        // the form then refuses the content.
        EXPECT_EQ(m_app->GetDocument().GetPathName(), c.path);
        ASSERT_FALSE(m_app->GetRecentFiles().GetFiles().empty());
        EXPECT_EQ(m_app->GetRecentFiles().GetFiles().front(), c.path);

        CColorEdit* field = View()->GetEdit(velmora::FormField::OriginalTle);
        // The field alone is not enough to wait for: in the catalog case it is expected to be
        // empty, which it may be before the file has been looked at. The message has to be there
        // too.
        const auto settled = [&] {
            return field->GetValue() == c.field && m_log->messages.empty() == (c.message == nullptr);
        };
        EXPECT_TRUE(velmora::testing::PumpUntil(settled)) << field->GetValue().Left(40);
        if (c.message) {
            ASSERT_EQ(m_log->messages.size(), 1u);
            EXPECT_THAT(m_log->messages[0].first.ToStdString(), ::testing::HasSubstr(c.message));
        } else {
            EXPECT_TRUE(m_log->messages.empty());
        }
        EXPECT_EQ(View()->GetState().m_bTleLoaded, c.loads ? 1 : 0);
        // Loading from the command line converts as well, so the adjusted field is filled exactly
        // when the set loads.
        EXPECT_EQ(View()->GetEdit(velmora::FormField::ModifiedTle)->GetValue().empty(), !c.loads);
    }
}

TEST_F(StartTest, SettingsAreReadAtStartAndWrittenBackAtExitNewestFirst) {
    // Four old names and one new file: the new one becomes File1 and the others move down, so
    // one.tle is File2 and three.tle is File4.
    WriteSettings(
        "[Recent File List]\nFile1=/old/one.tle\nFile2=/old/two.tle\nFile3=/old/three.tle\nFile4=/old/four.tle\n"
        "[Settings]\nPreviewPages=3\n");
    const std::string path = m_folder.Write("new.tce", velmora::testing::kWorkedExample);
    ASSERT_TRUE(Start({wxString(path)}));
    EXPECT_EQ(m_app->GetPreviewPages(), 3);
    // Writes the settings; the file is read back only after this.
    m_app->ExitInstance();

    // Opened by its path as the local file with no global one, so the values can come from nowhere
    // but the file just written.
    wxFileConfig written(wxEmptyString, wxEmptyString, velmora::ui::SettingsFilePath(), wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(written.Read("/Recent File List/File1", ""), path);
    EXPECT_EQ(written.Read("/Recent File List/File2", ""), "/old/one.tle");
    EXPECT_EQ(written.Read("/Recent File List/File4", ""), "/old/three.tle");
    EXPECT_EQ(written.ReadLong("/Settings/PreviewPages", 0), 3);
    // The value names keep their capital letter, as other tools reading the list expect.
    EXPECT_NE(SettingsText().find("File1="), std::string::npos);
}

TEST_F(StartTest, AStartWithoutAFileWritesNoEmptyNamesAndNoZeroPreviewPages) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_app->GetDocument().GetPathName().empty());
    m_app->ExitInstance();
    const std::string text = SettingsText();
    // The search also matches the group name "Recent File List", so not even an empty group may be
    // left in the file.
    EXPECT_EQ(text.find("File"), std::string::npos) << text;
    EXPECT_EQ(text.find("PreviewPages"), std::string::npos) << text;
}

TEST_F(StartTest, SettingsLiveInTheVelmoraFolderOfTheUsersConfigFolder) {
    EXPECT_EQ(velmora::ui::SettingsFilePath(), m_folder.Path("config") + "/velmora/velmora.conf");
    // Without XDG_CONFIG_HOME the folder is ~/.config.
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Building a string from a null pointer is undefined, so the test stops here if HOME is not
    // set.
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(velmora::ui::SettingsFilePath(), std::string(home) + "/.config/velmora/velmora.conf");
}

TEST_F(StartTest, SettingsOfAnEarlierVersionAreReadOnceAndWrittenToTheNewPlace) {
    const std::string earlier = velmora::ui::EarlierSettingsFilePath().ToStdString();
    EXPECT_EQ(earlier, m_folder.Path("config") + "/Local AppWizard-Generated Applications/Quen.conf");
    std::filesystem::create_directories(std::filesystem::path(earlier).parent_path());
    std::ofstream(earlier) << "[Recent File List]\nFile1=/old/one.tle\n[Settings]\nPreviewPages=2\n";

    // With no settings file in the new place, the start falls back to the earlier one; the exit
    // below then writes the values to the new place.
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->GetRecentFiles().GetFiles(), std::vector<wxString>{"/old/one.tle"});
    EXPECT_EQ(m_app->GetPreviewPages(), 2);
    m_app->ExitInstance();
    EXPECT_NE(SettingsText().find("File1=/old/one.tle"), std::string::npos) << SettingsText();
    // The earlier file is left as it was.
    EXPECT_NE(ReadBytes(earlier).find("File1=/old/one.tle"), std::string::npos);
}

TEST_F(StartTest, SettingsOfAnEarlierVersionAreIgnoredOnceTheNewFileExists) {
    const std::string earlier = velmora::ui::EarlierSettingsFilePath().ToStdString();
    std::filesystem::create_directories(std::filesystem::path(earlier).parent_path());
    std::ofstream(earlier) << "[Recent File List]\nFile1=/old/one.tle\n";
    WriteSettings("[Recent File List]\nFile1=/new/one.tle\n");
    ASSERT_TRUE(Start());
    // The two files name different paths, and the list must hold the new one alone: the earlier
    // file is neither preferred nor merged in.
    EXPECT_EQ(m_app->GetRecentFiles().GetFiles(), std::vector<wxString>{"/new/one.tle"});
}

}  // namespace
