// The helpers of the exchange and the dialogs that need no window of their own.
#include <gtest/gtest.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>

#include "ui/form_dialogs.h"
#include "ui/form_text.h"

namespace {

// These tests call free helpers directly, mostly with tables of inputs and exact results. Text
// goes from bytes to a wxString and back under the encoding that EncodingOf picks, and file names
// make the same trip through functions of their own. The rest covers how a message is wrapped, how
// integers are read and written, and how a filter string and a typed name are prepared for a file
// dialog. Only the wrapping test measures text, so it alone asks for a font and a screen device
// context.
TEST(FormText, EveryByteButZeroSurvivesATripThroughATextField) {
    std::string everyByte;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 1; byte < 256; ++byte) everyByte.push_back(static_cast<char>(byte));
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        const char* shownUtf8;  // nothing: not checked
    } kCases[] = {
        {"every byte", everyByte, TextEncoding::Latin1, nullptr},
        {"ASCII", "ISS (ZARYA)\r\n", TextEncoding::Utf8, "ISS (ZARYA)\r\n"},
        {"nothing", "", TextEncoding::Utf8, ""},
        {"UTF-8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xb0", TextEncoding::Utf8,
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9b\xb0"},
        {"Latin-1", "caf\xe9", TextEncoding::Latin1, "caf\xc3\xa9"},
        {"an overlong form", "\xc0\xaf", TextEncoding::Latin1, "\xc3\x80\xc2\xaf"},
        {"a sequence cut short", "\xe2\x82", TextEncoding::Latin1, "\xc3\xa2\xc2\x82"},
        {"a surrogate", "\xed\xa0\x80", TextEncoding::Latin1, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Bytes that are not well-formed UTF-8 count as Latin-1, where each byte is a character of
        // its own; plain ASCII and an empty text count as UTF-8.
        EXPECT_EQ(EncodingOf(c.bytes), c.encoding);
        const wxString shown = BytesToWx(c.bytes);
        if (c.shownUtf8 != nullptr) {
            EXPECT_EQ(shown, wxString::FromUTF8(c.shownUtf8));
        }
        // The trip back needs the encoding found for the original bytes: the single byte e9 shows
        // as one accented letter, which UTF-8 would write as the two bytes c3 a9.
        EXPECT_EQ(WxToBytes(shown, c.encoding), c.bytes);
    }
}

TEST(FormText, ACharacterTheEncodingHasNotGivesNoBytes) {
    // The literal is split before the b because a hex escape takes in every hex digit that follows
    // it.
    const wxString text = wxString::FromUTF8("a\xe2\x82\xac" "b");  // the euro sign, in no byte of Latin-1
    std::size_t unheld = 0;
    // One character without a byte refuses the whole text, so no shortened result comes back; the
    // count tells how many characters were at fault, here 1.
    EXPECT_EQ(WxToBytes(text, TextEncoding::Latin1, &unheld), std::nullopt);
    EXPECT_EQ(unheld, 1u);
    EXPECT_EQ(WxToBytes(text, TextEncoding::Utf8), "a\xe2\x82\xac" "b");
}

TEST(FormText, AFileNameFromTheSystemComesBackAsTheSameBytes) {
    // The letters c and d of the second name are written as \x63 and \x64, since after a hex
    // escape they would be read as more of its digits.
    const std::string kNames[] = {
        "/tmp/sat.tle",
        "/tmp/\xc3\x9cn\xc3\xaf\x63\xc3\xb8\x64\xc3\xa9 \xd1\x81\xd0\xbf\xd1\x83\xd1\x82\xd0\xbd\xd0\xb8\xd0\xba.tle",  // UTF-8
        "/tmp/caf\xe9.tle",  // Latin-1: not UTF-8 at all
    };
    for (const std::string& name : kNames) EXPECT_EQ(PathToBytes(PathFromBytes(name)), name);
    EXPECT_EQ(PathFromBytes(kNames[1]), wxString::FromUTF8(kNames[1]));  // and shows as the characters it spells
}

TEST(FormDialogs, AMessageWrapsWithinItsWidthAtBlanksThenAfterSlashesAndLosesNothing) {
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxScreenDC measure;
    measure.SetFont(font);
    const int width = measure.GetCharWidth() * kMessageWidthInCharacters;
    std::string deepPath = "/tmp";
    // Eight levels of 16 characters after "/tmp" give a path of 132 characters without a blank,
    // which leaves the slashes as places to break.
    for (int level = 0; level < 8; ++level) deepPath += "/folder-number-" + std::to_string(level);
    const struct {
        const char* name;
        wxString message;
        const char* lineEndsWith;  // what a line broken inside the text ends with
    } kCases[] = {
        {"a long path", wxString(deepPath + "/sat.tle"), "/"},
        {"a sentence", wxString("This file holds several element sets: the form adjusts the first, and velmora-cli "
                                "adjusts them all, with the same time change as the form."),
         ""},
        {"one word longer than a line", wxString(std::string(200, 'x')), "x"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const wxString wrapped = WrapMessage(c.message, font);
        // The '\0' turns off wxSplit's escape character, so that a backslash before a line break
        // would not join two lines.
        const wxArrayString lines = wxSplit(wrapped, '\n', '\0');
        EXPECT_GT(lines.size(), 1u);
        for (size_t index = 0; index < lines.size(); ++index) {
            EXPECT_LE(measure.GetTextExtent(lines[index]).x, width) << lines[index];
            // The last line is left out because it ends where the message ends, not at a break.
            if (index + 1 < lines.size()) {
                EXPECT_TRUE(lines[index].EndsWith(c.lineEndsWith)) << lines[index];
            }
        }
        // Breaks at blanks take the blank's place; every other character stays.
        wxString kept = wrapped;
        kept.Replace("\n", "");
        wxString original = c.message;
        // A break at a blank replaces it, so "a b" may come back as "a\nb". With line breaks and
        // blanks taken out, both sides read "ab".
        if (*c.lineEndsWith == '\0') {
            kept.Replace(" ", "");
            original.Replace(" ", "");
        }
        EXPECT_EQ(kept, original);
    }
    // Line breaks of the message stay where they are.
    EXPECT_EQ(WrapMessage("one\ntwo", font), "one\ntwo");
}

TEST(FormText, IntegerFieldsAreReadFromTheirFirst63Characters) {
    // 61 blanks and "12" make exactly 63 characters, so both digits are read. One more blank
    // pushes the 2 out and leaves 1; with 63 blanks no digit is left, and the answer is no value
    // rather than 0.
    EXPECT_EQ(ParseLeadingInteger(std::string(61, ' ') + "12"), 12);
    EXPECT_EQ(ParseLeadingInteger(std::string(62, ' ') + "12"), 1);
    EXPECT_EQ(ParseLeadingInteger(std::string(63, ' ') + "12"), std::nullopt);
    EXPECT_EQ(ParseLeadingInteger("\t\n\v\f\r 8"), 8);
    EXPECT_EQ(ParseLeadingInteger("00000000000000000000042"), 42);
    EXPECT_EQ(ParseLeadingInteger("- 5"), std::nullopt);
    EXPECT_EQ(FormatInteger(-10000), "-10000");
    EXPECT_EQ(FormatInteger(1234567), "1234567");
}

TEST(FormDialogs, FiltersLoseTheirClosingBarsAndAllFilesListsEveryName) {
    EXPECT_EQ(ToWxWildcard("TCE Files (*.tce)|*.tce|TLE Files (*.tle)|*.tle||"),
              "TCE Files (*.tce)|*.tce|TLE Files (*.tle)|*.tle");
    // The pattern *.* becomes * because a literal match of it would hide names without a dot.
    EXPECT_EQ(ToWxWildcard("TCE Files (*.tce)|*.tce|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"),
              "TCE Files (*.tce)|*.tce|Text Files (*.txt)|*.txt|All Files (*.*)|*");
}

TEST(FormDialogs, TheDefaultExtensionIsAddedOnlyToABareNameUnderTheFirstFilter) {
    struct Case {
        const char* typed;
        int filter;
        const char* chosen;
    };
    // The filter index counts from 0. The dot in the folder v1.2 does not make an extension, so
    // that name still gets .tce, while an empty name stays empty.
    const Case cases[] = {
        {"/tmp/sat", 0, "/tmp/sat.tce"},       {"/tmp/sat.tle", 0, "/tmp/sat.tle"},
        {"/tmp/sat", 1, "/tmp/sat"},           {"/tmp/sat", 2, "/tmp/sat"},
        {"/tmp/v1.2/sat", 0, "/tmp/v1.2/sat.tce"}, {"", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithDefaultExtension(c.typed, c.filter, ".tce"), c.chosen) << c.typed << " filter " << c.filter;
    }
}

}  // namespace
