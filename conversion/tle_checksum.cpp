/*
 * Computes, reports and rewrites the checksum digit of the two element lines. FindElementLines
 * cuts the text into views without line ends, and both the repair and the report work on such
 * views with the same ExpectedChecksum. A line too short to have a checksum column is left
 * unchanged by the repair and described by the report.
 */
#include "conversion/tle_checksum.h"

#include <algorithm>

#include "conversion/tle_layout.h"

namespace velmora {
namespace {

constexpr int kChecksumModulus = 10;

std::string DescribeLine(const char* name, std::string_view line) {
    const std::optional<char> stored = StoredChecksum(line);
    const char expected = ExpectedChecksum(line);
    if (!stored) {
        return std::string(name) + " has only " + std::to_string(line.size()) + " columns, no checksum in column 69";
    }
    if (*stored == expected) return {};
    return std::string(name) + " checksum is '" + *stored + "', its digits give '" + expected + "'";
}

}  // namespace

char ExpectedChecksum(std::string_view line) {
    int sum = 0;
    // Stopping before the checksum column keeps a stored digit out of its own sum. A digit adds
    // its value, a minus adds 1 and other characters add nothing, so "25-3" sums to 11 and gives
    // '1'.
    for (const char c : line.substr(0, std::min(line.size(), kChecksumColumn - 1))) {
        if (c >= '0' && c <= '9') sum += c - '0';
        else if (c == '-') sum += 1;
    }
    return static_cast<char>('0' + sum % kChecksumModulus);
}

std::optional<char> StoredChecksum(std::string_view line) {
    if (line.size() < kChecksumColumn) return std::nullopt;
    return line[kChecksumColumn - 1];
}

void FixChecksum(char* line, std::size_t length) {
    if (length < kChecksumColumn) return;
    line[kChecksumColumn - 1] = ExpectedChecksum(std::string_view(line, length));
}

ElementLines FindElementLines(std::string_view text) {
    const TlePieces pieces = SplitTle(text);
    const std::size_t line1Start = pieces.title.size();
    const std::size_t line2Start = line1Start + pieces.line1.size();
    // The line 2 piece is 69 characters whatever they are: a shorter line 2 brings its
    // line end (or part of it) in, and a carriage return is no column of the line.
    const std::string_view line2 = text.substr(line2Start, pieces.line2.size());
    return ElementLines{PieceContent(text.substr(line1Start, pieces.line1.size())),
                        line2.substr(0, line2.find_first_of("\r\n"))};
}

void FixChecksums(std::string& text) {
    const ElementLines lines = FindElementLines(text);
    // The views point into `text`; write through its own buffer.
    FixChecksum(text.data() + (lines.line1.data() - text.data()), lines.line1.size());
    FixChecksum(text.data() + (lines.line2.data() - text.data()), lines.line2.size());
}

std::string DescribeChecksumProblems(const ElementLines& lines) {
    const std::string first = DescribeLine("line 1", lines.line1);
    const std::string second = DescribeLine("line 2", lines.line2);
    // With at most one problem the joined text is that problem alone, or empty when both lines
    // match.
    if (first.empty() || second.empty()) return first + second;
    return first + "; " + second;
}

}  // namespace velmora
