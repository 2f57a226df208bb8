#pragma once
// A catalog: a text holding any number of element sets, each an optional title line,
// line 1 and line 2. A line beginning with "1 " directly followed by a line beginning
// with "2 " is a set without a title; otherwise a line that is not blank followed by
// those two is the title of a set. Blank lines between sets, and a UTF-8 byte-order mark
// before the first, are carried over as they are.
// The reader holds a few lines at a time, so a catalog of any size is read in constant memory.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/set_shift.h"
#include "core/tle_layout.h"

namespace velmora {

// Where a catalog's bytes come from.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Up to `capacity` bytes into `buffer`; 0 at the end. Throws when the source fails.
    virtual std::size_t ReadSome(char* buffer, std::size_t capacity) = 0;
};

// A text in memory as a source.
class StringSource : public TextSource {
public:
    explicit StringSource(std::string_view text) : m_text(text) {}
    std::size_t ReadSome(char* buffer, std::size_t capacity) override;

private:
    std::string_view m_text;
};

// Lines longer than this are no part of an element-set text; refusing them bounds memory.
constexpr std::size_t kMaxCatalogLineLength = 4096;
// An element line has 69 columns; the last, the checksum, may be trimmed away.
constexpr std::size_t kMinElementLineLength = 68;

// Walks through a catalog one line or set at a time. What Next gives points into the
// reader's buffer and stays valid until the next call.
class CatalogReader {
public:
    explicit CatalogReader(TextSource& source);

    enum class Step {
        Blank,    // BlankLine() is a blank line with its line end, or the UTF-8 byte-order
                  // mark that opens the text, to carry over
        Set,      // `set` holds the next set
        Problem,  // a line that is not part of a set: ProblemLine() and ProblemMessage(); after
                  // a line too long for any set, nothing more is read and End follows
        End,      // nothing is left
    };
    Step Next(TleSet& set);

    std::string_view BlankLine() const { return m_blank; }
    std::size_t ProblemLine() const { return m_problemLine; }
    const std::string& ProblemMessage() const { return m_problemMessage; }

private:
    // Makes sure the line at `offset` from the current position lies whole in the buffer
    // and gives its length with its line end. Refills move the bytes, but not the offsets.
    enum class LineFound { Whole, TooLong, End };
    LineFound FindLine(std::size_t offset, std::size_t& length);
    bool Refill();
    Step Problem(std::size_t line, std::string message, std::size_t skip);

    TextSource& m_source;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity;
    bool m_filled = false;    // the last read filled the buffer
    std::size_t m_begin = 0;  // first byte not yet consumed
    std::size_t m_end = 0;    // end of the bytes read
    bool m_atEnd = false;
    bool m_atStart = true;  // a byte-order mark may come first
    bool m_stopped = false;  // at a line too long to read on
    std::size_t m_lineNumber = 1;
    std::string_view m_blank;
    std::size_t m_problemLine = 0;
    std::string m_problemMessage;
};

// Adjusting one set of a catalog: writes set.Text() to `out` (room for set.Text().size()
// characters) and shifts its fields there by the one element-set shift, with fields read
// strictly (a catalog is data, and a field that is no number is an error, not a zero)
// and column 69 of both lines rewritten when `fixChecksums`. A refused field is named
// in the result; `out` then holds nothing useful.
SetShift AdjustCatalogSet(const TleSet& set, const TimeChange& change, bool fixChecksums, char* out);

}  // namespace velmora
