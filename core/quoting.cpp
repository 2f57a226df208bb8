#include "core/quoting.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kEllipsis[] = "\u2026";

// The length of the UTF-8 sequence at `at` and its code point; 0 when the bytes there
// are no such sequence (a stray continuation byte, an overlong form, a surrogate, a
// sequence cut short).
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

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
    for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(c >> shift) & 0xF];
}

// Escapes `text` into `out` up to `limit` of its bytes, never splitting a character;
// returns the bytes taken.
std::size_t AppendEscaped(std::string& out, std::string_view text, std::size_t limit) {
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8Sequence(text, at, codePoint);
        if (at + std::max<std::size_t>(length, 1) > limit) break;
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
