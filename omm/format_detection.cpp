#include "omm/format_detection.h"

#include <algorithm>

#include "core/utf8.h"

namespace velmora::omm {
namespace {

constexpr char kSpace[] = " \t\r\n";
constexpr char kBlanks[] = " \t";
constexpr std::string_view kVersionKeyword = "CCSDS_OMM_VERS";
constexpr std::string_view kCommentKeyword = "COMMENT";
// An element set's line 1 begins so; a line before it is the set's title.
constexpr std::string_view kLine1Start = "1 ";

std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.substr(ByteOrderMarkLength(text));
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

bool IsKeywordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

std::size_t KeywordLength(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && IsKeywordCharacter(text[length])) ++length;
    return length;
}

// One line of the text: a line ends with LF, CR LF or CR alone.
struct Line {
    std::string_view content;  // without its line end and the blanks around it
    std::size_t next = 0;      // where the next line starts
    bool complete = false;     // its end was seen: a CR last in the text may yet be part of a CR LF
};

Line LineFrom(std::string_view text, std::size_t start) {
    Line line;
    std::size_t end = text.find_first_of("\r\n", start);
    line.complete = end != std::string_view::npos && (text[end] == '\n' || end + 1 < text.size());
    if (end == std::string_view::npos) end = text.size();
    line.content = Trimmed(text.substr(start, end - start));
    line.next = std::min(text.size(), end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    return line;
}

// "COMMENT" alone or followed by a blank and any text.
bool IsKvnComment(std::string_view line) {
    return line.substr(0, kCommentKeyword.size()) == kCommentKeyword &&
           KeywordLength(line) == kCommentKeyword.size();
}

// "CCSDS_OMM_VERS = ...", the line every KVN message begins with.
bool IsKvnVersionLine(std::string_view line) {
    if (KeywordLength(line) != kVersionKeyword.size() || line.substr(0, kVersionKeyword.size()) != kVersionKeyword) {
        return false;
    }
    const std::size_t equals = line.find_first_not_of(kBlanks, kVersionKeyword.size());
    return equals != std::string_view::npos && line[equals] == '=';
}

// Comma-separated keyword names, each may be quoted, at least two, EPOCH or
// RA_OF_ASC_NODE among them: a header that lacks one is still a message's, whose
// records are then refused for it as in every other form.
bool IsCsvHeader(std::string_view line) {
    bool epoch = false, raan = false;
    int names = 0;
    for (std::size_t start = 0; start <= line.size();) {
        std::size_t end = line.find(',', start);
        if (end == std::string_view::npos) end = line.size();
        std::string_view name = Trimmed(line.substr(start, end - start));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        if (name.empty() || KeywordLength(name) != name.size()) return false;
        epoch = epoch || name == kEpochName;
        raan = raan || name == kRaanName;
        ++names;
        start = end + 1;
    }
    return names >= 2 && (epoch || raan);
}

// The first line of the text that is not blank.
Line FirstContentLine(std::string_view text) {
    Line line = LineFrom(text, 0);
    while (line.content.empty() && line.complete) line = LineFrom(text, line.next);
    return line;
}

// Whether the line after `line` is known well enough to say if it is an element set's line 1.
bool CanTellLine1After(std::string_view text, const Line& line) {
    return line.complete && (text.size() - line.next >= kLine1Start.size() || LineFrom(text, line.next).complete);
}

bool IsLine1After(std::string_view text, const Line& line) {
    return line.complete && text.substr(line.next, kLine1Start.size()) == kLine1Start;
}

}  // namespace

bool CanTellFormat(std::string_view start) {
    const std::string_view text = WithoutByteOrderMark(start);
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return false;
    const char c = text[first];
    if (c == '[' || c == '{') return text.find_first_not_of(kSpace, first + 1) != std::string_view::npos;
    Line line = FirstContentLine(text);
    if (c == '<') return CanTellLine1After(text, line);
    while (line.complete && (line.content.empty() || IsKvnComment(line.content))) line = LineFrom(text, line.next);
    return line.complete;
}

std::optional<OmmFormat> DetectOmmFormat(std::string_view start) {
    const std::string_view text = WithoutByteOrderMark(start);
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    const char c = text[first];
    if (c == '[' || c == '{') {
        // An element set's title line may begin with a bracket too; JSON goes on with a
        // record, a name or the end of the array.
        const std::size_t next = text.find_first_not_of(kSpace, first + 1);
        const char follows = next == std::string_view::npos ? '\0' : text[next];
        if ((c == '[' && (follows == '{' || follows == ']')) || (c == '{' && (follows == '"' || follows == '}'))) {
            return OmmFormat::Json;
        }
        return std::nullopt;
    }
    Line line = FirstContentLine(text);
    if (c == '<') return IsLine1After(text, line) ? std::nullopt : std::optional(OmmFormat::Xml);
    if (IsCsvHeader(line.content)) return OmmFormat::Csv;
    // A KVN message may open with comments; a CSV header is the first line itself.
    while (line.complete && (line.content.empty() || IsKvnComment(line.content))) line = LineFrom(text, line.next);
    if (IsKvnVersionLine(line.content)) return OmmFormat::Kvn;
    return std::nullopt;
}

const char* FormatName(OmmFormat format) {
    switch (format) {
        case OmmFormat::Json: return "json";
        case OmmFormat::Csv: return "csv";
        case OmmFormat::Xml: return "xml";
        case OmmFormat::Kvn: return "kvn";
    }
    return "";
}

}  // namespace velmora::omm
