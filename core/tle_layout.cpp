#include "core/tle_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velmora {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

// Takes a title or line 1 piece starting at `start`: up to and including the next line
// feed, or kMaxLinePieceLength characters. Returns false when the text ends first.
bool TakeLinePiece(std::string_view text, std::size_t start, std::string& piece, std::size_t& next) {
    if (start > text.size()) return false;
    const std::size_t available = text.size() - start;
    const std::string_view rest = text.substr(start, std::min(available, kMaxLinePieceLength));
    const std::size_t lineFeed = rest.find(kLineFeed);
    if (lineFeed != std::string_view::npos) {
        piece.assign(rest.substr(0, lineFeed + 1));
    } else if (rest.size() == kMaxLinePieceLength) {
        piece.assign(rest);
    } else {
        return false;  // the piece runs into the end of the text
    }
    next = start + piece.size();
    return true;
}

// The part of a piece that holds columns: everything before its line end.
std::size_t ContentLength(std::string_view piece) {
    std::size_t length = piece.size();
    if (length > 0 && piece[length - 1] == kLineFeed) {
        --length;
        if (length > 0 && piece[length - 1] == kCarriageReturn) --length;
    }
    return length;
}

// The blanks that the C library skips before a number in the "C" locale.
bool IsBlankInAnyLocale(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Skips the blanks and the sign in front of a number; false when no digit or point
// follows (a text such as "inf" or "nan" is left to the general reader).
bool SkipBlanksAndSign(std::string_view text, std::size_t& at, bool& negative) {
    while (at < text.size() && IsBlankInAnyLocale(text[at])) ++at;
    negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    return at < text.size() && (IsDigit(text[at]) || text[at] == '.');
}

// Whole numbers up to 2^53 and the powers of ten up to 10^22 are doubles exactly; the
// quotient of two exact doubles is rounded once, to the double nearest to the decimal,
// which is what the C library reads.
constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::size_t kMaxExactFractionDigits = 22;

// Reads "[blanks][sign]digits[.digits]" as the C library's strtod in the "C" locale
// does, when that is certain to give the same double: at most 2^53 as a whole number of
// its digits, at most 22 decimals, and no exponent, hexadecimal or special value. False
// for everything else.
bool ReadPlainDecimal(std::string_view text, double& value) {
    std::size_t at = 0;
    bool negative = false;
    if (!SkipBlanksAndSign(text, at, negative)) return false;
    std::uint64_t digits = 0;
    std::size_t fractionDigits = 0;
    bool anyDigit = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (IsDigit(c)) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (digits > kLargestExactInteger) return false;  // checked at every step: no overflow
            anyDigit = true;
            if (point) ++fractionDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit || fractionDigits > kMaxExactFractionDigits) return false;
    // An exponent, or the x of "0x", would make the C library read on.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E' || text[at] == 'x' || text[at] == 'X')) return false;
    const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[fractionDigits];
    value = negative ? -magnitude : magnitude;
    return true;
}

// Reads "[blanks][sign]digits" as atoi does, when there are at most nine digits.
bool ReadPlainInteger(std::string_view text, int& value) {
    constexpr std::size_t kMaxDigits = 9;  // below 2^31 whatever they are
    std::size_t at = 0;
    bool negative = false;
    if (!SkipBlanksAndSign(text, at, negative)) return false;
    int magnitude = 0;
    std::size_t count = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        if (++count > kMaxDigits) return false;
        magnitude = magnitude * 10 + (text[at] - '0');
    }
    if (count == 0) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

// Whether a number that std::from_chars found out of range overflows (else it
// underflows): the power of its base at its first significant digit is positive. `text`
// starts at the number's first digit or point (after "0x" for a hexadecimal one).
bool Overflows(std::string_view text, bool hexadecimal) {
    const auto isDigit = hexadecimal ? IsHexDigit : IsDigit;
    const char exponentMark = hexadecimal ? 'p' : 'e';
    std::size_t at = 0;
    long long power = 0;
    bool significant = false;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        if (text[at] != '0') significant = true;
        if (significant) ++power;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && isDigit(text[at]); ++at) {
            if (significant) continue;
            --power;
            if (text[at] != '0') significant = true;
        }
    }
    if (at < text.size() && (text[at] | 0x20) == exponentMark) {
        // Digits beyond the range of the exponent stop at its limit, which is far enough.
        long long exponent = 0;
        const std::size_t digits = at + 1 + (at + 1 < text.size() && text[at + 1] == '+');
        const auto read = std::from_chars(text.data() + digits, text.data() + text.size(), exponent);
        if (read.ec == std::errc::result_out_of_range) exponent = text[digits] == '-' ? -1000000 : 1000000;
        // A binary exponent counts four times less per hexadecimal digit.
        power = hexadecimal ? power * 4 + exponent : power + exponent;
    }
    return power > 0;
}

