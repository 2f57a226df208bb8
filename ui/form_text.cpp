/*
 * Converts between byte strings and wxString for field texts and file paths, and reads and writes
 * 32-bit integers as text. EncodingOf picks the encoding from the bytes; the caller must hand the
 * same one back to WxToBytes for the bytes to come out unchanged.
 */
#include "ui/form_text.h"

#include <limits>

#include "core/number_reading.h"
#include "core/utf8.h"

namespace {

using velmora::IsDigit;

// The exchange reads at most this many characters of an integer field.
constexpr std::size_t kIntegerFieldReadLength = 63;
constexpr wxUniChar::value_type kLastLatin1Character = 0xFF;

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

TextEncoding EncodingOf(std::string_view bytes) {
    return velmora::IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Latin1;
}

const char* NameOf(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "ISO 8859-1 (Latin-1)";
}

wxString BytesToWx(std::string_view bytes, TextEncoding encoding) {
    // FromUTF8 gives an empty string for malformed input, so Utf8 must be passed only for bytes
    // that EncodingOf found valid.
    if (encoding == TextEncoding::Utf8) return wxString::FromUTF8(bytes.data(), bytes.size());
    wxString text;
    text.reserve(bytes.size());
    // Going through unsigned char keeps high bytes positive: 0xE9 becomes U+00E9, where a signed
    // char would be extended to a huge code.
    for (const char byte : bytes) text.Append(wxUniChar(static_cast<unsigned int>(static_cast<unsigned char>(byte))));
    return text;
}

wxString BytesToWx(std::string_view bytes) { return BytesToWx(bytes, EncodingOf(bytes)); }

std::optional<std::string> WxToBytes(const wxString& text, TextEncoding encoding, std::size_t* unheld) {
    if (encoding == TextEncoding::Utf8) return WxToBytes(text);
    std::string bytes;
    bytes.reserve(text.length());
    std::size_t index = 0;
    for (const wxUniChar character : text) {
        const wxUniChar::value_type code = character.GetValue();
        // One unholdable character fails the whole text, so a partial result is never returned.
        if (code > kLastLatin1Character) {
            if (unheld != nullptr) *unheld = index;
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(code));
        ++index;
    }
    return bytes;
}

std::string WxToBytes(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

std::optional<std::int32_t> ParseLeadingInteger(std::string_view text, IntegerFieldProblem* problem) {
    const auto fail = [problem](IntegerFieldProblem why) {
        if (problem != nullptr) *problem = why;
        return std::nullopt;
    };
    text = text.substr(0, kIntegerFieldReadLength);
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at])) ++at;
    bool negative = false;
    // The sign is consumed here and a digit must follow directly, so "- 5" and a lone "+" are both
    // NoNumber.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at >= text.size() || !IsDigit(text[at])) return fail(IntegerFieldProblem::NoNumber);

    // The magnitude grows in 64 bits and is checked after every digit, so no input overflows it.
    constexpr std::int64_t kLargestMagnitude = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    // The limit is 2147483648, one above the largest int32, so that "-2147483648" gets through the
    // loop. Without the minus the same digits pass here too and are refused by the check on the
    // signed value below.
    std::int64_t magnitude = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > kLargestMagnitude) return fail(IntegerFieldProblem::OutOfRange);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return fail(IntegerFieldProblem::OutOfRange);
    return static_cast<std::int32_t>(value);
}

wxString FormatInteger(std::int32_t value) { return wxString(std::to_string(value)); }

std::string PathToBytes(const wxString& path) {
#ifdef __WXMSW__
    // Windows names files in UTF-16; the core takes paths in UTF-8 on every system.
    const auto buffer = path.utf8_str();
#else
    const wxCharBuffer buffer = path.fn_str();
#endif
    return std::string(buffer.data(), buffer.length());
}

wxString PathFromBytes(std::string_view bytes) {
#ifdef __WXMSW__
    return wxString::FromUTF8(bytes.data(), bytes.size());
#else
    // wxConvFileName is the conversion that fn_str uses in PathToBytes; the two must stay paired
    // for a name to survive the round trip.
    return wxString(bytes.data(), *wxConvFileName, bytes.size());
#endif
}
