#include "omm/omm_record.h"

#include <algorithm>
#include <string>

#include "core/quoting.h"

namespace velmora::omm {
namespace {

constexpr char kBlanks[] = " \t";
constexpr std::string_view kVersionKeyword = "CCSDS_OMM_VERS";
constexpr std::string_view kCommentKeyword = "COMMENT";

bool IsKeywordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// A number or an epoch is one word, which units in brackets may follow.
bool IsOneWordField(OmmField field) { return field == OmmField::Epoch || field == OmmField::Raan; }

// Units in brackets, with nothing after them.
bool IsUnits(std::string_view text) { return text.size() >= 2 && text.front() == '[' && text.back() == ']'; }

struct Line {
    std::size_t offset;     // of its first character in the text
    std::string_view text;  // without its line end
};

// The line from `offset`, and the offset of the next one. A line ends with LF, CR LF or
// a CR alone, as some systems still write.
Line NextLine(std::string_view text, std::size_t& offset) {
    const std::size_t start = offset;
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    offset = std::min(text.size(), end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    return Line{start, text.substr(start, end - start)};
}

[[noreturn]] void Refuse(std::string_view text, std::size_t offset, const std::string& why) {
    throw OmmFormatError(DescribePosition(text, offset) + ": " + why);
}

}  // namespace

OmmRecords ReadKvnRecords(std::string_view text) {
    OmmRecords records;
    for (std::size_t next = ByteOrderMarkLength(text); next < text.size();) {
        const Line line = NextLine(text, next);
        const std::size_t first = line.text.find_first_not_of(kBlanks);
        if (first == std::string_view::npos) continue;
        std::size_t position = first;
        while (position < line.text.size() && IsKeywordCharacter(line.text[position])) ++position;
        const std::string_view keyword = line.text.substr(first, position - first);
        if (keyword == kCommentKeyword &&
            (position == line.text.size() || line.text[position] == ' ' || line.text[position] == '\t')) {
            continue;
        }
        position = line.text.find_first_not_of(kBlanks, position);
        if (keyword.empty() || position == std::string_view::npos || line.text[position] != '=') {
            Refuse(text, line.offset + first, "not a line 'KEYWORD = value', a COMMENT or a blank line");
        }
        if (keyword == kVersionKeyword) {
            records.emplace_back();
            records.back().start = line.offset;
        } else if (records.empty()) {
            Refuse(text, line.offset + first, InputExcerpt(keyword) + " before the first " + std::string(kVersionKeyword));
        }
        std::size_t valueStart = line.text.find_first_not_of(kBlanks, position + 1);
        if (valueStart == std::string_view::npos) valueStart = line.text.size();
        std::size_t valueEnd = line.text.find_last_not_of(kBlanks) + 1;
        if (valueEnd < valueStart) valueEnd = valueStart;
        const OmmField field = FieldNamed(keyword);
        if (IsOneWordField(field) || IsRefitNumber(field)) {
            const std::size_t wordEnd = std::min(line.text.find_first_of(kBlanks, valueStart), valueEnd);
            const std::string_view rest = line.text.substr(wordEnd, valueEnd - wordEnd);
            const std::size_t unitsStart = rest.find_first_not_of(kBlanks);
            const bool unitsOnly = unitsStart == std::string_view::npos || IsUnits(rest.substr(unitsStart));
            if (!unitsOnly && IsOneWordField(field)) {
                Refuse(text, line.offset + wordEnd + unitsStart,
                       "after the value of " + InputExcerpt(keyword) + " only units in brackets may follow");
            }
            // The two values that are moved are read in the standard's units only: a RAAN in
            // radians turned as if in degrees would be silently wrong.
            if (unitsStart != std::string_view::npos && unitsOnly) {
                const std::string_view units = rest.substr(unitsStart);
                const bool degrees = units.size() == 5 && (units == "[deg]" || units == "[DEG]");
                if (field == OmmField::Epoch || (field == OmmField::Raan && !degrees)) {
                    Refuse(text, line.offset + wordEnd + unitsStart,
                           InputExcerpt(keyword) + " is read in " +
                               (field == OmmField::Epoch ? std::string("UTC, without units") : "[deg]") +
                               ", not in '" + InputExcerpt(units) + "'");
                }
            }
            // A number that --refit reads and something else after it: taken whole, --refit refuses it.
            if (unitsOnly) valueEnd = wordEnd;
        }
        const ValueSpan span{line.offset + valueStart, valueEnd - valueStart};
        TakeField(records.back(), field, span, span.In(text), span.In(text));
    }
    return records;
}

}  // namespace velmora::omm