// What the C library's strtod reads in the "C" locale from the text, without needing a
// terminating zero: blanks, a sign, then a decimal or hexadecimal number, an infinity or
// a NaN, as far as they go; 0 when nothing is a number. Out of range a value becomes an
// infinity or zero with its sign, as strtod returns it.
double ReadAsStrtod(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlankInAnyLocale(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    const std::string_view number = text.substr(at);
    // std::from_chars takes a minus sign of its own, which strtod does not after a sign.
    if (number.empty() || number[0] == '-') return 0.0;
    const char* const end = number.data() + number.size();
    double value = 0;
    std::from_chars_result result{};
    const bool hexadecimal = number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X') &&
                             (IsHexDigit(number[2]) || (number[2] == '.' && number.size() > 3 && IsHexDigit(number[3])));
    if (hexadecimal) {
        result = std::from_chars(number.data() + 2, end, value, std::chars_format::hex);
    } else {
        result = std::from_chars(number.data(), end, value, std::chars_format::general);
    }
    if (result.ec == std::errc::invalid_argument) return 0.0;  // no number: no sign either
    if (result.ec == std::errc::result_out_of_range) {
        value = Overflows(number.substr(hexadecimal ? 2 : 0), hexadecimal) ? std::numeric_limits<double>::infinity()
                                                                             : 0.0;
    }
    return negative ? -value : value;
}

// What atoi reads: (int) of a 64-bit strtol, which stops at the largest value of its type.
int ReadAsAtoi(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlankInAnyLocale(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;  // of the magnitude of a negative value
    std::uint64_t magnitude = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
    }
    const std::int64_t value = negative ? (magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                                                               : -static_cast<std::int64_t>(magnitude))
                                        : static_cast<std::int64_t>(std::min(magnitude, kLimit - 1));
    return static_cast<int>(value);
}

}  // namespace

std::string_view PieceContent(std::string_view piece) { return piece.substr(0, ContentLength(piece)); }

namespace {

constexpr char kThreeLinesNeeded[] = " (a title line, line 1 and line 2 are needed).";
// Enough of a line to recognise it in a message.
constexpr std::size_t kShownCharacters = 20;

// A piece that begins as line `number` of an element set does ("1 " or "2 ").
bool BeginsAsLine(std::string_view piece, char number) {
    return piece.size() >= 2 && piece[0] == number && piece[1] == ' ';
}

// A title piece cut at its length: the positional split then takes the rest of a long
// title, or everything after lines that end in carriage returns alone, for line 1.
std::string TitleWithoutLineFeed(const TlePieces& pieces) {
    if (pieces.title.find(kLineFeed) != std::string::npos) return {};
    return " The first line has no line feed within its first " + std::to_string(kMaxLinePieceLength) +
           " characters: a title that long, or lines that end in carriage returns alone, cannot be split.";
}

// "begins "ISS (ZARYA)"" or "is blank": the start of a piece up to its line end.
std::string DescribeBeginning(std::string_view piece) {
    const std::string_view line = piece.substr(0, std::min(piece.find_first_of("\r\n"), kShownCharacters));
    if (line.empty()) return "is blank";
    std::string shown;
    for (const char c : line) shown += static_cast<unsigned char>(c) < ' ' ? '?' : c;
    return "begins \"" + shown + "\"";
}

// Refuses a line piece that is not the line it stands for: the fields would be written
// into the wrong columns of the wrong line. `subject` opens the sentence.
std::string RefusalOfLine(const char* subject, char number, std::string_view piece, const char* before) {
    return std::string(subject) + " line " + number + " does not begin with \"" + number + " \": the line after " +
           before + " " + DescribeBeginning(piece);
}

// A title line of blanks only: everything after it then stands one line too low.
bool IsBlankLine(std::string_view piece) {
    return PieceContent(piece).find_first_not_of(" \t") == std::string_view::npos;
}

// A text that a zero byte ended before its pieces were complete: where the byte is.
std::string RefusalOfZeroByte(const char* line, std::size_t column) {
    return std::string("The element set has a zero byte at ") + line + ", column " + std::to_string(column) +
           ", where its text ends" + kThreeLinesNeeded;
}

}  // namespace

