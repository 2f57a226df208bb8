#pragma once
// The layout of an element-set text: a title piece, a line 1 piece and a line 2
// piece, the three fields that a launch-delay shift rewrites, and line 2's other mean
// elements.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The title and line 1 pieces end after their line feed, or after this many characters.
constexpr std::size_t kMaxLinePieceLength = 100;
// Line 2 is taken as exactly this many characters, its line end excluded.
constexpr std::size_t kLine2PieceLength = 69;

// A field of a piece: 1-based first column and width.
struct TleField {
    std::size_t firstColumn;
    std::size_t width;
};
constexpr TleField kYearField{19, 2};    // line 1, columns 19-20: last two digits of the epoch year
constexpr TleField kEpochField{21, 12};  // line 1, columns 21-32: day of year with eight decimals
constexpr TleField kRaanField{18, 8};    // line 2, columns 18-25: RAAN in degrees, four decimals
// The rest of line 2's mean elements, which a refit of a deep-space set rewrites beside the RAAN.
constexpr TleField kInclinationField{9, 8};   // line 2, columns 9-16: degrees, four decimals
constexpr TleField kEccentricityField{27, 7};  // line 2, columns 27-33: seven digits, decimal point assumed
constexpr TleField kArgPerigeeField{35, 8};    // line 2, columns 35-42: argument of perigee, degrees, four decimals
constexpr TleField kMeanAnomalyField{44, 8};   // line 2, columns 44-51: degrees, four decimals
constexpr TleField kMeanMotionField{53, 11};   // line 2, columns 53-63: revolutions per day, eight decimals

struct TlePieces {
    std::string title;
    std::string line1;
    std::string line2;

    std::string Joined() const { return title + line1 + line2; }
};

// Splits the text into its three pieces. A text may end at most one character early:
// the position just past the end reads as a terminating zero, and a zero byte in the
// text ends it there. Nothing, with `refusal` telling the user why, when the text ends
// before its pieces are complete (naming a zero byte that ended it), or when the line 1
// piece does not begin with "1 " or the line 2 piece with "2 ".
std::optional<TlePieces> SplitTle(std::string_view text, std::string& refusal);

// The part of a piece that holds columns: everything before its line end (a line feed,
// or a carriage return and a line feed).
std::string_view PieceContent(std::string_view piece);

// The characters of a field as far as they lie in the piece. A line 1 shorter than its
// fields gives only the columns it has before its line end.
std::string_view FieldText(std::string_view piece, TleField field);
// Writes the first characters of `value` into the field of the piece of `length`
// characters at `piece`, column by column, never past the piece's content: a short line
// keeps its length and its line end.
void WriteField(char* piece, std::size_t length, TleField field, std::string_view value);

}  // namespace velmora
