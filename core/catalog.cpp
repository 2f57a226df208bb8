#include "core/catalog.h"

#include <algorithm>
#include <cstring>

#include "core/tle_checksum.h"
#include "core/utf8.h"

namespace velmora {
namespace {

constexpr std::string_view kLine1Start = "1 ";
constexpr std::string_view kLine2Start = "2 ";
static_assert(kLine1Start.size() == 2 && kLine2Start.size() == 2);
// Room for a set of three lines of the longest length many times over, and what a pipe
// holds; a larger buffer reads no faster. The buffer starts at a page and takes its full
// size once a read fills it, so that a run on one set asks for no more memory than that.
constexpr std::size_t kReadBufferBytes = 64 * 1024;
constexpr std::size_t kFirstReadBufferBytes = 4096;
static_assert(kReadBufferBytes > 8 * (kMaxCatalogLineLength + 2));

// Two characters compared in place: this runs for every line of a catalog.
bool StartsWith(std::string_view line, std::string_view start) {
    return line.size() >= 2 && line[0] == start[0] && line[1] == start[1];
}

bool IsBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::size_t LineEndLength(std::string_view line) {
    // Only the input's last line can lack a line feed; a carriage return ending it is
    // what is left of a CR LF, as the form's checksum rule reads it too.
    if (!line.empty() && line.back() == '\r') return 1;
    if (line.empty() || line.back() != '\n') return 0;
    return line.size() >= 2 && line[line.size() - 2] == '\r' ? 2 : 1;
}

// Some editors open a UTF-8 text with it; it belongs to no line.

constexpr char kNoSetMessage[] =
    "not part of an element set (a title line, then a line beginning with \"1 \" and one beginning with \"2 \")";
constexpr char kBareCarriageReturns[] =
    "; its lines end in a carriage return alone, which ends no line of an element-set text (convert them to "
    "line feeds)";

// A carriage return that no line feed follows: a text of old Mac line ends.
bool HasBareCarriageReturn(std::string_view text) {
    for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] != '\n') return true;
    }
    return false;
}

}  // namespace

std::size_t StringSource::ReadSome(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, m_text.size());
    m_text.copy(buffer, count);
    m_text.remove_prefix(count);
    return count;
}

CatalogReader::CatalogReader(TextSource& source)
    : m_source(source), m_buffer(new char[kFirstReadBufferBytes]), m_capacity(kFirstReadBufferBytes) {}

