// The form's data exchange driven through its real controls: what a pull reads, where a
// failing pull stops, the spin arrows, the buttons, Open, Save and drops.
#include <filesystem>
#include <functional>

#include <gmock/gmock.h>

#include "form/clock_reading.h"
#include "form/file_dialogs.h"
#include "form/tle_loading.h"
#include "tests/gui/form_fixture.h"

using namespace form_testing;
using velmora::FormField;
using velmora::testing::ElementSet;
using velmora::testing::kTitle;
using velmora::testing::kWorkedExample;
using velmora::testing::Line1;
using velmora::testing::Line2;
using velmora::testing::ReadBytes;

namespace {

// One row holds the user's edits and all that the form must show after a conversion. Hours go in
// through arrow clicks and the rest as text, so both ways into a field feed the same conversion.
struct WorkedCase {
    const char* name;
    // The sign gives the direction and the size gives the number of clicks: -2 is two clicks down,
    // each worth one hour.
    int hourClicks;  // hours are stepped with the arrows, the rest is typed
    const char* minutes;
    const char* seconds;
    // Compared as bytes, so it fixes the CR LF between the lines and the absence of a line end
    // after the last one.
    std::string modifiedTle;
    const char* modifiedEpoch;
    const char* userDelta;
    velmora::ColorValue hoursColor;
    velmora::ColorValue deltaColor;
};

const WorkedCase kWorkedCases[] = {
    {"plus 1 h 30 min", +1, "30", "0", kTitle + "\r\n" + Line1("08", "123.51928902") + "\r\n" + Line2("270.0243"),
     "123:12:27:46.57", "0.06250000", velmora::kNonNegativeGreen, velmora::kNonNegativeGreen},
    {"minus 2 h plus 15 s", -2, "0", "15", kTitle + "\r\n" + Line1("08", "123.37362930") + "\r\n" + Line2("217.4432"),
     "123:08:58:01.57", "-0.08315972", velmora::kNegativeRed, velmora::kNegativeRed},
};

class WorkedExample : public FormTest, public ::testing::WithParamInterface<WorkedCase> {};

// Follows a whole session: the drop loads the set, the clicks and typed texts change the fields,
// and the button pulls them, converts and pushes the results back. The checks then cover texts
// first and colours after.
TEST_P(WorkedExample, LoadStepTypeAndConvertShowsTheAdjustedSetAndItsColours) {
    const WorkedCase& c = GetParam();
    // The set has to be loaded before the edits, because a drop writes the stored time change back
    // over whatever the fields show.
    DropOnto(m_view, {Write("iss.tle", kWorkedExample)});
    ASSERT_EQ(m_view->GetState().m_bTleLoaded, 1);
    for (int click = 0; click < std::abs(c.hourClicks); ++click) ClickArrow(m_view->GetSpin(velmora::FormField::Hours), c.hourClicks);
    Type(FormField::Minutes, c.minutes);
    Type(FormField::Seconds, c.seconds);
    PressButton(form_layout::kConvertButtonId);

    EXPECT_EQ(WxToBytes(Text(FormField::ModifiedTle)), c.modifiedTle);
    EXPECT_EQ(Text(FormField::OriginalTle), BytesToWx(kWorkedExample));
    EXPECT_EQ(Text(FormField::OriginalEpoch), "123:10:57:46.57");
    EXPECT_EQ(Text(FormField::ModifiedEpoch), c.modifiedEpoch);
    EXPECT_EQ(Text(FormField::UserDelta), c.userDelta);
    // The plain "0" of the start, without the eight decimals of a computed delta, shows that a
    // conversion by the user's change leaves the real-time delta alone.
    EXPECT_EQ(Text(FormField::RealTimeDelta), "0");
    EXPECT_TRUE(m_record->messages.empty());

    // Each time field is coloured by its own sign, not by the sign of the total: in the second row
    // the hours and the delta are red while minutes 0 and seconds 15 stay green.
    const std::pair<FormField, velmora::ColorValue> backgrounds[] = {
        {FormField::OriginalTle, velmora::kLoadedTextBlue},  {FormField::ModifiedTle, velmora::kAdjustedTextGreen},
        {FormField::OriginalEpoch, velmora::kEditedYellow},  {FormField::ModifiedEpoch, velmora::kEditedYellow},
        {FormField::Hours, c.hoursColor},                    {FormField::Minutes, velmora::kNonNegativeGreen},
        {FormField::Seconds, velmora::kNonNegativeGreen},    {FormField::UserDelta, c.deltaColor},
        {FormField::RealTimeDelta, velmora::kInactiveGrey},
    };
    for (const auto& [field, color] : backgrounds) {
        // Two getters that differ by one letter: this one answers the colour value that the
        // control was given, the one below the wxWidgets colour that the toolkit holds. Both are
        // checked so that the stored value and the widget cannot drift apart.
        EXPECT_EQ(Edit(field)->GetBackgroundColor(), color) << "field " << static_cast<int>(field);
        EXPECT_EQ(Edit(field)->GetBackgroundColour(), ToWxColour(color)) << "field " << static_cast<int>(field);
    }
    EXPECT_EQ(Edit(FormField::UserDelta)->GetForegroundColour(), ToWxColour(velmora::kBlack));
    EXPECT_EQ(Edit(FormField::RealTimeDelta)->GetForegroundColour(), ToWxColour(velmora::kInactiveTextGrey));
}

INSTANTIATE_TEST_SUITE_P(Form, WorkedExample, ::testing::ValuesIn(kWorkedCases),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in the name
                             // of a parameterised test, so "plus 1 h 30 min" becomes
                             // "plus_1_h_30_min". Two rows must not end up with the same name.
                             std::string name = info.param.name;
                             // The cast is needed because std::isalnum is undefined for a negative
                             // value, which a plain char can hold.
                             for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(FormTest, StartShowsTheStartingValuesWithOnlyTheDeltaFieldsColoured) {
    const std::pair<FormField, const char*> shown[] = {
        {FormField::OriginalTle, ""},   {FormField::ModifiedTle, ""},   {FormField::OriginalEpoch, ""},
        {FormField::ModifiedEpoch, ""}, {FormField::Hours, "0"},        {FormField::Minutes, "0"},
        {FormField::Seconds, "0"},      {FormField::RealTimeDelta, "0"}, {FormField::UserDelta, "0"},
    };
    for (const auto& [field, text] : shown) {
        EXPECT_EQ(Text(field), text) << "field " << static_cast<int>(field);
        // The same flag serves as the expected value for both colour checks, so the loop also
        // proves that the seven other fields have no background of their own yet.
        const bool delta = field == FormField::RealTimeDelta || field == FormField::UserDelta;
        EXPECT_EQ(Edit(field)->GetBackgroundColor().has_value(), delta) << "field " << static_cast<int>(field);
        EXPECT_EQ(Edit(field)->UseBgCol(), delta) << "field " << static_cast<int>(field);
        if (delta) {
            EXPECT_EQ(Edit(field)->GetBackgroundColor(), velmora::kInactiveGrey);
            EXPECT_EQ(Edit(field)->GetTextColor(), velmora::kInactiveTextGrey);
        }
    }
    // These limits bind the arrows alone. A typed number may lie outside them: the pull cases
    // below read 20000 as it stands.
    for (CUpDownControl* spin : {m_view->GetSpin(velmora::FormField::Minutes), m_view->GetSpin(velmora::FormField::Hours), m_view->GetSpin(velmora::FormField::Seconds)}) {
        EXPECT_EQ(spin->GetLower(), -10000);
        EXPECT_EQ(spin->GetUpper(), 10000);
    }
    EXPECT_TRUE(m_record->messages.empty());
}

constexpr char kEnterInteger[] = "Please enter an integer.";
constexpr char kEnterInRange[] = "Please enter a whole number from -2147483648 to 2147483647.";

// For a row that is read, the message is not looked at, so its default only matters to rows whose
// text holds no number. Rows beyond 32 bits name the other message.
struct PullCase {
    const char* typed;
    std::optional<std::int32_t> read;  // nothing: the pull fails
    const char* message = kEnterInteger;  // of a failing pull
};

class IntegerPull : public FormTest, public ::testing::WithParamInterface<PullCase> {};

// Runs a pull on one typed text and checks both outcomes: a number is stored in silence, while a
// failure stores nothing, shows one warning and selects the text.
TEST_P(IntegerPull, ReadsALeadingNumberOrFailsWithTheMessage) {
    const PullCase& c = GetParam();
    // A marker that no row types, so a value that was stored and a value that was left alone can
    // be told apart.
    m_view->GetState().m_nHours = 77;
    Type(FormField::Hours, c.typed);
    const bool pulled = m_view->GetForm().Pull();
    EXPECT_EQ(pulled, c.read.has_value());
    if (c.read) {
        EXPECT_EQ(m_view->GetState().m_nHours, *c.read);
        EXPECT_TRUE(m_record->messages.empty());
    } else {
        EXPECT_EQ(m_view->GetState().m_nHours, 77) << "a failed pull must not store anything";
        ASSERT_EQ(m_record->messages.size(), 1u);
        EXPECT_EQ(m_record->messages[0].text, c.message);
        EXPECT_EQ(m_record->messages[0].style, wxOK | wxICON_WARNING);
        // Both start at -1, which no selection of the whole text gives, so a call that filled in
        // nothing would fail the checks.
        long from = -1, to = -1;
        Edit(FormField::Hours)->GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        // The whole text is selected, so what the user types next replaces it. For the empty text
        // the length is 0 and the selection is empty.
        EXPECT_EQ(to, static_cast<long>(wxString(c.typed).length()));
    }
}

// A leading blank or plus sign is accepted and whatever follows the digits is ignored. The limits
// of 32 bits are read, and one step past either of them fails with the range message instead of
// wrapping round.
INSTANTIATE_TEST_SUITE_P(Form, IntegerPull,
                         ::testing::Values(PullCase{"12abc", 12}, PullCase{" -7", -7}, PullCase{"+15 minutes", 15},
                                           PullCase{"20000", 20000}, PullCase{"-2147483648", INT32_MIN},
                                           PullCase{"2147483647", INT32_MAX}, PullCase{"abc", std::nullopt},
                                           PullCase{"", std::nullopt}, PullCase{"-", std::nullopt},
                                           PullCase{"2147483648", std::nullopt, kEnterInRange},
                                           PullCase{"-2147483649", std::nullopt, kEnterInRange},
                                           PullCase{"-99999999999", std::nullopt, kEnterInRange}));

// A conversion pulls the form twice; a field that cannot be read is reported once, and a
// number beyond 32 bits is told as such, not as "no integer".
TEST_F(FormTest, AFieldThatCannotBeReadIsReportedOnceByAConversion) {
    DropOnto(m_view, {Write("iss.tle", kWorkedExample)});
    // The first two lie one past each end of the 32-bit range, the third has no digits at all, so
    // both messages are seen through the button as well as through a bare pull.
    const std::pair<const char*, const char*> kCases[] = {
        {"2147483648", kEnterInRange}, {"-2147483649", kEnterInRange}, {"two", kEnterInteger}};
    for (const auto& [typed, message] : kCases) {
        SCOPED_TRACE(typed);
        // The recorder keeps adding to its list, so it is emptied for each text; otherwise the
        // count of one would hold for the first text only.
        m_record->messages.clear();
        Type(FormField::Hours, typed);
        PressButton(form_layout::kConvertButtonId);
        ASSERT_EQ(m_record->messages.size(), 1u);
        EXPECT_EQ(m_record->messages[0].text, message);
        // The push after the colours writes the stored hours back over the text.
        EXPECT_EQ(Text(FormField::Hours), "0");
    }
}

// A pull is not undone when it fails: it goes through the fields in a fixed order, keeps what it
// has stored so far and never reaches the rest. Changing the exchange order would change which of
// these values are taken.
TEST_F(FormTest, AFailedPullStopsAtTheFailingFieldAndPutsTheFocusThere) {
    // These differ from the texts typed below (3 against 5, 4 against 6), so a field that was
    // taken after all would show.
    m_view->GetState().m_nHours = 3;
    m_view->GetState().m_nSeconds = 4;
    m_view->GetState().m_strOriginalEpoch = "old epoch";
    Type(FormField::OriginalTle, "typed set");
    Type(FormField::ModifiedTle, "typed adjusted");
    Type(FormField::Minutes, "ten");
    Type(FormField::OriginalEpoch, "typed epoch");
    Type(FormField::Hours, "5");
    Type(FormField::Seconds, "6");

    EXPECT_FALSE(m_view->GetForm().Pull());
    // Exchanged before the minutes: taken. After them: left as they were.
    EXPECT_EQ(m_view->GetState().m_strOriginalTle, "typed set");
    EXPECT_EQ(m_view->GetState().m_strModifiedTle, "typed adjusted");
    EXPECT_EQ(m_view->GetState().m_strOriginalEpoch, "old epoch");
    EXPECT_EQ(m_view->GetState().m_nHours, 3);
    EXPECT_EQ(m_view->GetState().m_nSeconds, 4);
    EXPECT_EQ(m_record->messages.size(), 1u);
    // The focus change may reach the toolkit only through its events, so the loop has to run
    // before it can be seen.
    EXPECT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == Edit(FormField::Minutes); }));
}

