// Start-up: the command line, a file named on it, and the settings read at start and
// written at exit.

#include <unistd.h>

#include <wx/fileconf.h>

#include "tests/gui/app_fixture.h"
#include "tests/tle_fixtures.h"
#include "ui/color_edit.h"

namespace {

using velmora::testing::AppFixture;
using velmora::testing::ReadBytes;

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
    std::string SettingsText() const { return ReadBytes(CQuenApp::SettingsFilePath().ToStdString()); }
    void WriteSettings(const std::string& text) {
        const std::string path = CQuenApp::SettingsFilePath().ToStdString();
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
        m_log->messages.clear();
        EXPECT_FALSE(m_app->InitInstance({argument}));
        ASSERT_EQ(m_log->messages.size(), 1u);
        EXPECT_EQ(m_log->messages[0].first, fullPath + " was not found.");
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

TEST_F(StartTest, AnExistingFileIsOpenedButNotLoadedAndGoesIntoTheRecentList) {
    const std::string path = m_folder.Write("sat.tle", velmora::testing::kWorkedExample);
    ASSERT_TRUE(Start({wxString(path)}));
    EXPECT_TRUE(m_log->messages.empty());
    EXPECT_EQ(m_app->GetDocument().GetPathName(), path);
    EXPECT_EQ(View()->m_editOriginalTle->GetValue(), "");
    EXPECT_EQ(View()->m_bTleLoaded, 0);
    ASSERT_FALSE(m_app->GetRecentFiles().GetFiles().empty());
    EXPECT_EQ(m_app->GetRecentFiles().GetFiles().front(), path);
    EXPECT_TRUE(Frame()->IsShown());
}

TEST_F(StartTest, SettingsAreReadAtStartAndWrittenBackAtExitNewestFirst) {
    WriteSettings(
        "[Recent File List]\nFile1=/old/one.tle\nFile2=/old/two.tle\nFile3=/old/three.tle\nFile4=/old/four.tle\n"
        "[Settings]\nPreviewPages=3\n");
    const std::string path = m_folder.Write("new.tce", velmora::testing::kWorkedExample);
    ASSERT_TRUE(Start({wxString(path)}));
    EXPECT_EQ(m_app->GetPreviewPages(), 3);
    m_app->ExitInstance();

    wxFileConfig written(wxEmptyString, wxEmptyString, CQuenApp::SettingsFilePath(), wxEmptyString,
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
    EXPECT_EQ(text.find("File"), std::string::npos) << text;
    EXPECT_EQ(text.find("PreviewPages"), std::string::npos) << text;
}

TEST_F(StartTest, SettingsLiveInTheVelmoraFolderOfTheUsersConfigFolder) {
    EXPECT_EQ(CQuenApp::SettingsFilePath(), m_folder.Path("config") + "/velmora/velmora.conf");
    // Without XDG_CONFIG_HOME the folder is ~/.config.
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(CQuenApp::SettingsFilePath(), std::string(home) + "/.config/velmora/velmora.conf");
}

TEST_F(StartTest, SettingsOfAnEarlierVersionAreReadOnceAndWrittenToTheNewPlace) {
    const std::string earlier = CQuenApp::EarlierSettingsFilePath().ToStdString();
    EXPECT_EQ(earlier, m_folder.Path("config") + "/Local AppWizard-Generated Applications/Quen.conf");
    std::filesystem::create_directories(std::filesystem::path(earlier).parent_path());
    std::ofstream(earlier) << "[Recent File List]\nFile1=/old/one.tle\n[Settings]\nPreviewPages=2\n";

    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->GetRecentFiles().GetFiles(), std::vector<wxString>{"/old/one.tle"});
    EXPECT_EQ(m_app->GetPreviewPages(), 2);
    m_app->ExitInstance();
    EXPECT_NE(SettingsText().find("File1=/old/one.tle"), std::string::npos) << SettingsText();
    // The earlier file is left as it was.
    EXPECT_NE(ReadBytes(earlier).find("File1=/old/one.tle"), std::string::npos);
}

TEST_F(StartTest, SettingsOfAnEarlierVersionAreIgnoredOnceTheNewFileExists) {
    const std::string earlier = CQuenApp::EarlierSettingsFilePath().ToStdString();
    std::filesystem::create_directories(std::filesystem::path(earlier).parent_path());
    std::ofstream(earlier) << "[Recent File List]\nFile1=/old/one.tle\n";
    WriteSettings("[Recent File List]\nFile1=/new/one.tle\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->GetRecentFiles().GetFiles(), std::vector<wxString>{"/new/one.tle"});
}

}  // namespace
