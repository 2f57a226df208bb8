/*
 * Sorts an input by its first bytes into one of four message forms, or none. Both public functions
 * drop a byte order mark and branch on the first character that is not blank: a bracket or brace
 * needs one more such character, "<" decides at once, and anything else rests on what FirstLine
 * returns. DetectOmmForm answers from whatever bytes it gets, so a caller reading piecemeal needs
 * a true CanTellForm first.
 */
#include "omm/form_detection.h"

namespace velmora::omm {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kSpace[] = " \t\r\n";
constexpr char kBlanks[] = " \t\r";
constexpr std::string_view kVersionKeyword = "CCSDS_OMM_VERS";
constexpr std::string_view kCommentKeyword = "COMMENT";

// A mark cut short after one or two bytes stays in the text; CanTellForm then finds no line end
// and returns false.
std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

std::string_view Trimmed(std::string_view text, const char* blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

// The first line that is neither blank nor, for KVN, a comment; `complete` when its end was seen.
std::string_view FirstLine(std::string_view text, bool& complete) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        complete = end != std::string_view::npos;
        const std::string_view line = text.substr(start, complete ? end - start : std::string_view::npos);
        const std::string_view content = Trimmed(line, kBlanks);
        const bool comment = content.substr(0, kCommentKeyword.size()) == kCommentKeyword;
        // Text without a line end is returned as it stands, even empty or a comment. This ends the
        // loop, and `end + 1` below is reached only with a real `end`.
        if (!complete || (!content.empty() && !comment)) return content;
        start = end + 1;
    }
}

bool NamesEpochAndRaan(std::string_view header) {
    bool epoch = false, raan = false;
    // With "A,B" the second name ends at 3, the size, so `start` becomes 4 and the loop stops.
    for (std::size_t start = 0; start <= header.size();) {
        std::size_t end = header.find(',', start);
        if (end == std::string_view::npos) end = header.size();
        std::string_view name = Trimmed(header.substr(start, end - start), kBlanks);
        // The size check keeps a lone quote from counting as both opening and closing, where
        // `size() - 2` would wrap around.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
        epoch = epoch || name == kEpochName;
        raan = raan || name == kRaanName;
        start = end + 1;
    }
    return epoch && raan;
}

}  // namespace

bool CanTellForm(std::string_view start) {
    const std::string_view text = WithoutByteOrderMark(start);
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return false;
    const char c = text[first];
    if (c == '[' || c == '{') return text.find_first_not_of(kSpace, first + 1) != std::string_view::npos;
    if (c == '<') return true;
    bool complete = false;
    FirstLine(text, complete);
    return complete;
}

std::optional<OmmForm> DetectOmmForm(std::string_view start) {
    const std::string_view text = WithoutByteOrderMark(start);
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return std::nullopt;
    const char c = text[first];
    if (c == '<') return OmmForm::Xml;
    if (c == '[' || c == '{') {
        // An element set's title line may begin with a bracket too; JSON goes on with a
        // record, a name or the end of the array.
        const std::size_t next = text.find_first_not_of(kSpace, first + 1);
        // Zero matches none of the cases below, so a bracket with nothing after it yields no form.
        const char follows = next == std::string_view::npos ? '\0' : text[next];
        if ((c == '[' && (follows == '{' || follows == ']')) || (c == '{' && (follows == '"' || follows == '}'))) {
            return OmmForm::Json;
        }
        return std::nullopt;
    }
    bool complete = false;
    // `complete` is not looked at here: a CSV header cut off before its second required name
    // yields nothing.
    const std::string_view line = FirstLine(text, complete);
    if (line.substr(0, kVersionKeyword.size()) == kVersionKeyword) return OmmForm::Kvn;
    if (NamesEpochAndRaan(line)) return OmmForm::Csv;
    return std::nullopt;
}

const char* FormName(OmmForm form) {
    switch (form) {
        case OmmForm::Json: return "json";
        case OmmForm::Csv: return "csv";
        case OmmForm::Xml: return "xml";
        case OmmForm::Kvn: return "kvn";
    }
    return "";
}

}  // namespace velmora::omm
