#pragma once
// Moving values between the state's single-byte texts and the toolkit's strings, and
// reading the integer fields, the way the form's data exchange needs it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

// The state's texts are bytes, kept as the file had them. A text field shows them in one
// of two encodings, and a text typed there goes back into the same one, so that a set is
// saved in the encoding it was read in and every byte but zero survives the trip.
enum class TextEncoding {
    Utf8,    // the bytes are valid UTF-8 (plain ASCII among them)
    Latin1,  // anything else: each byte is the character of its number (ISO 8859-1)
};
TextEncoding EncodingOf(std::string_view bytes);
// The name of the encoding, as a message tells it.
const char* NameOf(TextEncoding encoding);

wxString BytesToWx(std::string_view bytes, TextEncoding encoding);
// The bytes as a text field shows them: in EncodingOf(bytes).
wxString BytesToWx(std::string_view bytes);
// The reverse: the text's bytes in `encoding`, or nothing when a character of it has no
// bytes there (U+03A9 in ISO 8859-1, say); `unheld` then receives that character's index.
std::optional<std::string> WxToBytes(const wxString& text, TextEncoding encoding, std::size_t* unheld = nullptr);
// The text in UTF-8, which holds every character.
std::string WxToBytes(const wxString& text);

// Why an integer field could not be read.
enum class IntegerFieldProblem {
    NoNumber,    // the text does not begin with a number
    OutOfRange,  // it does, but the number does not fit 32 bits
};

// Reads an integer field: leading white space, an optional sign and decimal digits among
// the first 63 characters, ignoring whatever follows. Nothing when the text does not
// begin with a number or the number does not fit 32 bits (a wrapped value would be a
// different time change than the one typed); `problem`, if given, then says which.
std::optional<std::int32_t> ParseLeadingInteger(std::string_view text, IntegerFieldProblem* problem = nullptr);

// A plain signed decimal: a minus sign for negative values, no grouping.
wxString FormatInteger(std::int32_t value);

// The toolkit's file paths: what the file system calls a file, byte for byte.
std::string PathToBytes(const wxString& path);
// The reverse: a file name as the system gave it (an argument, say) as the toolkit's path,
// whatever the locale; PathToBytes gives the same bytes back.
wxString PathFromBytes(std::string_view bytes);
