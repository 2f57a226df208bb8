// The main window: title, menus, the order in which commands are offered, the
// application's commands and the keys, pressed for real through the X server.

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "form/colors.h"
#include "tests/gui/app_fixture.h"
#include "tests/tle_fixtures.h"
#include "ui/app_ids.h"
#include "ui/color_edit.h"
#include "ui/form_layout.h"
#include "ui/form_notices.h"
#include "ui/notice_line.h"

namespace {

using velmora::testing::AppFixture;
using velmora::testing::FocusWindow;
using velmora::testing::PressKey;
using velmora::testing::PumpUntil;

// Starts the whole application for each test and checks the main window from outside: its title,
// menus, status line, command routing and keys. Commands are sent straight into the event system
// and their effects checked at once, while KeyTest sends real key presses that arrive later and so
// need pumping. The shared log both steers and records: a test puts the path a file dialog should
// answer there, and reads back the dialogs, messages and counts. Most tests load the worked
// example first, convert it, and then look at the form's fields.
class FrameTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        // Writing the file loads nothing. A test can write other content and point m_input to it
        // before it calls Load.
        m_input = m_folder.Write("iss.tle", velmora::testing::kWorkedExample);
    }

    // The answer for the file dialog has to be in the log before the command runs, because the
    // command asks for it straight away. ASSERT_EQ needs a void function and on failure ends Load,
    // not the test that called it.
    void Load() {
        m_log->pathToAnswer = m_input;
        RunCommand(wxID_OPEN);
        ASSERT_EQ(View()->GetState().m_bTleLoaded, 1);
    }
    // Sends the button's event directly, so it needs neither focus nor pointer, and the
    // conversion's results can be read as soon as it returns.
    void PressConvert() {
        wxWindow* button = View()->FindWindow(form_layout::kConvertButtonId);
        wxCommandEvent click(wxEVT_BUTTON, form_layout::kConvertButtonId);
        click.SetEventObject(button);
        button->HandleWindowEvent(click);
    }
    // True when both fields are grey, so a test that asserts the opposite is satisfied once either
    // of them has another colour.
    bool DeltaFieldsAreGrey() const {
        return View()->GetEdit(velmora::FormField::UserDelta)->GetBackgroundColor() == velmora::kInactiveGrey &&
               View()->GetEdit(velmora::FormField::RealTimeDelta)->GetBackgroundColor() == velmora::kInactiveGrey;
    }

    std::string m_input;
};

TEST_F(FrameTest, TitleStaysVelmoraThroughLoadConvertAndSave) {
    EXPECT_EQ(Frame()->GetTitle(), "Velmora");
    Load();
    EXPECT_EQ(Frame()->GetTitle(), "Velmora");
    View()->GetEdit(velmora::FormField::Hours)->SetValue("5");
    PressConvert();
    EXPECT_EQ(Frame()->GetTitle(), "Velmora");
    m_log->pathToAnswer = m_folder.Path("out.tce");
    RunCommand(wxID_SAVE);
    // Proves that the save really wrote something; without it the title check below could pass
    // after a save that did nothing.
    EXPECT_FALSE(velmora::testing::ReadBytes(m_folder.Path("out.tce")).empty());
    EXPECT_EQ(Frame()->GetTitle(), "Velmora");
}

// One menu item with the title of its menu, so that all menus can be compared as one flat list.
struct MenuEntry {
    const char* menu;
    const char* label;  // empty for a separator
    int id;
};

