#include "core/tle_layout.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

// Takes a title or line 1 piece starting at `start`: up to and including the next line
// feed, or kMaxLinePieceLength characters. Returns false when the text ends first.
bool TakeLinePiece(std::string_view text, std::size_t start, std::string_view& piece, std::size_t& next) {
    if (start > text.size()) return false;
    const std::size_t available = text.size() - start;
    const std::string_view rest = text.substr(start, std::min(available, kMaxLinePieceLength));
    const std::size_t lineFeed = rest.find(kLineFeed);
    if (lineFeed != std::string_view::npos) {
        piece = rest.substr(0, lineFeed + 1);
    } else if (rest.size() == kMaxLinePieceLength) {
        piece = rest;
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
std::string TitleWithoutLineFeed(std::string_view title) {
    if (title.find(kLineFeed) != std::string_view::npos) return {};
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

std::optional<TleSet> SplitTle(std::string_view whole, std::string& refusal) {
    // A zero byte ends the text, as it ends a C string (and a file's text when it is
    // loaded); when the pieces are then incomplete, the refusal names it.
    const std::string_view text = whole.substr(0, whole.find('\0'));
    const bool endsAtZeroByte = text.size() < whole.size();
    TleSet set;
    set.firstLine = 1;
    std::string_view title, line1, line2;
    std::size_t next = 0;
    if (!TakeLinePiece(text, 0, title, next)) {
        refusal = endsAtZeroByte ? RefusalOfZeroByte("the title line", text.size() + 1)
                                 : std::string("The element set is incomplete: the text ends within its first line") +
                                       kThreeLinesNeeded;
        return std::nullopt;
    }
    // A text whose first two lines are a line 1 and a line 2 has lost its title line; say
    // so rather than where the positional split then goes wrong.
    if (BeginsAsLine(title, '1') && BeginsAsLine(text.substr(next), '2')) {
        refusal = std::string("The element set has no title line: its first lines are line 1 and line 2") +
                  kThreeLinesNeeded;
        return std::nullopt;
    }
    const std::size_t line1Start = next;
    if (!TakeLinePiece(text, next, line1, next)) {
        refusal = endsAtZeroByte ? RefusalOfZeroByte("line 1", text.size() - line1Start + 1)
                                 : "The element set is incomplete: the text ends before line 2 begins" +
                                       std::string(kThreeLinesNeeded) + TitleWithoutLineFeed(title);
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
    line2 = text.substr(next, std::min(available, kLine2PieceLength));
    if (!BeginsAsLine(line1, '1')) {
        const char* subject = IsBlankLine(title) ? "The element set's title line is blank, and its"
                                                 : "The element set's";
        refusal = RefusalOfLine(subject, '1', line1, "the title line") + kThreeLinesNeeded + TitleWithoutLineFeed(title);
        return std::nullopt;
    }
    if (!BeginsAsLine(line2, '2')) {
        refusal = RefusalOfLine("The element set's", '2', line2, "line 1") + kThreeLinesNeeded;
        return std::nullopt;
    }
    set.title = title;
    set.lines.line1 = PieceContent(line1);
    set.line1End = line1.substr(set.lines.line1.size());
    set.lines.line2 = PieceContent(line2);
    set.line2End = line2.substr(set.lines.line2.size());
    return set;
}

std::string_view FieldText(std::string_view piece, TleField field) {
    const std::size_t start = field.firstColumn - 1;
    const std::size_t content = ContentLength(piece);
    if (start >= content) return {};
    return piece.substr(start, std::min(field.width, content - start));
}

void WriteField(char* piece, std::size_t length, TleField field, std::string_view value) {
    const std::size_t start = field.firstColumn - 1;
    const std::size_t content = ContentLength(std::string_view(piece, length));
    if (start >= content) return;
    const std::size_t count = std::min({field.width, content - start, value.size()});
    value.copy(piece + start, count);
}

std::span<char> InCopy(std::string_view text, std::string_view part, char* copy) {
    return std::span<char>(copy + (part.data() - text.data()), part.size());
}

}  // namespace velmora
