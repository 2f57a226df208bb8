#include "core/tle_checksum.h"

#include <algorithm>

#include "core/quoting.h"
#include "core/tle_layout.h"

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
    return std::string(name) + " checksum is '" + InputExcerpt(std::string_view(&*stored, 1)) + "', its digits give '" +
           expected + "'";
}

}  // namespace

char ExpectedChecksum(std::string_view line) {
    int sum = 0;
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

std::optional<TleLines> FindElementLines(std::string_view text, std::string& refusal) {
    const std::optional<TleSet> split = SplitTle(text, refusal);
    if (!split) return std::nullopt;
    const TleSet& set = *split;
    const auto line2Start = static_cast<std::size_t>(set.lines.line2.data() - text.data());
    // The line 2 piece is 69 characters whatever they are: a shorter line 2 brings its
    // line end (or part of it) in. Line 2 ends at its line feed, and at a carriage return
    // just before it or ending the text; a carriage return anywhere else is a column like
    // any other, as it is for the catalog reader.
    const std::size_t pieceEnd = line2Start + set.lines.line2.size() + set.line2End.size();
    const std::size_t lineFeed = text.find('\n', line2Start);
    std::size_t line2End = std::min(lineFeed, pieceEnd);
    const bool endsLine = line2End == lineFeed || line2End == text.size();
    if (endsLine && line2End > line2Start && text[line2End - 1] == '\r') --line2End;
    return TleLines{set.lines.line1, text.substr(line2Start, line2End - line2Start)};
}

void FixChecksums(std::string& adjusted, std::string_view loaded) {
    std::string refusal;
    const std::optional<TleLines> lines = FindElementLines(loaded, refusal);
    if (!lines) return;
    for (const std::string_view line : {lines->line1, lines->line2}) {
        const auto offset = static_cast<std::size_t>(line.data() - loaded.data());
        if (offset >= adjusted.size()) continue;
        FixChecksum(adjusted.data() + offset, std::min(line.size(), adjusted.size() - offset));
    }
}

std::string DescribeChecksumProblems(const TleLines& lines) {
    const std::string first = DescribeLine("line 1", lines.line1);
    const std::string second = DescribeLine("line 2", lines.line2);
    if (first.empty() || second.empty()) return first + second;
    return first + "; " + second;
}

}  // namespace velmora