TEST_F(FrameTest, HasExactlyTheListedMenusAClockBarAndAStatusLine) {
    const std::vector<MenuEntry> expected = {
        {"&File", "&Open TLE\tCtrl+O", wxID_OPEN},
        {"&File", "&Save Adjusted TLE\tCtrl+S", wxID_SAVE},
        {"&File", "Save Adjusted TLE &As...", wxID_SAVEAS},
        {"&File", "", wxID_SEPARATOR},
        {"&File", "E&xit", wxID_EXIT},
        {"&About", "About Velmora", wxID_ABOUT},
    };
    // Tuples bring their own comparison and MenuEntry has none, so both lists are turned into
    // tuples. Comparing them whole makes a missing, extra, renamed or moved item fail.
    std::vector<std::tuple<std::string, std::string, int>> actual;
    const wxMenuBar* bar = Frame()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (size_t index = 0; index < bar->GetMenuCount(); ++index) {
        for (const wxMenuItem* item : bar->GetMenu(index)->GetMenuItems()) {
            // Labels are read with their ampersands and the key after the tab, so a changed
            // mnemonic or shortcut fails as well. Separators get a fixed empty label and id to
            // match their row in the table.
            actual.emplace_back(bar->GetMenuLabel(index).ToStdString(),
                                item->IsSeparator() ? "" : item->GetItemLabel().ToStdString(),
                                item->IsSeparator() ? wxID_SEPARATOR : item->GetId());
        }
    }
    std::vector<std::tuple<std::string, std::string, int>> wanted;
    for (const MenuEntry& entry : expected) wanted.emplace_back(entry.menu, entry.label, entry.id);
    EXPECT_EQ(actual, wanted);
    EXPECT_EQ(Frame()->GetToolBar(), &Frame()->GetClockBar());
    // The bar lies along the top, above the form; the status line below it (a window
    // manager places the window after it shows).
    ASSERT_NE(Frame()->GetStatusBar(), nullptr);
    // GetBottom gives the last pixel row inside a rectangle, so a bar that ends directly above the
    // form still satisfies the comparison.
    EXPECT_TRUE(velmora::testing::PumpUntil([this] {
        return Frame()->GetClockBar().GetScreenRect().GetBottom() <= View()->GetScreenPosition().y &&
               Frame()->GetStatusBar()->GetScreenPosition().y >= View()->GetScreenRect().GetBottom();
    }));
}

TEST_F(FrameTest, TheStatusLineSaysWhatTheFormNotesAndMenusDoNotWriteOverIt) {
    // The worked example without its name line. Put under the name SECOND it makes a second set,
    // so the file holds two and the form has something to note.
    const std::string lines = velmora::testing::kWorkedExample.substr(velmora::testing::kWorkedExample.find('\n') + 1);
    m_input = m_folder.Write("sats.tle", velmora::testing::kWorkedExample + "SECOND\r\n" + lines);
    Load();
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(), kSeveralSetsNotice);
    EXPECT_TRUE(m_log->messages.empty());
    // Opening a menu shows no help text in the line.
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, Frame()->GetMenuBar()->GetMenu(0));
    Frame()->HandleWindowEvent(open);
    // A wxFrame normally answers menu events by writing the item's help text into the status bar.
    // Sending the highlight for Open as well as the menu opening covers both moments at which the
    // notice could be overwritten.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, wxID_OPEN);
    Frame()->HandleWindowEvent(highlight);
    EXPECT_EQ(Frame()->GetStatusBar()->GetStatusText(), kSeveralSetsNotice);
}

