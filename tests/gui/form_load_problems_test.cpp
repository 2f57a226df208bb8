// Loads that go wrong, through the form's real controls: each says what is wrong, and
// a file that opens but cannot be taken leaves the form and its state as they were.
#include <filesystem>
#include <map>

#include <gmock/gmock.h>

#include "form/clock_reading.h"
#include "form/tle_loading.h"
#include "tests/gui/form_fixture.h"
#include "tests/gui/special_files.h"

using namespace form_testing;
using velmora::FormField;
using velmora::testing::Fifo;
using velmora::testing::kWorkedExample;
using velmora::testing::Socket;

namespace {

TEST_F(FormTest, AFileThatCannotBeTakenAfterAGoodLoadLeavesTheLoadedSetForTheNextCommand) {
    const std::string folder = m_folder.Path("folder.tle");
    std::filesystem::create_directory(folder);
    // One byte past the limit, the smallest size that must be turned down.
    const std::string catalog = Write("catalog.tle", std::string(velmora::kMaxFormFileBytes + 1, 'x'));
    const Fifo fifo(m_folder.Path("fifo.tle"));
    const Socket socket(m_folder.Path("x.tle"));
    const std::pair<const char*, std::string> kCases[] = {{"a folder named like a set", folder},
                                                          {"a file over 1 MiB", catalog},
                                                          {"a name with nothing there", m_folder.Path("gone.tle")},
                                                          {"a FIFO named like a set", fifo.Path()},
                                                          {"a socket named like a set", m_folder.Path("x.tle")}};
    // The clock and its year are globals that outlive this test, so they are set here for the
    // real-time command and cleared again at the end.
    velmora::g_strUtcClock = "124:10:57:46";
    velmora::g_nUtcYear = 8;
    for (const auto& [name, path] : kCases) {
        SCOPED_TRACE(name);
        m_record->messages.clear();
        // Each case starts from a fresh good load, since the previous turn ended with a real-time
        // conversion. The messages are cleared first so that the count below belongs to this case.
        DropOnto(m_view, {Write("iss.tle", kWorkedExample)});
        ASSERT_EQ(m_view->GetState().m_bTleLoaded, 1);

        DropOnto(m_view, {path});
        // Asserted rather than expected, because the next lines read the first message.
        ASSERT_EQ(m_record->messages.size(), 1u);
        EXPECT_THAT(m_record->messages[0].text.ToStdString(), ::testing::HasSubstr(path));
        EXPECT_EQ(m_record->messages[0].style, wxOK | wxICON_ERROR);
        EXPECT_EQ(m_view->GetState().m_strOriginalTle, kWorkedExample);

        // The real-time command pushes first: it shows and converts the loaded set.
        PressButton(form_layout::kRealTimeButtonId);
        EXPECT_EQ(WxToBytes(Text(FormField::OriginalTle)), kWorkedExample);
        // The prefix stops before the last digit of the seconds, so any reading from 40 to 49 is
        // accepted.
        EXPECT_TRUE(Text(FormField::ModifiedEpoch).StartsWith("124:10:57:4")) << Text(FormField::ModifiedEpoch);
        // Still the one message from the failed load: the real-time command must add none of its
        // own.
        EXPECT_EQ(m_record->messages.size(), 1u);
    }
    velmora::g_strUtcClock.clear();
    velmora::g_nUtcYear = 0;
}

TEST_F(FormTest, ALoadThatGoesWrongSaysWhatIsWrong) {
    const std::string loop = m_folder.Path("loop.tle");
    // Each link points at the other, so following either never ends at a file. The first can be
    // made before its target exists, as a symbolic link does not need one.
    std::filesystem::create_symlink(m_folder.Path("other.tle"), loop);
    std::filesystem::create_symlink(loop, m_folder.Path("other.tle"));
    const std::string noTitle = velmora::testing::Line1("08", "123.45678901") + "\r\n" +
                                velmora::testing::Line2("247.4627") + "\r\n";
    std::string zeroInLine1 = kWorkedExample;
    zeroInLine1[kWorkedExample.find("08123") + 12] = '\0';  // line 1, column 31
    const std::pair<std::string, const char*> kCases[] = {
        {loop, "Could not open"},                          // there, but it will not open
        {Write("untitled.tle", noTitle), "no title line"},  // line 1 and line 2 only
        {Write("zero.tle", zeroInLine1), "a zero byte at line 1, column 31"},
        {Write("blank.tle", "\r\n" + kWorkedExample), "title line is blank"},
    };
    // No good load comes before these cases; what counts here is that each file brings exactly one
    // error message with its own reason.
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

namespace {

// After a load adjusted by two hours, a second file that is refused or cannot be read:
// what the form and its state hold afterwards, and what Save then writes.
TEST_F(FormTest, AFileThatIsNotTakenLeavesNothingASaveCouldMistakeForItsResult) {
    const std::string folder = m_folder.Path("folder.tle");
    std::filesystem::create_directory(folder);
    const Fifo fifo(m_folder.Path("fifo.tle"));
    const struct {
        const char* name;
        std::string path;
        bool refused;  // refused by its name: the form is cleared; else it stays, with a message
        const char* says;
    } kCases[] = {
        {"a refused name", Write("iss.txt", kWorkedExample), true, ""},
        {"a folder named like a set", folder, false, "folder"},
        {"a file over 1 MiB", Write("catalog.tle", std::string(velmora::kMaxFormFileBytes + 1, 'x')), false, "1 MiB"},
        {"a name with nothing there", m_folder.Path("gone.tle"), false, "No such file"},
        {"a FIFO named like a set", fifo.Path(), false, "named pipe"},
    };
    // The fields a conversion fills in. They are recorded before the second file is opened, then
    // checked for being empty or unchanged.
    const FormField kResultFields[] = {FormField::ModifiedTle, FormField::OriginalEpoch, FormField::ModifiedEpoch};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_record->messages.clear();
        // The recorder gives this same answer to open and save requests alike, so it must be set
        // anew before each command that asks for a path.
        m_record->answer = Write("iss.tle", kWorkedExample);
        ASSERT_TRUE(RunCommand(wxID_OPEN));
        // ChangeValue sends no text event, so the hours are put to use by the button press that
        // follows.
        Type(FormField::Hours, "2");
        PressButton(form_layout::kConvertButtonId);
        const std::string twoHoursLater = WxToBytes(Text(FormField::ModifiedTle));
        // Two hours are 0.08333333 of a day, which takes the epoch 08123.45678902 to
        // 08123.54012235. If that were missing here, not finding it in the saved file later would
        // prove nothing.
        ASSERT_NE(twoHoursLater.find("08123.54012235"), std::string::npos) << twoHoursLater;
        std::map<FormField, wxString> before;
        for (const FormField field : kResultFields) before[field] = Text(field);

        m_record->answer = c.path;
        ASSERT_TRUE(RunCommand(wxID_OPEN));
        const velmora::ConversionState& state = m_view->GetState();
        if (c.refused) {
            // A refused name is reported in the original set's field instead of a message box.
            EXPECT_TRUE(m_record->messages.empty());
            EXPECT_EQ(Text(FormField::OriginalTle), velmora::kNotRecognizedMessage);
            for (const FormField field : kResultFields) EXPECT_EQ(Text(field), "") << static_cast<int>(field);
            EXPECT_EQ(state.m_strModifiedTle, "");
            EXPECT_EQ(state.m_strOriginalEpoch, "");
            EXPECT_EQ(state.m_strModifiedEpoch, "");
            // The two hours' 0.08333333 in green would say a change was applied to this file.
            EXPECT_EQ(Text(FormField::UserDelta), "0");
            EXPECT_EQ(Edit(FormField::UserDelta)->GetBackgroundColor(), velmora::kInactiveGrey);
            EXPECT_EQ(Edit(FormField::UserDelta)->GetTextColor(), velmora::kInactiveTextGrey);
        } else {
            ASSERT_EQ(m_record->messages.size(), 1u);
            EXPECT_THAT(m_record->messages[0].text.ToStdString(), ::testing::HasSubstr(c.path));
            EXPECT_THAT(m_record->messages[0].text.ToStdString(), ::testing::HasSubstr(c.says));
            EXPECT_EQ(WxToBytes(Text(FormField::OriginalTle)), kWorkedExample);
            // Compared with the texts recorded before the second open, so a field that was cleared
            // or recomputed differently shows up.
            for (const FormField field : kResultFields) EXPECT_EQ(Text(field), before[field]) << static_cast<int>(field);
            EXPECT_EQ(state.m_strModifiedTle, twoHoursLater);
        }

        // Hours 3 and the button: a refused file gives nothing to adjust.
        Type(FormField::Hours, "3");
        // The conversion starts from the original set, not from the adjusted one: 08123.45678902
        // plus 0.125 day is 08123.58178902, while adding to the two-hour result would give
        // 08123.66512235.
        PressButton(form_layout::kConvertButtonId);
        if (c.refused) {
            EXPECT_EQ(Text(FormField::ModifiedTle), "");
        }

        const std::string saved = m_folder.Path("saved.tce");
        m_record->answer = saved;
        ASSERT_TRUE(RunCommand(wxID_SAVE));
        const std::string written = velmora::testing::ReadBytes(saved);
        // Holds in both branches: a refused file leaves nothing to save, and in the other cases
        // the three-hour result has replaced the two-hour one.
        EXPECT_EQ(written.find("08123.54012235"), std::string::npos) << "the two-hour set of the earlier file was saved";
        if (c.refused) {
            EXPECT_EQ(written, "");
        } else {
            EXPECT_NE(written.find("08123.58178902"), std::string::npos) << written;  // three hours
        }
        // One form serves all the cases, so the hours go back to 0 before the next case loads its
        // set.
        Type(FormField::Hours, "0");
    }
}

}  // namespace
