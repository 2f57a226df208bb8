// The real message boxes and file dialogs, as the X server shows them: their titles
// and their icons. Each is found among this program's windows while it is up, pictured
// and closed with a key, as a user would.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>

#include "form/file_dialogs.h"
#include "tests/gui/event_pump.h"
#include "tests/gui/x_tools.h"
#include "ui/form_dialogs.h"

namespace {

using velmora::testing::PumpUntil;
using velmora::testing::Shell;

// A window of this program, and what it showed.
struct ShownDialog {
    std::string title;
    wxImage picture;
};

// The program's visible windows that have a title (the toolkit keeps untitled helper
// windows of its own).
std::vector<std::string> VisibleWindows() {
    std::vector<std::string> ids;
    const auto found = Shell("xdotool search --onlyvisible --pid " + std::to_string(::getpid()) + " --name '.+'");
    std::istringstream lines(found.value_or(""));
    for (std::string id; std::getline(lines, id);)
        if (!id.empty()) ids.push_back(id);
    return ids;
}

wxImage Picture(const std::string& window) {
    const std::string path = (std::filesystem::temp_directory_path() / ("velmora-dialog-" + std::to_string(::getpid()) + ".png")).string();
    wxImage picture;
    if (Shell("import -window " + window + " png:" + path)) picture.LoadFile(path, wxBITMAP_TYPE_PNG);
    std::remove(path.c_str());
    return picture;
}

// Runs `show`, which puts up a modal dialog, and meanwhile waits for a window that was
// not there before; pictures it until `drawn` holds of the picture (or the time is up)
// and closes it with `closeKey`.
std::optional<ShownDialog> WhileShown(const std::function<void()>& show, const std::string& closeKey,
                                      const std::function<bool(const wxImage&)>& drawn) {
    const std::vector<std::string> before = VisibleWindows();
    std::optional<ShownDialog> shown;
    std::string dialog;
    wxTimer poll;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const bool late = std::chrono::steady_clock::now() > deadline;
        if (dialog.empty()) {
            for (const std::string& id : VisibleWindows())
                if (std::find(before.begin(), before.end(), id) == before.end()) dialog = id;
        }
        if (!dialog.empty()) {
            ShownDialog result;
            result.title = Shell("xdotool getwindowname " + dialog).value_or("");
            if (!result.title.empty() && result.title.back() == '\n') result.title.pop_back();
            result.picture = Picture(dialog);
            shown = result;
            if (!late && !drawn(result.picture)) return;
        } else if (!late) {
            return;
        }
        poll.Stop();
        if (!dialog.empty()) Shell("xdotool windowfocus --sync " + dialog);
        Shell("xdotool key " + closeKey);
    });
    poll.Start(100);
    show();
    poll.Stop();
    return shown;
}

// How many pixels of the picture are of a colour: strong red ("stop") or strong yellow
// ("warning"). Text, frames and buttons of a dialog are shades of grey.
struct IconColours {
    int red = 0;
    int yellow = 0;
};
IconColours CountIconColours(const wxImage& picture) {
    IconColours count;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const int r = picture.GetRed(x, y), g = picture.GetGreen(x, y), b = picture.GetBlue(x, y);
            if (r > 160 && g < 100 && b < 100) ++count.red;
            if (r > 180 && g > 130 && b < 90) ++count.yellow;
        }
    }
    return count;
}

constexpr char kOwnerTitle[] = "Owner of the dialogs";

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, kOwnerTitle, wxPoint(40, 30), wxSize(400, 300));
        m_frame->Show();
        // Known to the X server as shown, so that it is not taken for the dialog.
        PumpUntil([] { return OwnerShown(); });
    }
    void TearDown() override {
        m_frame->Destroy();
        PumpUntil([] { return !OwnerShown(); });
    }
    static bool OwnerShown() {
        const std::string search =
            "xdotool search --onlyvisible --pid " + std::to_string(::getpid()) + " --name '^" + kOwnerTitle + "$'";
        return !Shell(search).value_or("").empty();
    }

    CDesktopDialogs m_dialogs;
    wxFrame* m_frame = nullptr;
};

// An icon covers a few hundred pixels of its colour; a stray pixel or two is no icon.
constexpr int kIconPixels = 100;

TEST_F(DialogsTest, MessageBoxesCarryTheCaptionAndTheIconOfTheirKind) {
    const struct {
        const char* name;
        long style;
        bool stop;  // a stop icon; otherwise a warning
    } kCases[] = {
        {"a field without a number", wxOK | wxICON_WARNING, false},
        {"a failed conversion", wxOK | wxICON_ERROR, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto anIcon = [](const wxImage& picture) {
            const IconColours colours = CountIconColours(picture);
            return std::max(colours.red, colours.yellow) >= kIconPixels;
        };
        const auto shown = WhileShown([&] { m_dialogs.ShowMessage(m_frame, "Please enter an integer.", c.style); },
                                      "Return", anIcon);
        ASSERT_TRUE(shown) << "no message box showed";
        EXPECT_EQ(shown->title, kMessageCaption);
        ASSERT_TRUE(shown->picture.IsOk());
        const IconColours colours = CountIconColours(shown->picture);
        const int wanted = c.stop ? colours.red : colours.yellow;
        const int other = c.stop ? colours.yellow : colours.red;
        EXPECT_GE(wanted, kIconPixels) << "red " << colours.red << ", yellow " << colours.yellow;
        EXPECT_LT(other, kIconPixels) << "red " << colours.red << ", yellow " << colours.yellow;
    }
}

TEST_F(DialogsTest, TheFileDialogsAreTitledOpenAndSaveAs) {
    const struct {
        bool save;
        const char* title;
    } kCases[] = {{false, "Open"}, {true, "Save As"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        std::optional<std::string> answer = "not asked";
        const velmora::FileDialogRequest request{c.save ? velmora::kSaveFilter : velmora::kOpenFilter,
                                                 velmora::kElementSetExtension, c.save};
        const auto titled = [](const wxImage&) { return true; };
        const auto shown = WhileShown([&] { answer = m_dialogs.AskPath(m_frame, request, c.save); }, "Escape", titled);
        ASSERT_TRUE(shown) << "no file dialog showed";
        EXPECT_EQ(shown->title, c.title);
        EXPECT_EQ(answer, std::nullopt) << "Escape cancels";
    }
}

}  // namespace
