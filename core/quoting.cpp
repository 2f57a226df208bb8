/*
 * Turns input text into printable text in one pass that both public functions share. The pass
 * decodes one UTF-8 sequence at a time and either copies it whole or writes an escape. One caller
 * lets it run to the end; the other gives it a byte limit and learns from the returned count
 * whether text was left over.
 */
#include "core/quoting.h"

#include <algorithm>

#include "core/utf8.h"

namespace velmora {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kEllipsis[] = "\u2026";

// C1 controls, and the marks and separators that reorder or break a line of text.
bool IsHiddenControl(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendByteEscape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
}

void AppendCodePointEscape(std::string& out, char32_t c) {
    out += "\\u";
    // Four digits are enough because IsHiddenControl accepts nothing above U+2069; a larger code
    // point would lose its high bits here.
    for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(c >> shift) & 0xF];
}

// Escapes `text` into `out` up to `limit` of its bytes, never splitting a character;
// returns the bytes taken.
std::size_t AppendEscaped(std::string& out, std::string_view text, std::size_t limit) {
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceAt(text, at, codePoint);
        // The limit counts input bytes, not the longer escapes. With 64, a two-byte character at
        // offset 63 would end at 65, so the loop stops at 63.
        if (at + std::max<std::size_t>(length, 1) > limit) break;
        // Length 0 marks a byte that decodes to no character; stepping over just that byte keeps
        // the loop moving.
        if (length == 0 || codePoint < 0x20 || codePoint == 0x7F) {
            AppendByteEscape(out, static_cast<unsigned char>(text[at]));
            ++at;
        } else {
            if (IsHiddenControl(codePoint)) {
                AppendCodePointEscape(out, codePoint);
            } else {
                out.append(text.substr(at, length));
            }
            at += length;
        }
    }
    return at;
}

}  // namespace

std::string EscapedText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    AppendEscaped(escaped, text, text.size());
    return escaped;
}

std::string InputExcerpt(std::string_view text) {
    std::string excerpt;
    if (AppendEscaped(excerpt, text, kMaxExcerptBytes) < text.size()) excerpt += kEllipsis;
    return excerpt;
}

}  // namespace velmora