// Two notices at once, the longest the form gives: at the window's first width and at the
// narrowest it allows, each shows whole on the status line, wrapped at spaces, inside the
// window.
TEST_F(FrameTest, TheStatusLineShowsLongNoticesWholeAtEveryWidth) {
    const std::string lines = velmora::testing::kWorkedExample.substr(velmora::testing::kWorkedExample.find('\n') + 1);
    m_input = m_folder.Write("sats.tle", velmora::testing::kWorkedExample + "SECOND\r\n" + lines);
    Load();
    // 100000 hours are about 4167 days, more than eleven years, so the adjusted epoch must leave
    // the year of the set. That adds the second notice to the one about several sets.
    View()->GetEdit(velmora::FormField::Hours)->SetValue("-100000");
    PressConvert();
    // Taken before any resize, as the unwrapped reference for the text shown at each width.
    const wxString notice = Frame()->GetStatusBar()->GetStatusText();
    ASSERT_NE(notice.Find("outside its year"), wxNOT_FOUND);
    auto* line = dynamic_cast<CNoticeLine*>(Frame()->GetStatusBar());
    ASSERT_NE(line, nullptr);
    const wxStaticText& text = line->GetTextWindow();

    // Both widths are read before the first pass resizes the window, so the first one really is
    // the starting width. The height is kept.
    for (const int width : {Frame()->GetSize().x, Frame()->GetMinSize().x}) {
        SCOPED_TRACE(width);
        Frame()->SetSize(wxSize(width, Frame()->GetSize().y));
        // Laid out (a window manager may add its border to the width asked): the text spans
        // the width of the line it was wrapped for, and the line has grown to hold it.
        const auto laidOut = [&] {
            // The last condition rejects text still wrapped for a narrower line: in a bar 800
            // pixels wide the text must span at least 600. The others require the line to fill the
            // window's width, lie inside the frame and below the form, and enclose its text.
            const wxRect bar = line->GetScreenRect();
            const wxRect shown = text.GetScreenRect();
            return bar.width == Frame()->GetClientSize().x && bar.Contains(shown) &&
                   Frame()->GetScreenRect().Contains(bar) && bar.y >= View()->GetScreenRect().GetBottom() &&
                   shown.width >= bar.width * 3 / 4;
        };
        ASSERT_TRUE(PumpUntil(laidOut)) << "status line " << line->GetScreenRect().height << " px high, text "
                                        << text.GetScreenRect().height << " px";
        wxString shown = text.GetLabel();
        // Each text line fits the window that shows it, and is at least one line high.
        const wxArrayString rows = wxSplit(shown, '\n', '\0');
        // With a single row nothing would have been wrapped, and the checks below would prove
        // little.
        EXPECT_GE(rows.size(), 2u);
        for (const wxString& row : rows) EXPECT_LE(text.GetTextExtent(row).x, text.GetSize().x) << row;
        EXPECT_GE(text.GetSize().y, static_cast<int>(rows.size()) * text.GetCharHeight());
        // Broken at spaces only: nothing is left out or shortened.
        shown.Replace("\n", " ");
        EXPECT_EQ(shown, notice);
        // A status bar can offer text it had to shorten as a tooltip; here there must be none.
        EXPECT_TRUE(line->GetToolTipText().empty());
    }
}

// One arrangement of willing handlers and the one that should end up with the command.
struct RoutingCase {
    const char* name;
    std::vector<std::string> handlers;  // those that take the command; the rest pass it on
    std::string expected;
};

TEST_F(FrameTest, CommandsGoToTheFormThenDocumentThenWindowThenApplication) {
    // Above wxID_HIGHEST, so the probe cannot collide with a stock id that the application handles
    // itself.
    constexpr int kProbeCommand = wxID_HIGHEST + 50;
    // The handlers are bound once and look through this pointer when they run, so moving it to the
    // next case changes who takes the command without binding again.
    const RoutingCase* current = nullptr;
    std::vector<std::string> ran;
    const auto handler = [&](const std::string& name) {
        // The name is captured by copy because the parameter is gone once the outer lambda
        // returns; the other variables live in the test and are captured by reference.
        return [&, name](wxCommandEvent& event) {
            const auto& takers = current->handlers;
            if (std::find(takers.begin(), takers.end(), name) == takers.end()) {
                // Skip tells the event system to go on to the next handler. Without it the first
                // handler asked would end the search, and the later cases could not reach theirs.
                event.Skip();
                return;
            }
            ran.push_back(name);
        };
    };
    View()->Bind(wxEVT_MENU, handler("view"), kProbeCommand);
    m_app->GetDocument().Bind(wxEVT_MENU, handler("document"), kProbeCommand);
    Frame()->Bind(wxEVT_MENU, handler("frame"), kProbeCommand);
    m_app->Bind(wxEVT_MENU, handler("application"), kProbeCommand);

    const RoutingCase cases[] = {
        {"all four", {"view", "document", "frame", "application"}, "view"},
        {"no view handler", {"document", "frame", "application"}, "document"},
        {"window and application", {"frame", "application"}, "frame"},
        {"application only", {"application"}, "application"},
    };
    for (const RoutingCase& routing : cases) {
        SCOPED_TRACE(routing.name);
        current = &routing;
        ran.clear();
        RunCommand(kProbeCommand);
        // With document, frame and application willing, the view skips and the list must be just
        // "document". A second entry would mean that the command went on after it was taken.
        EXPECT_EQ(ran, std::vector<std::string>{routing.expected});
    }
}