TEST_F(FormTest, PushWritesPlainIntegersAndLeavesAnUnchangedTextAlone) {
    // Long enough to show a thousands separator if the push formatted numbers by locale, and well
    // outside the range of the arrows, which must not cut it.
    m_view->GetState().m_nMinutes = -1234567;
    m_view->GetState().m_strModifiedTle = "same";
    Type(FormField::ModifiedTle, "same");
    // The selection is the witness: setting a control's text again would drop it, even if the text
    // were the same.
    Edit(FormField::ModifiedTle)->SetSelection(1, 3);
    m_view->GetForm().Push();
    EXPECT_EQ(Text(FormField::Minutes), "-1234567");
    long from = -1, to = -1;
    Edit(FormField::ModifiedTle)->GetSelection(&from, &to);
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(1L, 3L)) << "an unchanged field was rewritten";
}

struct SpinCase {
    const char* shown;
    int direction;
    const char* after;
};

class SpinStep : public FormTest, public ::testing::WithParamInterface<SpinCase> {};

// The step starts from the text on show, not from a position the spin remembers, so typing and
// clicking can be mixed freely.
TEST_P(SpinStep, StepsFromTheTypedValueWithinTheRangeWithoutWrapping) {
    const SpinCase& c = GetParam();
    Type(FormField::Seconds, c.shown);
    ClickArrow(m_view->GetSpin(velmora::FormField::Seconds), c.direction);
    EXPECT_EQ(Text(FormField::Seconds), c.after);
    // The buddy is painted even when the value stands still, as for 10000 stepped up at the limit.
    EXPECT_EQ(Edit(FormField::Seconds)->GetBackgroundColor(), velmora::kEditedYellow);
}

