/*
 * Cuts a catalog text into element sets without copying it: the lines handed out are views into
 * the text, which must outlive them. Each call of Next looks at up to three lines from the current
 * position, decides whether they form a set, and moves past what it used. A line that fits no set
 * is reported as a problem and skipped alone, so a damaged set does not stop the sets after it
 * from being read.
 */
#include "conversion/catalog.h"

#include <algorithm>
#include <cstring>

#include "conversion/tle_layout.h"

namespace velmora {
namespace {

constexpr std::string_view kLine1Start = "1 ";
constexpr std::string_view kLine2Start = "2 ";

// A line shorter than the start compares unequal, since substr stops at the end of the line.
bool StartsWith(std::string_view line, std::string_view start) { return line.substr(0, start.size()) == start; }

bool IsBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// A carriage return counts only directly before the line feed; a last line without a line feed has
// an empty end.
std::string_view LineEndOf(std::string_view line) {
    if (line.empty() || line.back() != '\n') return {};
    if (line.size() >= 2 && line[line.size() - 2] == '\r') return line.substr(line.size() - 2);
    return line.substr(line.size() - 1);
}

}  // namespace

// Index 0 is the line at the current position, which stays where it is. A text ending in a line
// feed has no further empty line after it.
bool CatalogReader::PeekLine(std::size_t index, Line& line) const {
    std::size_t start = m_position;
    for (std::size_t i = 0;; ++i) {
        if (start >= m_text.size()) return false;
        const void* found = std::memchr(m_text.data() + start, '\n', m_text.size() - start);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data()) + 1 : m_text.size();
        if (i == index) {
            line = Line{m_text.substr(start, end - start), m_lineNumber + i};
            return true;
        }
        start = end;
    }
}

CatalogReader::Step CatalogReader::Next(CatalogSet& set) {
    // Blank lines passed over in this call start here; they end up in `before` or, if no set
    // follows, in Rest().
    const std::size_t blankStart = m_position;
    for (;;) {
        Line first, second, third;
        if (!PeekLine(0, first)) {
            m_rest = m_text.substr(blankStart);
            return Step::End;
        }
        const bool hasSecond = PeekLine(1, second);
        const bool untitled = StartsWith(first.text, kLine1Start) && hasSecond && StartsWith(second.text, kLine2Start);
        // Tried only after the untitled case, so a title may itself begin with "1 ": of the lines
        // "1 A", "1 ..." and "2 ...", the first is the title.
        const bool titled = !untitled && !IsBlank(first.text) && hasSecond && StartsWith(second.text, kLine1Start) && PeekLine(2, third) &&
                            StartsWith(third.text, kLine2Start);
        // Moves on by one line only, so the next line can still begin a set.
        if (!untitled && !titled) {
            m_position += first.text.size();
            ++m_lineNumber;
            if (IsBlank(first.text)) continue;
            m_problemLine = first.number;
            if (StartsWith(first.text, kLine1Start)) {
                m_problemMessage = "line 1 is not followed by a line 2 (a line beginning with \"2 \")";
            } else if (StartsWith(first.text, kLine2Start)) {
                m_problemMessage = "line 2 has no line 1 (a line beginning with \"1 \") before it";
            } else {
                m_problemMessage =
                    "not part of an element set (a title line, then a line beginning with \"1 \" and one "
                    "beginning with \"2 \")";
            }
            return Step::Problem;
        }

        const Line& title = first;
        const Line& line1 = untitled ? first : second;
        const Line& line2 = untitled ? second : third;
        set.firstLine = first.number;
        set.before = m_text.substr(blankStart, m_position - blankStart);
        set.title = untitled ? std::string_view{} : title.text;
        set.line1 = line1.text;
        set.line2End = LineEndOf(line2.text);
        set.line2 = line2.text.substr(0, line2.text.size() - set.line2End.size());
        m_position = static_cast<std::size_t>(line2.text.data() + line2.text.size() - m_text.data());
        m_lineNumber = line2.number + 1;

        // The split of a single set takes at most this many characters for the title and
        // for line 1; a longer line would make it cut the set in the wrong places.
        const Line* tooLong = !untitled && title.text.size() > kMaxLinePieceLength ? &title
                              : line1.text.size() > kMaxLinePieceLength            ? &line1
                                                                                    : nullptr;
        // The position is already past the set, so a line that is too long drops all of it, and
        // reading resumes at the next one.
        if (tooLong) {
            m_problemLine = tooLong->number;
            // The length compared includes the line feed, hence one less in the message.
            m_problemMessage = "the line is longer than " + std::to_string(kMaxLinePieceLength - 1) +
                               " characters, too long for a title or line 1";
            return Step::Problem;
        }
        return Step::Set;
    }
}

}  // namespace velmora