TEST_F(FrameTest, OpenAndSaveReachTheFormEvenWhenTheApplicationHasAHandler) {
    int applicationRan = 0;
    // These handlers do not skip, and they count every command that gets as far as the
    // application. A count of zero therefore shows that the form took all three.
    for (int id : {wxID_OPEN, wxID_SAVE, wxID_SAVEAS})
        m_app->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++applicationRan; }, id);
    RunCommand(wxID_OPEN);
    RunCommand(wxID_SAVE);
    RunCommand(wxID_SAVEAS);
    EXPECT_EQ(m_log->opensAsked, 1);
    // Save and Save As each ask for a name here, since no file has been loaded or saved before.
    EXPECT_EQ(m_log->savesAsked, 2);
    EXPECT_EQ(applicationRan, 0);
}

TEST_F(FrameTest, AboutShowsTheAboutBox) {
    RunCommand(wxID_ABOUT);
    EXPECT_EQ(m_log->modalTitles, std::vector<wxString>{"About The Velmora"});
}

TEST_F(FrameTest, NewKeepsTheLoadedSetAndTimeChangeAndGreysTheDeltaFieldsAgain) {
    Load();
    View()->GetEdit(velmora::FormField::Hours)->SetValue("2");
    PressConvert();
    const wxString original = View()->GetEdit(velmora::FormField::OriginalTle)->GetValue();
    const wxString adjusted = View()->GetEdit(velmora::FormField::ModifiedTle)->GetValue();
    // Without an adjusted set and coloured delta fields at this point, the checks after New could
    // pass although nothing had been kept or reset.
    ASSERT_FALSE(adjusted.empty());
    ASSERT_FALSE(DeltaFieldsAreGrey());

    RunCommand(wxID_NEW);
    EXPECT_EQ(View()->GetEdit(velmora::FormField::OriginalTle)->GetValue(), original);
    EXPECT_EQ(View()->GetEdit(velmora::FormField::ModifiedTle)->GetValue(), adjusted);
    EXPECT_EQ(View()->GetEdit(velmora::FormField::Hours)->GetValue(), "2");
    EXPECT_TRUE(DeltaFieldsAreGrey());
    EXPECT_EQ(Frame()->GetTitle(), "Velmora");
}

TEST_F(FrameTest, ExitAndTheCloseBoxEndWithoutAQuestion) {
    for (const bool useExitCommand : {true, false}) {
        SCOPED_TRACE(useExitCommand ? "Exit" : "close box");
        // The first pass uses the window from SetUp and closes it, so the second pass has to start
        // the application again.
        if (Frame() == nullptr) {
            ASSERT_TRUE(Start());
        }
        Load();
        // Leaves an adjusted set that was never saved, the state in which a program might ask
        // before closing.
        PressConvert();
        if (useExitCommand)
            RunCommand(wxID_EXIT);
        else
            Frame()->Close();
        // A top-level window is deleted later from the event loop, not inside the command, so the
        // test pumps until it is gone.
        EXPECT_TRUE(PumpUntil([this] { return Frame() == nullptr; }));
        EXPECT_TRUE(m_log->messages.empty());
        EXPECT_TRUE(m_log->modalTitles.empty());
    }
}

// The keys, through the X server into the focused field, as a user presses them.
class KeyTest : public FrameTest {
protected:
    // The locker opens the clipboard and closes it at the end of the scope. SetData takes
    // ownership of the data object, which must not be deleted here.
    static void PutOnClipboard(const wxString& text) {
        wxClipboardLocker lock;
        wxTheClipboard->SetData(new wxTextDataObject(text));
    }
    // Gives an empty string when the clipboard holds no text, so callers can poll it while a copy
    // is still under way.
    static wxString ClipboardText() {
        wxClipboardLocker lock;
        wxTextDataObject data;
        return wxTheClipboard->GetData(data) ? data.GetText() : wxString();
    }
};

