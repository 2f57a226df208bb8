#pragma once
// The layout of an element-set text: a title piece, a line 1 piece and a line 2
// piece, the three fields that a launch-delay shift rewrites, and line 2's other mean
// elements.

#include <cstddef>
#include <optional>
#include <span>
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
// The rest of line 1 that the orbit model reads; a refit of a deep-space set may rewrite the drag term.
constexpr TleField kMeanMotionDotField{34, 10};  // line 1, columns 34-43: first derivative of the mean motion over 2
constexpr TleField kMeanMotionDdotField{45, 8};  // line 1, columns 45-52: second derivative over 6, " 12345-5" form
constexpr TleField kBstarField{54, 8};           // line 1, columns 54-61: drag term, " 34000-2" is 0.34000e-2
// The rest of line 2's mean elements, which a refit of a deep-space set rewrites beside the RAAN.
constexpr TleField kInclinationField{9, 8};   // line 2, columns 9-16: degrees, four decimals
constexpr TleField kEccentricityField{27, 7};  // line 2, columns 27-33: seven digits, decimal point assumed
constexpr TleField kArgPerigeeField{35, 8};    // line 2, columns 35-42: argument of perigee, degrees, four decimals
constexpr TleField kMeanAnomalyField{44, 8};   // line 2, columns 44-51: degrees, four decimals
constexpr TleField kMeanMotionField{53, 11};   // line 2, columns 53-63: revolutions per day, eight decimals

// Line 1 and line 2 of an element set, each without its line end.
struct TleLines {
    std::string_view line1;
    std::string_view line2;
};

// An element set with its title, as it stands in a text.
struct TleSet {
    std::size_t firstLine = 0;  // 1-based line number of the set's first line in a catalog
    std::string_view title;     // the title line with its line end; empty when there is none
    TleLines lines;             // a catalog's line 2 holds every column, also after 69
    std::string_view line1End;  // line feed, or carriage return and line feed
    std::string_view line2End;  // as line1End, or (ending the input) a carriage return or nothing

    // Title, line 1 with its line end and line 2, as they stand in the text.
    std::string_view Text() const {
        const char* start = title.empty() ? lines.line1.data() : title.data();
        return std::string_view(start, static_cast<std::size_t>(lines.line2.data() + lines.line2.size() - start));
    }
    // The same with line 2's end.
    std::string_view TextWithLineEnd() const {
        const std::string_view text = Text();
        return std::string_view(text.data(), text.size() + line2End.size());
    }
};

// Splits the text into its three pieces, as views into it: the title and line 1 pieces
// run to their line feed or to kMaxLinePieceLength characters, the line 2 piece is
// kLine2PieceLength characters whatever they are, its line end taken off when it ends in
// one. A text may end at most one character early: the position just past the end reads
// as a terminating zero, and a zero byte in the text ends it there. Nothing, with
// `refusal` telling the user why, when the text ends before its pieces are complete
// (naming a zero byte that ended it), or when the line 1 piece does not begin with "1 "
// or the line 2 piece with "2 ".
std::optional<TleSet> SplitTle(std::string_view text, std::string& refusal);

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

// Where `part` of `text` lies in a copy of `text` at `copy`.
std::span<char> InCopy(std::string_view text, std::string_view part, char* copy);

}  // namespace velmora
