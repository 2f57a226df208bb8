#pragma once
// Moving values between the state's single-byte texts and the toolkit's strings, and
// reading the integer fields, the way the form's data exchange needs it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

// The state's texts are single bytes with no conversion of any kind. Each byte shows as
// the character of the same number (ISO 8859-1), so every byte but zero survives a trip
// through a text field unchanged.
wxString BytesToWx(std::string_view bytes);
// The reverse; a typed character beyond 255 has no byte and becomes '?'.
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