TEST_F(KeyTest, CtrlOAndCtrlSReachTheFormsOpenAndSaveFromInsideAField) {
    ASSERT_TRUE(FocusWindow(View()->GetEdit(velmora::FormField::Hours)));
    PressKey('O', wxMOD_CONTROL);
    // Key presses come back through the X server, so the count rises some time after PressKey.
    // Waiting here also keeps the two shortcuts apart.
    EXPECT_TRUE(PumpUntil([this] { return m_log->opensAsked == 1; }));
    PressKey('S', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([this] { return m_log->savesAsked == 1; }));
}

TEST_F(KeyTest, CtrlNGreysTheDeltaFieldsAgain) {
    Load();
    PressConvert();
    ASSERT_FALSE(DeltaFieldsAreGrey());
    ASSERT_TRUE(FocusWindow(View()->GetEdit(velmora::FormField::Hours)));
    // New has no entry in the menus, so this key does not come from a menu label as Ctrl+O and
    // Ctrl+S do.
    PressKey('N', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([this] { return DeltaFieldsAreGrey(); }));
    EXPECT_EQ(View()->GetState().m_bTleLoaded, 1);
}

TEST_F(KeyTest, CtrlCInTheAdjustedFieldCopiesItsSelection) {
    Load();
    PressConvert();
    const wxString adjusted = View()->GetEdit(velmora::FormField::ModifiedTle)->GetValue();
    // Longer than the 11 characters selected below, so copying the whole field could not pass for
    // copying the selection.
    ASSERT_GT(adjusted.size(), 20u);
    PutOnClipboard("before");
    ASSERT_TRUE(FocusWindow(View()->GetEdit(velmora::FormField::ModifiedTle)));
    // Set after the focus, since gaining focus may change a field's selection. The end is
    // exclusive: 0 to 11 covers the characters that Left(11) returns.
    View()->GetEdit(velmora::FormField::ModifiedTle)->SetSelection(0, 11);
    PressKey('C', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return ClipboardText() == adjusted.Left(11); })) << ClipboardText();
}

TEST_F(KeyTest, CtrlVPastesIntoTheFocusedFieldButCtrlCOnAButtonDoesNothing) {
    PutOnClipboard("42");
    ASSERT_TRUE(FocusWindow(View()->GetEdit(velmora::FormField::Hours)));
    // With everything selected the paste replaces the old content; otherwise 42 would be inserted
    // into whatever the field held.
    View()->GetEdit(velmora::FormField::Hours)->SelectAll();
    PressKey('V', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([this] { return View()->GetEdit(velmora::FormField::Hours)->GetValue() == "42"; }))
        << View()->GetEdit(velmora::FormField::Hours)->GetValue();

    ASSERT_TRUE(FocusWindow(View()->FindWindow(form_layout::kConvertButtonId)));
    PressKey('C', wxMOD_CONTROL);
    // Nothing is expected to happen, so there is no condition to wait for; a fixed time gives a
    // wrong reaction the chance to show.
    velmora::testing::PumpFor(200);
    EXPECT_EQ(ClipboardText(), "42");
    EXPECT_TRUE(m_log->messages.empty());
}

}  // namespace

namespace {

// Keys the menus do not list stay without effect, also those the toolkit would attach
// to standard menu items on its own (Ctrl+Q for Exit).
TEST_F(KeyTest, UnlistedAndPaneKeysDoNothing) {
    ASSERT_TRUE(FocusWindow(View()->GetEdit(velmora::FormField::Hours)));
    View()->GetEdit(velmora::FormField::Hours)->ChangeValue("7");
    const std::pair<int, int> keys[] = {{'Q', wxMOD_CONTROL}, {WXK_F6, wxMOD_NONE}, {WXK_F6, wxMOD_SHIFT}};
    for (const auto& [key, modifiers] : keys) PressKey(key, modifiers);
    velmora::testing::PumpFor(300);
    // Ctrl+Q could have closed the window, so its existence is asserted before it is used. The
    // next check catches a window that is closing but not yet deleted.
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(Frame()->IsBeingDeleted());
    EXPECT_EQ(wxWindow::FindFocus(), View()->GetEdit(velmora::FormField::Hours));
    EXPECT_EQ(View()->GetEdit(velmora::FormField::Hours)->GetValue(), "7");
    EXPECT_TRUE(m_log->messages.empty());
    EXPECT_TRUE(m_log->modalTitles.empty());
}

}  // namespace
