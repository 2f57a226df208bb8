#pragma once
// UTF-8, read a character at a time.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The UTF-8 byte-order mark, which may open a text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of a byte-order mark at the start of the text (3), or 0.
constexpr std::size_t ByteOrderMarkLength(std::string_view text) {
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

// The length of the UTF-8 sequence at `at` (1 to 4) with its code point in `codePoint`;
// 0 when the bytes there are no such sequence: a stray continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF or a sequence cut short.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint);

// Whether the whole text is UTF-8: one sequence after another, none of the faults above.
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 bytes of a code point (at most U+10FFFF, not a surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace velmora
