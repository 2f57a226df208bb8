// The split of an element-set text into its three pieces, and field reading/writing.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "core/number_reading.h"
#include "number_reference.h"
#include "core/tle_layout.h"
#include "tle_fixtures.h"

namespace velmora {
namespace {

using testing::ElementSet;
using testing::Line1;
using testing::Line2;

const std::string kLine1 = Line1("08", "123.45678901");
const std::string kLine2 = Line2("247.4627");

struct SplitCase {
    const char* name;
    std::string text;
    std::string title, line1, line2;
};

const SplitCase kSplits[] = {
    {"CR LF ends stay with title and line 1", ElementSet("08", "123.45678901", "247.4627", "\r\n"), "ISS (ZARYA)\r\n",
     kLine1 + "\r\n", kLine2},
    {"LF ends", ElementSet("08", "123.45678901", "247.4627", "\n"), "ISS (ZARYA)\n", kLine1 + "\n", kLine2},
    {"line 2 trimmed to 68 at the end of the text", "T\n" + kLine1 + "\n" + kLine2.substr(0, 68), "T\n",
     kLine1 + "\n", kLine2.substr(0, 68)},
    {"a second set is left over", ElementSet("08", "123.45678901", "247.4627", "\n") + ElementSet("09", "001.00000000", "001.0000", "\n"),
     "ISS (ZARYA)\n", kLine1 + "\n", kLine2},
    {"an empty title line", "\n" + kLine1 + "\n" + kLine2 + "\n", "\n", kLine1 + "\n", kLine2},
    {"short line 2 is filled by its line end and the next line", "T\n" + kLine1 + "\n2 short\n" + kLine1,
     "T\n", kLine1 + "\n", ("2 short\n" + kLine1).substr(0, 69)},
    {"a 99-character title and its line feed make 100", std::string(99, 'x') + "\n" + kLine1 + "\n" + kLine2,
     std::string(99, 'x') + "\n", kLine1 + "\n", kLine2},
    {"a longer title is cut at 100 and line 1 goes on from there", std::string(100, 'x') + kLine1 + "\n" + kLine2,
     std::string(100, 'x'), kLine1 + "\n", kLine2},
};

TEST(SplitTle, TakesThePiecesByTheLineFeedRule) {
    for (const SplitCase& c : kSplits) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        const TleSet set = SplitTle(c.text, refusal).value();
        EXPECT_EQ(set.title, c.title);
        EXPECT_EQ(std::string(set.lines.line1) + std::string(set.line1End), c.line1);
        EXPECT_EQ(std::string(set.lines.line2) + std::string(set.line2End), c.line2);
    }
}

// The pieces are taken by position; pieces that are not a line 1 and a line 2 would have
// the fields written into the wrong lines, so they are refused, naming the line.
TEST(SplitTle, RefusesPiecesThatAreNotLine1AndLine2) {
    const std::string kNoLineFeed = "The first line has no line feed within its first 100 characters";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> says;  // parts of the message
    };
    const Case kCases[] = {
        {"a blank line first", "\n" + ElementSet("08", "123.45678901", "247.4627", "\n"),
         {"title line is blank", "line 1 does not begin with \"1 \"",
          "the line after the title line begins \"ISS (ZARYA)\""}},
        {"a line of blanks first", " \t \r\n" + ElementSet("08", "123.45678901", "247.4627", "\r\n"),
         {"title line is blank", "line 1 does not begin with \"1 \""}},
        {"no title, more text after line 2", kLine1 + "\n" + kLine2 + "\n" + kLine1 + "\n", {"has no title line"}},
        {"a title of 100 characters", std::string(100, 'x') + "\n" + kLine1 + "\n" + kLine2,
         {"line 1 does not begin with \"1 \"", "the line after the title line is blank", kNoLineFeed}},
        {"a title of 105 characters", std::string(105, 'x') + "\n" + kLine1 + "\n" + kLine2,
         {"line 1 does not begin with \"1 \"", "begins \"xxxxx\"", kNoLineFeed}},
        {"carriage returns alone, two sets", "T\r" + kLine1 + "\r" + kLine2 + "\r" + kLine1 + "\r" + kLine2,
         {"line 1 does not begin with \"1 \"", kNoLineFeed}},
        {"carriage returns alone, one set", "T\r" + kLine1 + "\r" + kLine2 + "\r",
         {"ends before line 2 begins", kNoLineFeed}},
        {"a blank line before line 2", "T\n" + kLine1 + "\n\n" + kLine2,
         {"line 2 does not begin with \"2 \"", "the line after line 1 is blank"}},
        {"line 2 missing, more text after", "T\n" + kLine1 + "\nshort\n" + kLine1,
         {"line 2 does not begin with \"2 \"", "the line after line 1 begins \"short\""}},
        {"a title and line 2 twice", "T\n" + kLine2 + "\n" + kLine2,
         {"line 1 does not begin with \"1 \"", "begins \"2 25544  51.6416 247\""}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        EXPECT_FALSE(SplitTle(c.text, refusal));
        for (const std::string& part : c.says) EXPECT_THAT(refusal, ::testing::HasSubstr(part));
    }
}

TEST(SplitTle, FailsWithAMessageWhenTheTextEndsEarly) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;  // part of the message
    };
    const Case kShort[] = {
        {"empty", "", "ends within its first line"},
        {"one line without a line feed", "ISS (ZARYA)", "ends within its first line"},
        {"99 characters and no line feed", std::string(99, 'x'), "ends within its first line"},
        {"title only", "ISS (ZARYA)\n", "ends before line 2 begins"},
        {"line 2 of 67 characters", "T\n" + kLine1 + "\n" + kLine2.substr(0, 67), "line 2 has 67 characters"},
        {"line 1 without its line feed", "T\n" + kLine1, "ends before line 2 begins"},
        // Line 1 would be taken for the title and line 2 for line 1: say what is really wrong.
        {"no title and nothing after line 2", kLine1 + "\n" + kLine2, "has no title line"},
        {"no title, line ends after line 2", kLine1 + "\r\n" + kLine2 + "\r\n", "has no title line"},
        {"a title, then line 2 only", "T\n" + kLine2 + "\n", "line 2 has 0 characters"},
    };
    for (const Case& c : kShort) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        EXPECT_FALSE(SplitTle(c.text, refusal));
        EXPECT_THAT(refusal, ::testing::HasSubstr(c.says));
    }
}

