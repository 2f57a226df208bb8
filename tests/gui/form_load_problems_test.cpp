// Loads that go wrong, through the form's real controls: each says what is wrong, and
// a file that opens but cannot be taken leaves the form and its state as they were.
#include <filesystem>

#include <gmock/gmock.h>

#include "form/clock_reading.h"
#include "form/tle_loading.h"
#include "tests/gui/form_fixture.h"

using namespace form_testing;
using velmora::FormField;
using velmora::testing::kWorkedExample;

namespace {

TEST_F(FormTest, AFileThatCannotBeTakenAfterAGoodLoadLeavesTheLoadedSetForTheNextCommand) {
    const std::string folder = m_folder.Path("folder.tle");
    std::filesystem::create_directory(folder);
    const std::string catalog = Write("catalog.tle", std::string(velmora::kMaxFormFileBytes + 1, 'x'));
    const std::pair<const char*, std::string> kCases[] = {{"a folder named like a set", folder},
                                                          {"a file over 1 MiB", catalog}};
    velmora::g_strUtcClock = "124:10:57:46";
    velmora::g_nUtcYear = 8;
    for (const auto& [name, path] : kCases) {
        SCOPED_TRACE(name);
        m_record->messages.clear();
        DropOnto(m_view, {Write("iss.tle", kWorkedExample)});
        ASSERT_EQ(m_view->GetState().m_bTleLoaded, 1);

        DropOnto(m_view, {path});
        ASSERT_EQ(m_record->messages.size(), 1u);
        EXPECT_THAT(m_record->messages[0].text.ToStdString(), ::testing::HasSubstr(path));
        EXPECT_EQ(m_record->messages[0].style, wxOK | wxICON_ERROR);
        EXPECT_EQ(m_view->GetState().m_strOriginalTle, kWorkedExample);

        // The real-time command pushes first: it shows and converts the loaded set.
        PressButton(form_layout::kRealTimeButtonId);
        EXPECT_EQ(WxToBytes(Text(FormField::OriginalTle)), kWorkedExample);
        EXPECT_TRUE(Text(FormField::ModifiedEpoch).StartsWith("124:10:57:4")) << Text(FormField::ModifiedEpoch);
        EXPECT_EQ(m_record->messages.size(), 1u);
    }
    velmora::g_strUtcClock.clear();
    velmora::g_nUtcYear = 0;
}

TEST_F(FormTest, ALoadThatGoesWrongSaysWhatIsWrong) {
    const std::string loop = m_folder.Path("loop.tle");
    std::filesystem::create_symlink(m_folder.Path("other.tle"), loop);
    std::filesystem::create_symlink(loop, m_folder.Path("other.tle"));
    const std::string noTitle = velmora::testing::Line1("08", "123.45678901") + "\r\n" +
                                velmora::testing::Line2("247.4627") + "\r\n";
    const std::pair<std::string, const char*> kCases[] = {
        {loop, "Could not open"},                          // there, but it will not open
        {Write("untitled.tle", noTitle), "no title line"},  // line 1 and line 2 only
    };
    for (const auto& [path, says] : kCases) {
        SCOPED_TRACE(path);
        m_record->messages.clear();
        DropOnto(m_view, {path});
        ASSERT_EQ(m_record->messages.size(), 1u);
        EXPECT_THAT(m_record->messages[0].text.ToStdString(), ::testing::HasSubstr(says));
        EXPECT_EQ(m_record->messages[0].style, wxOK | wxICON_ERROR);
    }
}

}  // namespace
