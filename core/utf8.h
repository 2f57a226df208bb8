#pragma once
// UTF-8, read a character at a time.

#include <cstddef>
#include <string_view>

namespace velmora {

// The length of the UTF-8 sequence at `at` (1 to 4) with its code point in `codePoint`;
// 0 when the bytes there are no such sequence: a stray continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF or a sequence cut short.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint);

}  // namespace velmora