// A zero byte ends the text where it stands (a file's text ends there when it is
// loaded): a set it cuts short is refused naming the byte's line and column, and one it
// leaves whole splits as without it.
TEST(SplitTle, AZeroByteEndsTheTextAndIsNamedWhenItCutsTheSetShort) {
    const std::string set = "ISS\n" + kLine1 + "\n" + kLine2 + "\n";
    const auto withZeroAt = [&](std::size_t at) { return set.substr(0, at) + '\0' + set.substr(at + 1); };
    const std::size_t line1 = 4, line2 = line1 + kLine1.size() + 1;
    const struct {
        const char* name;
        std::string text;
        const char* says;  // nothing: it splits
    } kCases[] = {
        {"in the title line", withZeroAt(2), "a zero byte at the title line, column 3, where its text ends"},
        {"first in the text", std::string(1, '\0') + set, "a zero byte at the title line, column 1,"},
        {"in line 1", withZeroAt(line1 + 30), "a zero byte at line 1, column 31, where its text ends"},
        {"in line 2", withZeroAt(line2 + 39), "a zero byte at line 2, column 40, where its text ends"},
        {"in place of line 2's last column", withZeroAt(line2 + 68), nullptr},
        {"after the set", set + '\0' + "more", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        const std::optional<TleSet> split = SplitTle(c.text, refusal);
        if (c.says == nullptr) {
            ASSERT_TRUE(split) << refusal;
            EXPECT_EQ(split->TextWithLineEnd(), c.text.substr(0, std::min(c.text.find('\0'), line2 + kLine2PieceLength)));
        } else {
            EXPECT_FALSE(split);
            EXPECT_THAT(refusal, ::testing::HasSubstr(c.says));
        }
    }
}

TEST(TleFields, ReadAsTheCLibraryReadsNumbers) {
    EXPECT_DOUBLE_EQ(ReadNumber(FieldText(Line2("  7.1234"), kRaanField)), 7.1234);
    EXPECT_EQ(ReadNumber(FieldText(Line1("08", "001.50000000"), kEpochField)), 1.5);
    EXPECT_EQ(ReadNumber(FieldText(Line1("  ", "            "), kEpochField)), 0.0);
    EXPECT_EQ(ReadInteger(FieldText(Line1("08", "001.50000000"), kYearField)), 8);
    EXPECT_EQ(ReadNumber(FieldText(Line2("1.5e+2xx"), kRaanField)), 150.0);
    // Only the field's own columns count: the digits after column 25 do not join in.
    EXPECT_EQ(ReadNumber(FieldText(testing::kLine2Head + "     2475", kRaanField)), 247.0);
}

// The readers against the C library itself (the tests run in the "C" locale): the same
// double bit for bit, the same int. A NaN is the same NaN by its sign: its payload never
// shows in a printed field.
double ReadWithC(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

using testing::kReferenceIsGlibc;
using testing::SameDouble;

// The one shape of number the catalog reader takes from a field: between blanks, an
// optional sign, then digits with at most one point among them.
bool IsPlainDecimal(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    std::string number = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (number[0] == '-' || number[0] == '+') number.erase(0, 1);
    return number.find_first_not_of("0123456789.") == std::string::npos &&
           std::count(number.begin(), number.end(), '.') <= 1 &&
           number.find_first_of("0123456789") != std::string::npos;
}

void ExpectReadAsTheCLibrary(const std::string& text) {
    const double expected = ReadWithC(text);
    const double read = ReadNumber(text);
    EXPECT_TRUE(SameDouble(expected, read)) << "[" << text << "] read " << read << ", the C library reads " << expected;
    // atoi is (int) strtol, whose long has 64 bits on Linux; strtoll has them everywhere.
    EXPECT_EQ(ReadInteger(text), static_cast<int>(std::strtoll(text.c_str(), nullptr, 10))) << "[" << text << "]";

    double plain = 0;
    const bool taken = ReadPlainDecimalField(text, plain);
    EXPECT_EQ(taken, IsPlainDecimal(text)) << "[" << text << "]";
    if (taken) {
        EXPECT_TRUE(SameDouble(expected, plain))
            << "[" << text << "] read as a plain decimal " << plain << ", the C library reads " << expected;
    }
}

TEST(NumberReading, EveryFieldFormReadsAsTheCLibrary) {
    if (!kReferenceIsGlibc) GTEST_SKIP() << "the reference is glibc's strtod";
    const char* const kTexts[] = {
        // The forms of real fields.
        "123.45678901", "247.4627", "  7.1234", "08", "00", "001.50000000", "366.99999999", "000.00000000",
        // Blanks, signs, points and leading zeros.
        "", " ", "        ", "\t\v\f\r\n5", "-0", "-0.0000", "+0", "+.5", "-.5", ".5", "5.", ".", "-", "+", "- 5",
        "+-5", "--5", "0000000000000000000000000007.25", "1.2.3", "12 34", "1,5", "\xa0" "5", "5\xa0",
        // What only the C library reads: exponents, hexadecimal, special values.
        "-1.5e+3", "1.5E-3", "1e999", "-1e999", "1e-999", "1e", "1e+", "1.e5", ".5e1", "  12.5e-2  ", "0x1p3", "0X1P-3",
        "0x", "0xg", "nan", "-nan", "NAN(123)", "inf", "-inf", "infinity", "INF", "in",
        // Beyond the exact quick reading: many digits, many decimals, halfway cases.
        "9007199254740992", "9007199254740993", "9007199254740993.0", "90071992547409930", "18446744073709551616",
        "0.1000000000000000055511151231257827", "0.0000000000000000000001", "0.00000000000000000000001",
        "2.2250738585072011e-308", "4.9e-324", "123456789012345678901234567890", "179769313486231570000000000000e280",
        "0.30000000000000004", "0.3000000000000000444089209850062616169452667236328125",
        // Eight decimals are read at once: a character just outside the digits in any of them.
        "0.1234567:", "0.12345678:", "0.123:5678", "0.123/5678", "0.1234567?", "0.@1234567", "0.12345678901234567",
        // Integers around the nine-digit quick path.
        "999999999", "-999999999", "1000000000", "2147483647", "-2147483648", "000000000000012",
    };
    for (const char* text : kTexts) ExpectReadAsTheCLibrary(text);
}

TEST(NumberReading, RandomTextsReadAsTheCLibrary) {
    if (!kReferenceIsGlibc) GTEST_SKIP() << "the reference is glibc's strtod";
    const std::vector<std::string> pieces = {" ", "\t", "-", "+", ".", "e", "E", "x", "0", "00", "1", "5", "9",
                                             "123", "4627", "99999999", "inf", "nan", "p", "a", "\xe9"};
    std::mt19937_64 random(7102);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const std::size_t count = random() % 9;
        for (std::size_t n = 0; n < count; ++n) text += pieces[random() % pieces.size()];
        ExpectReadAsTheCLibrary(text);
        if (HasFailure()) return;
    }
}

TEST(NumberReading, RandomDecimalsOfEveryLengthReadAsTheCLibrary) {
    if (!kReferenceIsGlibc) GTEST_SKIP() << "the reference is glibc's strtod";
    std::mt19937_64 random(1402);
    for (int i = 0; i < 300000; ++i) {
        std::string text(random() % 3, ' ');
        if (random() % 4 == 0) text += random() % 2 ? '-' : '+';
        const std::size_t whole = random() % 20, fraction = random() % 26;
        for (std::size_t n = 0; n < whole; ++n) text += static_cast<char>('0' + random() % 10);
        if (fraction > 0 || random() % 2) text += '.';
        for (std::size_t n = 0; n < fraction; ++n) text += static_cast<char>('0' + random() % 10);
        if (random() % 4 == 0) text += "    ";
        ExpectReadAsTheCLibrary(text);
        if (HasFailure()) return;
    }
}

TEST(TleFields, WritingStaysInsideTheFieldAndTheLine) {
    std::string line = kLine1 + "\r\n";
    WriteField(line.data(), line.size(), kEpochField, "123.51928902999");
    EXPECT_EQ(line, Line1("08", "123.51928902") + "\r\n");

    // A line 1 that ends inside the epoch field keeps its length and its line end.
    std::string shortLine = "1 25544U 98067A   08123.4\r\n";
    EXPECT_EQ(FieldText(shortLine, kEpochField), "123.4");
    WriteField(shortLine.data(), shortLine.size(), kEpochField, "123.51928902");
    EXPECT_EQ(shortLine, "1 25544U 98067A   08123.5\r\n");
    std::string tooShort = "1 25544U\n";
    WriteField(tooShort.data(), tooShort.size(), kYearField, "09");
    EXPECT_EQ(tooShort, "1 25544U\n");
    EXPECT_EQ(ReadNumber(FieldText(tooShort, kEpochField)), 0.0);
}

}  // namespace
}  // namespace velmora