// "41 s" is read as 41 and becomes 42. A typed 25000 is first brought to the limit of 10000 and
// then stepped down, which gives 9999 and not 24999.
INSTANTIATE_TEST_SUITE_P(Form, SpinStep,
                         ::testing::Values(SpinCase{"10000", +1, "10000"}, SpinCase{"-10000", -1, "-10000"},
                                           SpinCase{"9999", +1, "10000"}, SpinCase{"0", -1, "-1"},
                                           SpinCase{"41 s", +1, "42"}, SpinCase{"25000", -1, "9999"}));

// The pull comes before the step, so the state runs one click behind the field until something
// pulls again.
TEST_F(FormTest, ASpinClickPullsTheValueFromBeforeTheClickAndPaintsOnlyItsBuddy) {
    Type(FormField::Hours, "5");
    ClickArrow(m_view->GetSpin(velmora::FormField::Hours), +1);
    EXPECT_EQ(Text(FormField::Hours), "6");
    EXPECT_EQ(m_view->GetState().m_nHours, 5);
    EXPECT_EQ(Edit(FormField::Hours)->GetBackgroundColor(), velmora::kEditedYellow);
    EXPECT_FALSE(Edit(FormField::Minutes)->GetBackgroundColor().has_value());
    EXPECT_FALSE(Edit(FormField::Seconds)->GetBackgroundColor().has_value());

    ClickArrow(m_view->GetSpin(velmora::FormField::Minutes), -1);
    // The click on the minutes pulls the entire form, and so picks up the 6 that the earlier click
    // left in the hours field.
    EXPECT_EQ(m_view->GetState().m_nHours, 6);
    EXPECT_EQ(Text(FormField::Minutes), "-1");
    EXPECT_EQ(Edit(FormField::Minutes)->GetBackgroundColor(), velmora::kEditedYellow);
}