std::optional<TlePieces> SplitTle(std::string_view whole, std::string& refusal) {
    // A zero byte ends the text, as it ends a C string (and a file's text when it is
    // loaded); when the pieces are then incomplete, the refusal names it.
    const std::string_view text = whole.substr(0, whole.find('\0'));
    const bool endsAtZeroByte = text.size() < whole.size();
    TlePieces pieces;
    std::size_t next = 0;
    if (!TakeLinePiece(text, 0, pieces.title, next)) {
        refusal = endsAtZeroByte ? RefusalOfZeroByte("the title line", text.size() + 1)
                                 : std::string("The element set is incomplete: the text ends within its first line") +
                                       kThreeLinesNeeded;
        return std::nullopt;
    }
    // A text whose first two lines are a line 1 and a line 2 has lost its title line; say
    // so rather than where the positional split then goes wrong.
    if (BeginsAsLine(pieces.title, '1') && BeginsAsLine(text.substr(next), '2')) {
        refusal = std::string("The element set has no title line: its first lines are line 1 and line 2") +
                  kThreeLinesNeeded;
        return std::nullopt;
    }
    const std::size_t line1Start = next;
    if (!TakeLinePiece(text, next, pieces.line1, next)) {
        refusal = endsAtZeroByte ? RefusalOfZeroByte("line 1", text.size() - line1Start + 1)
                                 : "The element set is incomplete: the text ends before line 2 begins" +
                                       std::string(kThreeLinesNeeded) + TitleWithoutLineFeed(pieces);
        return std::nullopt;
    }
    // Line 2 may end one short of its 69 columns: the end of the text counts as its last one.
    const std::size_t available = text.size() - next;
    if (available + 1 < kLine2PieceLength) {
        refusal = endsAtZeroByte ? RefusalOfZeroByte("line 2", available + 1)
                                 : "The element set ends before line 2 is complete: line 2 has " +
                                       std::to_string(available) + " characters, at least " +
                                       std::to_string(kLine2PieceLength - 1) + " are needed.";
        return std::nullopt;
    }
    pieces.line2.assign(text.substr(next, std::min(available, kLine2PieceLength)));
    if (!BeginsAsLine(pieces.line1, '1')) {
        const char* subject = IsBlankLine(pieces.title) ? "The element set's title line is blank, and its"
                                                        : "The element set's";
        refusal = RefusalOfLine(subject, '1', pieces.line1, "the title line") + kThreeLinesNeeded +
                  TitleWithoutLineFeed(pieces);
        return std::nullopt;
    }
    if (!BeginsAsLine(pieces.line2, '2')) {
        refusal = RefusalOfLine("The element set's", '2', pieces.line2, "line 1") + kThreeLinesNeeded;
        return std::nullopt;
    }
    return pieces;
}

std::string_view FieldText(std::string_view piece, TleField field) {
    const std::size_t start = field.firstColumn - 1;
    const std::size_t content = ContentLength(piece);
    if (start >= content) return {};
    return piece.substr(start, std::min(field.width, content - start));
}

double ReadNumber(std::string_view text) {
    double value = 0;
    if (ReadPlainDecimal(text, value)) return value;
    return ReadAsStrtod(text);  // atof is strtod without an end
}

int ReadInteger(std::string_view text) {
    int value = 0;
    if (ReadPlainInteger(text, value)) return value;
    return ReadAsAtoi(text);
}

namespace {

// Eight characters at once, when all are digits: an epoch's fraction has eight, and
// reading them as one word takes a few instructions instead of a loop.
bool ReadEightDigits(const char* text, std::uint64_t& value) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first character is taken as the lowest byte");
    std::uint64_t word = 0;
    std::memcpy(&word, text, sizeof word);
    constexpr std::uint64_t kZeros = 0x3030303030303030;
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
    constexpr std::uint64_t kPastNine = 0x0606060606060606;  // pushes ':'..'?' into the next nibble
    if ((word & kHighNibbles) != kZeros || ((word + kPastNine) & kHighNibbles) != kZeros) return false;
    word -= kZeros;  // eight values 0-9, the first character in the lowest byte
    word = (word * 10) + (word >> 8);                             // pairs in bytes 0, 2, 4, 6
    word = (((word & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((word >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    value = static_cast<std::uint32_t>(word);
    return true;
}

}  // namespace

bool ReadPlainDecimalField(std::string_view text, double& value) {
    // One pass that checks the shape and gathers the digits; the value is the quick exact
    // one when the digits allow it, else the C library's.
    constexpr std::size_t kMaxDigitsWithoutOverflow = 19;  // 10^19 < 2^64
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end && *at == ' ') ++at;
    bool negative = false;
    if (at < end && (*at == '-' || *at == '+')) negative = *at++ == '-';
    std::uint64_t digits = 0;
    const char* const wholeStart = at;
    for (; at < end && IsDigit(*at); ++at) digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
    std::size_t count = static_cast<std::size_t>(at - wholeStart);
    std::size_t fractionDigits = 0;
    if (at < end && *at == '.') {
        const char* const fractionStart = ++at;
        for (std::uint64_t eight = 0; end - at >= 8 && ReadEightDigits(at, eight); at += 8) {
            digits = digits * 100000000 + eight;  // past 19 digits it wraps, and the count refuses it below
        }
        for (; at < end && IsDigit(*at); ++at) digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
        fractionDigits = static_cast<std::size_t>(at - fractionStart);
        count += fractionDigits;
    }
    while (at < end && *at == ' ') ++at;
    if (count == 0 || at != end) return false;
    if (count <= kMaxDigitsWithoutOverflow && digits <= kLargestExactInteger &&
        fractionDigits <= kMaxExactFractionDigits) {
        const double magnitude = static_cast<double>(digits) / kExactPowersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
    } else {
        value = ReadNumber(text);
    }
    return true;
}

void WriteField(char* piece, std::size_t length, TleField field, std::string_view value) {
    const std::size_t start = field.firstColumn - 1;
    const std::size_t content = ContentLength(std::string_view(piece, length));
    if (start >= content) return;
    const std::size_t count = std::min({field.width, content - start, value.size()});
    value.copy(piece + start, count);
}

}  // namespace velmora
