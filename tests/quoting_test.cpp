// Input quoted in messages: a terminal prints it and never acts on it, and a field of
// any size stays a short part of one line.

#include <gtest/gtest.h>

#include "core/quoting.h"

namespace velmora {
namespace {

TEST(Quoting, EscapesWhatATerminalWouldActOn) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } kCases[] = {
        {"plain text", "ISS (ZARYA) 25544 'x' \\", "ISS (ZARYA) 25544 'x' \\"},
        {"an escape sequence", "\x1b[2J\x1b[31mRED", "\\x1b[2J\\x1b[31mRED"},
        {"a forged message line", "A\nvelmora-cli: done, 0 problems", "A\\nvelmora-cli: done, 0 problems"},
        {"other controls", std::string("\r\t\0\x7f\x07", 5), "\\r\\t\\x00\\x7f\\x07"},
        {"UTF-8 kept", "\xCE\xA9 \xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80", "\xCE\xA9 \xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80"},
        {"bytes that are no UTF-8", "a\xff" "b\x80" "c\xC0\xAF" "d\xED\xA0\x80" "e\xC3", "a\\xffb\\x80c\\xc0\\xafd\\xed\\xa0\\x80e\\xc3"},
        {"a C1 control (CSI)", "\xC2\x9B" "2J", "\\u009b2J"},
        {"marks that reorder a line", "\xE2\x80\xAE" "abc\xE2\x81\xA6\xE2\x80\xA8", "\\u202eabc\\u2066\\u2028"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapedText(c.text), c.shown);
        // Escaped once is escaped for good: a message may pass through twice.
        EXPECT_EQ(EscapedText(c.shown), c.shown);
        EXPECT_EQ(InputExcerpt(c.text), c.shown);
    }
}

TEST(Quoting, AnExcerptIsCutAfterItsLimitBetweenCharacters) {
    const std::string limit(kMaxExcerptBytes, 'a');
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } kCases[] = {
        {"at the limit", limit, limit},
        {"one byte more", limit + "b", limit + "\u2026"},
        {"a megabyte", std::string(1 << 20, 'x'), std::string(kMaxExcerptBytes, 'x') + "\u2026"},
        {"a character across the limit", limit.substr(1) + "\xCE\xA9", limit.substr(1) + "\u2026"},
        {"escapes count as the bytes they show", std::string(kMaxExcerptBytes, '\n') + "x",
         [] {
             std::string shown;
             for (std::size_t i = 0; i < kMaxExcerptBytes; ++i) shown += "\\n";
             return shown + "\u2026";
         }()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InputExcerpt(c.text), c.shown);
    }
    // A file name is the user's own: shown whole.
    EXPECT_EQ(EscapedText(std::string(1000, 'p')), std::string(1000, 'p'));
}

}  // namespace
}  // namespace velmora