// A failed pull does not stop the click: the message comes once, and the step still lands on 1, as
// if the field had held 0.
TEST_F(FormTest, ASpinOnAFieldWithoutANumberReportsItAndStillPaintsTheBuddy) {
    Type(FormField::Minutes, "abc");
    ClickArrow(m_view->GetSpin(velmora::FormField::Minutes), +1);
    ASSERT_EQ(m_record->messages.size(), 1u);
    EXPECT_EQ(m_record->messages[0].text, "Please enter an integer.");
    EXPECT_EQ(Edit(FormField::Minutes)->GetBackgroundColor(), velmora::kEditedYellow);
    EXPECT_EQ(Text(FormField::Minutes), "1");
}

TEST_F(FormTest, UpAndDownKeysInABuddyStepItsSpin) {
    // Hands the key straight to the control's event handlers, so the test needs neither the
    // keyboard focus nor the X server to deliver it.
    const auto press = [this](int key) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetEventObject(Edit(FormField::Seconds));
        Edit(FormField::Seconds)->HandleWindowEvent(event);
    };
    press(WXK_UP);
    EXPECT_EQ(Text(FormField::Seconds), "1");
    // Two presses take the field from 1 through 0 to -1, so the step is seen to cross zero.
    press(WXK_DOWN);
    press(WXK_DOWN);
    EXPECT_EQ(Text(FormField::Seconds), "-1");
    // The stored seconds are what the field showed before the last press, not the -1 it shows now.
    EXPECT_EQ(m_view->GetState().m_nSeconds, 0);
    EXPECT_EQ(Edit(FormField::Seconds)->GetBackgroundColor(), velmora::kEditedYellow);
}

