#pragma once
// A catalog: a text holding any number of element sets, each an optional title line,
// line 1 and line 2. A line beginning with "1 " directly followed by a line beginning
// with "2 " is a set without a title; otherwise a line that is not blank followed by
// those two is the title of a set. Blank lines between sets are carried over as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

struct CatalogSet {
    std::size_t firstLine = 0;   // 1-based line number of the set's first line
    std::string_view before;     // blank lines between the previous set and this one
    std::string_view title;      // the title line with its line end; empty when there is none
    std::string_view line1;      // line 1 with its line end
    std::string_view line2;      // line 2 without its line end
    std::string_view line2End;   // line feed, carriage return and line feed, or nothing at the end

    // Title, line 1 and line 2 as they stand in the catalog: the text that the
    // single-set conversion would be given for this set.
    std::string_view Text() const {
        const char* start = title.empty() ? line1.data() : title.data();
        return std::string_view(start, static_cast<std::size_t>(line2.data() + line2.size() - start));
    }
};

// Walks through a catalog one set at a time. The views point into the text given.
class CatalogReader {
public:
    explicit CatalogReader(std::string_view text) : m_text(text) {}

    enum class Step { Set, Problem, End };
    // Set: `set` holds the next set. Problem: a line that is not part of a set;
    // ProblemLine() and ProblemMessage() tell which and why, and reading goes on after
    // it. End: no set is left; Rest() holds the trailing blank lines.
    Step Next(CatalogSet& set);

    std::size_t ProblemLine() const { return m_problemLine; }
    const std::string& ProblemMessage() const { return m_problemMessage; }
    std::string_view Rest() const { return m_rest; }

private:
    struct Line {
        std::string_view text;  // with its line end
        std::size_t number;
    };
    bool PeekLine(std::size_t index, Line& line) const;

    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_lineNumber = 1;
    std::size_t m_problemLine = 0;
    std::string m_problemMessage;
    std::string_view m_rest;
};

}  // namespace velmora