bool CatalogReader::Refill() {
    if (m_atEnd) return false;
    if (m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // A full buffer after the move holds a line that needs more room; a read that filled
    // it says that more is coming.
    if ((m_filled || m_end == m_capacity) && m_capacity < kReadBufferBytes) {
        const std::size_t capacity = kReadBufferBytes;  // each size on the way would be fresh memory
        std::unique_ptr<char[]> larger(new char[capacity]);
        std::memcpy(larger.get(), m_buffer.get(), m_end);
        m_buffer = std::move(larger);
        m_capacity = capacity;
    }
    const std::size_t room = m_capacity - m_end;
    const std::size_t count = m_source.ReadSome(m_buffer.get() + m_end, room);
    if (count == 0) m_atEnd = true;
    m_filled = count == room;
    m_end += count;
    return count > 0;
}

CatalogReader::LineFound CatalogReader::FindLine(std::size_t offset, std::size_t& length) {
    const void* found = nullptr;
    for (;;) {
        const std::size_t available = m_end - (m_begin + offset);
        found = available > 0 ? std::memchr(m_buffer.get() + m_begin + offset, '\n', available) : nullptr;
        // A line that has gone on this long is refused without reading it all.
        if (found || available > kMaxCatalogLineLength + 2 || !Refill()) break;
    }
    const char* start = m_buffer.get() + m_begin + offset;
    if (found) {
        length = static_cast<std::size_t>(static_cast<const char*>(found) - start) + 1;
    } else {
        length = m_end - (m_begin + offset);
        if (length == 0) return LineFound::End;
    }
    if (length - LineEndLength(std::string_view(start, length)) > kMaxCatalogLineLength) return LineFound::TooLong;
    return LineFound::Whole;
}

CatalogReader::Step CatalogReader::Problem(std::size_t line, std::string message, std::size_t skip) {
    m_problemLine = line;
    m_problemMessage = std::move(message);
    m_begin += skip;
    return Step::Problem;
}

CatalogReader::Step CatalogReader::Next(TleSet& set) {
    if (m_atStart) {
        m_atStart = false;
        while (m_end - m_begin < kByteOrderMark.size() && Refill()) {
        }
        if (std::string_view(m_buffer.get() + m_begin, m_end - m_begin).substr(0, kByteOrderMark.size()) ==
            kByteOrderMark) {
            m_blank = std::string_view(m_buffer.get() + m_begin, kByteOrderMark.size());
            m_begin += kByteOrderMark.size();
            return Step::Blank;
        }
    }
    if (m_stopped) return Step::End;
    std::size_t lengths[3] = {};
    const LineFound first = FindLine(0, lengths[0]);
    if (first == LineFound::End) return Step::End;
    const std::size_t number = m_lineNumber;
    if (first == LineFound::TooLong) {
        // Reading stops here: the rest of such a line may never end (/dev/zero).
        m_stopped = true;
        m_problemLine = number;
        m_problemMessage = "the line is longer than " + std::to_string(kMaxCatalogLineLength) +
                           " characters; an element-set text has no such line, and reading stopped there";
        if (HasBareCarriageReturn(std::string_view(m_buffer.get() + m_begin, m_end - m_begin))) {
            m_problemMessage += kBareCarriageReturns;
        }
        return Step::Problem;
    }
    // Views are taken after the last refill, which moves the bytes.
    const auto lineAt = [&](int index) {
        std::size_t offset = 0;
        for (int i = 0; i < index; ++i) offset += lengths[i];
        return std::string_view(m_buffer.get() + m_begin + offset, lengths[index]);
    };
    const bool hasSecond = FindLine(lengths[0], lengths[1]) == LineFound::Whole;
    const bool untitled = StartsWith(lineAt(0), kLine1Start) && hasSecond && StartsWith(lineAt(1), kLine2Start);
    bool titled = false;
    if (!untitled && !IsBlank(lineAt(0)) && hasSecond && StartsWith(lineAt(1), kLine1Start)) {
        titled = FindLine(lengths[0] + lengths[1], lengths[2]) == LineFound::Whole && StartsWith(lineAt(2), kLine2Start);
    }
    if (!untitled && !titled) {
        const std::string_view line = lineAt(0);
        ++m_lineNumber;
        if (IsBlank(line)) {
            m_blank = line;
            m_begin += line.size();
            return Step::Blank;
        }
        if (StartsWith(line, kLine1Start)) {
            return Problem(number, "line 1 is not followed by a line 2 (a line beginning with \"2 \")", line.size());
        }
        if (StartsWith(line, kLine2Start)) {
            return Problem(number, "line 2 has no line 1 (a line beginning with \"1 \") before it", line.size());
        }
        return Problem(number, kNoSetMessage + std::string(HasBareCarriageReturn(line) ? kBareCarriageReturns : ""),
                       line.size());
    }

    const int line1 = untitled ? 0 : 1;
    const std::string_view title = untitled ? std::string_view{} : lineAt(0);
    const std::string_view line1Text = lineAt(line1);
    const std::string_view line2Text = lineAt(line1 + 1);
    const std::size_t setLength = title.size() + line1Text.size() + line2Text.size();
    const std::size_t line2Number = number + static_cast<std::size_t>(line1) + 1;
    m_lineNumber = line2Number + 1;

    const std::size_t line1Columns = line1Text.size() - LineEndLength(line1Text);
    const std::size_t line2End = LineEndLength(line2Text);
    const std::size_t line2Columns = line2Text.size() - line2End;
    // Both lines hold their fields whole; a line cut short would have them rewritten in part.
    const auto tooShort = [&](const char* which, std::size_t columns) {
        return std::string(which) + " has " + std::to_string(columns) + " columns; an element line has " +
               std::to_string(kMinElementLineLength + 1) + " (" + std::to_string(kMinElementLineLength) +
               " without its checksum)";
    };
    if (line1Columns < kMinElementLineLength) return Problem(line2Number - 1, tooShort("line 1", line1Columns), setLength);
    if (line2Columns < kMinElementLineLength) return Problem(line2Number, tooShort("line 2", line2Columns), setLength);
    set.firstLine = number;
    set.title = title;
    const std::size_t line1End = LineEndLength(line1Text);
    set.lines.line1 = line1Text.substr(0, line1Text.size() - line1End);
    set.line1End = line1Text.substr(set.lines.line1.size());
    set.lines.line2 = line2Text.substr(0, line2Columns);
    set.line2End = line2Text.substr(line2Columns);
    m_begin += setLength;
    return Step::Set;
}

SetShift AdjustCatalogSet(const TleSet& set, const TimeChange& change, bool fixChecksums, char* out) {
    const std::string_view text = set.Text();
    std::memcpy(out, text.data(), text.size());
    const std::span<char> line1 = InCopy(text, set.lines.line1, out);
    const std::span<char> line2 = InCopy(text, set.lines.line2, out);
    const SetShift shift = ShiftElementSet(line1, line2, change, FieldReading::Strict);
    if (fixChecksums && !shift.refusedField) {
        FixChecksum(line1.data(), line1.size());
        FixChecksum(line2.data(), line2.size());
    }
    return shift;
}

}  // namespace velmora