TEST_F(FormTest, SaveAndSaveAsWriteWhatTheAdjustedFieldShows) {
    DropOnto(m_view, {Write("iss.tle", kWorkedExample)});
    // One line ends in CR LF and the other in LF alone, so a save that evened out line ends would
    // be caught by the byte comparison.
    const std::string edited = "edited by hand\r\nsecond line\n";
    for (const int command : {wxID_SAVE, wxID_SAVEAS}) {
        SCOPED_TRACE(command);
        // The command's id at the end makes each text different, so the second save cannot pass on
        // what the first one wrote.
        Type(FormField::ModifiedTle, BytesToWx(edited + std::to_string(command)));
        const std::string path = m_folder.Path("out" + std::to_string(command) + ".tce");
        m_record->answer = path;
        // Emptied so that the single entry expected below belongs to this command: both commands
        // ask for a path every time.
        m_record->asked.clear();
        ASSERT_TRUE(RunCommand(command));
        EXPECT_EQ(ReadBytes(path), edited + std::to_string(command));
        ASSERT_EQ(m_record->asked.size(), 1u);
        EXPECT_TRUE(m_record->asked[0].second);
        EXPECT_EQ(m_record->asked[0].first.filter, velmora::kSaveFilter);
        EXPECT_EQ(m_record->asked[0].first.defaultExtension, ".tce");
        EXPECT_TRUE(m_record->asked[0].first.askBeforeReplacing);
    }
}

