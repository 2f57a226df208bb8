#pragma once
// Input shown inside a message. A terminal must print it as text and never act on it:
// control characters, bytes that are not UTF-8, and the characters that reorder or
// break a line are written as escapes ("\x1b", "\n", "\u202e"), so a satellite's name
// holding an escape sequence or a line feed can neither clear the screen nor forge a
// message line of its own.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// `text` with those characters escaped and everything else kept. For what the user
// named (a file, an option's value) and for whole messages that carry such names.
std::string EscapedText(std::string_view text);

// A field of the input as a message quotes it: escaped, and cut after
// kMaxExcerptBytes of its bytes with "…", so a field of a megabyte stays one line.
constexpr std::size_t kMaxExcerptBytes = 64;
std::string InputExcerpt(std::string_view text);

}  // namespace velmora