// A set is shown in the encoding its file is in (UTF-8 when its bytes are UTF-8, else
// Latin-1) and saved back in it. A typed character that encoding has not stops the
// save with a message naming it; it is never written as a '?' or in another encoding.
TEST_F(FormTest, ASetIsShownAndSavedInTheEncodingOfItsFile) {
    // Everything after the title, starting with its CR, so that any title put in front makes a
    // complete set again.
    const std::string lines = kWorkedExample.substr(kWorkedExample.find('\r'));
    const wxString typedTitle = wxString::FromUTF8("\xce\xa9\xc3\xa9\xe2\x82\xac");  // Omega, e acute, euro
    const struct {
        const char* name;
        std::string title;      // as the file has it
        const char* shownUtf8;  // as the field shows it
        const char* unheld;     // the typed character the save names; nothing: the save writes
        std::string typedSaved;
    } kCases[] = {
        {"UTF-8", "caf\xc3\xa9", "caf\xc3\xa9", nullptr, "\xce\xa9\xc3\xa9\xe2\x82\xac"},
        {"Latin-1", "caf\xe9", "caf\xc3\xa9", "\xce\xa9", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_record->messages.clear();
        DropOnto(m_view, {Write("sat.tle", c.title + lines)});
        EXPECT_TRUE(Text(FormField::OriginalTle).StartsWith(wxString::FromUTF8(c.shownUtf8) + "\r\n"))
            << Text(FormField::OriginalTle).Left(20);
        const std::string untouched = m_folder.Path(std::string(c.name) + "-untouched.tce");
        m_record->answer = untouched;
        ASSERT_TRUE(RunCommand(wxID_SAVE));
        // The two extra bytes are the CR LF after the title: six bytes are compared for the
        // Latin-1 title and seven for the UTF-8 one.
        EXPECT_EQ(ReadBytes(untouched).substr(0, c.title.size() + 2), c.title + "\r\n");

        const wxString adjusted = Text(FormField::ModifiedTle);
        // Only the title is replaced; the adjusted lines from the first CR on stay as they were
        // converted.
        Type(FormField::ModifiedTle, typedTitle + adjusted.Mid(adjusted.Find('\r')));
        const std::string typed = m_folder.Path(std::string(c.name) + "-typed.tce");
        m_record->answer = typed;
        m_record->asked.clear();
        ASSERT_TRUE(RunCommand(wxID_SAVE));
        if (c.unheld == nullptr) {
            EXPECT_TRUE(m_record->messages.empty());
            EXPECT_EQ(ReadBytes(typed).substr(0, c.typedSaved.size() + 2), c.typedSaved + "\r\n");
            continue;
        }
        ASSERT_EQ(m_record->messages.size(), 1u);
        EXPECT_NE(m_record->messages[0].text.find(wxString::FromUTF8(std::string("\"") + c.unheld + "\"")),
                  wxString::npos)
            << m_record->messages[0].text;
        // The text is checked before the user is asked for a path, so a save that cannot succeed
        // never brings up the dialog.
        EXPECT_TRUE(m_record->asked.empty()) << "the save dialog came up";
        EXPECT_FALSE(std::filesystem::exists(typed));
        // The typed text stays, its first unheld character selected for the user.
        EXPECT_TRUE(Text(FormField::ModifiedTle).StartsWith(typedTitle));
        long from = -1, to = -1;
        Edit(FormField::ModifiedTle)->GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        // One character, although Omega takes two bytes in UTF-8: the selection counts characters
        // of the field, not bytes of the file.
        EXPECT_EQ(to, 1);
    }
}

TEST_F(FormTest, AFailedSaveShowsAnErrorNamingTheFile) {
    m_record->answer = m_folder.Path("no-such-folder/out.tce");
    ASSERT_TRUE(RunCommand(wxID_SAVE));
    ASSERT_EQ(m_record->messages.size(), 1u);
    EXPECT_EQ(m_record->messages[0].style, wxOK | wxICON_ERROR);
    EXPECT_NE(m_record->messages[0].text.find("no-such-folder/out.tce"), wxString::npos) << m_record->messages[0].text;
}

// Two hours are 2 / 24 = 0.08333333 day. Had the load used the stored 0 instead of the typed 2,
// the delta would be zero and the hours field would be written back to "0".
TEST_F(FormTest, OpenPullsFirstSoATypedTimeChangeIsConverted) {
    Type(FormField::Hours, "2");
    m_record->answer = Write("iss.tce", kWorkedExample);
    ASSERT_TRUE(RunCommand(wxID_OPEN));
    ASSERT_EQ(m_record->asked.size(), 1u);
    EXPECT_FALSE(m_record->asked[0].second);
    EXPECT_EQ(m_record->asked[0].first.filter, velmora::kOpenFilter);
    EXPECT_EQ(Text(FormField::UserDelta), "0.08333333");
    EXPECT_EQ(Text(FormField::Hours), "2");
}

// The counterpart of Open: a drop does not pull, so the stored 0 hours are converted and then
// pushed over the typed 2. The eight decimals in the delta show that a conversion did run.
TEST_F(FormTest, ADropReplacesATypedTimeChangeWithTheStatesValue) {
    Type(FormField::Hours, "2");
    DropOnto(Edit(FormField::Hours), {Write("iss.tle", kWorkedExample)});
    EXPECT_EQ(Text(FormField::Hours), "0");
    EXPECT_EQ(Text(FormField::UserDelta), "0.00000000");
}

TEST_F(FormTest, FilesDroppedOntoAnyFieldLoadLikeADropOntoTheForm) {
    const std::string path = Write("iss.tle", kWorkedExample);
    std::vector<wxWindow*> targets = {m_view};
    // The ids must belong to children of the view, because FindWindow answers null for an id it
    // does not find and the loop uses every target.
    for (const int id : {1000, 1001, 1003, 1006, 1008, 1010, 1012, 1013, 1015}) targets.push_back(m_view->FindWindow(id));
    for (wxWindow* target : targets) {
        SCOPED_TRACE(target->GetId());
        // Wipes the traces of the previous load, in the state and on the form, so each target has
        // to bring the set in by itself.
        m_view->GetState().m_bTleLoaded = 0;
        Type(FormField::OriginalTle, "");
        DropOnto(target, {path});
        EXPECT_EQ(m_view->GetState().m_bTleLoaded, 1);
        EXPECT_EQ(Text(FormField::OriginalTle), BytesToWx(kWorkedExample));
    }
}

TEST_F(FormTest, AnElementSetTooShortIsReportedAndTheFormGoesOn) {
    DropOnto(m_view, {Write("short.tle", kTitle + "\r\n1 25544U\r\n")});
    ASSERT_EQ(m_record->messages.size(), 1u);
    EXPECT_EQ(m_record->messages[0].style, wxOK | wxICON_ERROR);
    EXPECT_FALSE(m_record->messages[0].text.empty());

    PressButton(form_layout::kConvertButtonId);  // the same text again: reported again
    EXPECT_EQ(m_record->messages.size(), 2u);

    DropOnto(m_view, {Write("iss.tle", kWorkedExample)});
    // Still two: the good set loads without a message, so the earlier failures leave nothing
    // behind.
    EXPECT_EQ(m_record->messages.size(), 2u);
    EXPECT_EQ(Text(FormField::OriginalEpoch), "123:10:57:46.57");
}

TEST_F(FormTest, RealTimeButtonShiftsToTheClockAndGreysTheUserDelta) {
    DropOnto(m_view, {Write("iss.tle", kWorkedExample)});
    // The loaded epoch is 123:10:57:46.57, so the delta is one day less 0.57 s, about 0.9999934.
    // That is 0.0000066 short of 1 and inside the tolerance of 0.00001.
    velmora::g_strUtcClock = "124:10:57:46";
    velmora::g_nUtcYear = 8;
    PressButton(form_layout::kRealTimeButtonId);
    // The clock is a day (less the epoch's fraction of a second) after the loaded epoch.
    EXPECT_NEAR(std::stod(Text(FormField::RealTimeDelta).ToStdString()), 1.0, 1e-5);
    EXPECT_EQ(Edit(FormField::RealTimeDelta)->GetBackgroundColor(), velmora::kNonNegativeGreen);
    EXPECT_EQ(Edit(FormField::RealTimeDelta)->GetTextColor(), velmora::kBlack);
    EXPECT_EQ(Edit(FormField::UserDelta)->GetBackgroundColor(), velmora::kInactiveGrey);
    // The last digit of the seconds is left open, since rounding may put the shifted epoch just
    // under or just on 46 s.
    EXPECT_TRUE(Text(FormField::ModifiedEpoch).StartsWith("124:10:57:4")) << Text(FormField::ModifiedEpoch);
    // The clock is global and outlives this test's form, so it is put back for the tests that
    // follow.
    velmora::g_strUtcClock.clear();
    velmora::g_nUtcYear = 0;
}

// The real-time command measures from the loaded set's epoch. Pressed with no set, or on
// a set that is refused, it converts nothing; the next file then loads with the user's
// change as any load does, not with a delta measured from another epoch (or from none:
// years of it).
TEST_F(FormTest, ARealTimePressThatConvertsNothingLeavesNoDeltaForTheNextLoad) {
    // Years after the set's epoch in 2008, so a delta left over from the press would be thousands
    // of days and could not pass for zero.
    velmora::g_strUtcClock = "251:15:46:44";
    velmora::g_nUtcYear = 27;
    const struct {
        const char* name;
        std::function<void()> before;
        const char* says;  // part of the one message of the press
    } kCases[] = {
        {"a fresh form", [] {}, "Load an element set first"},
        {"after a refused name", [this] { DropOnto(m_view, {Write("iss.txt", kWorkedExample)}); },
         "Load an element set first"},
        {"after a set that is then refused",
         [this] { DropOnto(m_view, {Write("short.tle", kTitle + "\r\n1 25544U\r\n")}); },
         "ends before"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        c.before();
        // Drops the message that the preparation itself may have caused, so that only the press is
        // counted.
        m_record->messages.clear();
        PressButton(form_layout::kRealTimeButtonId);
        ASSERT_EQ(m_record->messages.size(), 1u);
        EXPECT_THAT(m_record->messages[0].text.ToStdString(), ::testing::HasSubstr(c.says));

        m_record->answer = Write("iss.tle", kWorkedExample);
        ASSERT_TRUE(RunCommand(wxID_OPEN));
        // Still the one from the press: the Open that followed added none.
        EXPECT_EQ(m_record->messages.size(), 1u);
        // Hours, minutes and seconds 0: the epoch moves by the display's 1e-8 day only.
        EXPECT_NE(WxToBytes(Text(FormField::ModifiedTle)).find("08123.45678902"), std::string::npos)
            << Text(FormField::ModifiedTle);
        EXPECT_EQ(Text(FormField::UserDelta), "0.00000000");
        // Green because zero counts as not negative. With the real-time delta grey, the form is
        // back to converting by the user's change.
        EXPECT_EQ(Edit(FormField::UserDelta)->GetBackgroundColor(), velmora::kNonNegativeGreen);
        EXPECT_EQ(Edit(FormField::RealTimeDelta)->GetBackgroundColor(), velmora::kInactiveGrey);
        EXPECT_FALSE(m_view->GetState().m_bRealTimeMode);
        DropOnto(m_view, {Write("other.txt", kWorkedExample)});  // nothing loaded for the next case
    }
    velmora::g_strUtcClock.clear();
    velmora::g_nUtcYear = 0;
}

}  // namespace
