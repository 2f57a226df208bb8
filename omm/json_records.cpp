#include "omm/json_records.h"

#include <cstring>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <string>

namespace velmora::omm {
namespace {

// How the values are found. The parser reads a copy of the text in place
// (kParseInsituFlag): it writes each decoded string and each number's text (kept as text,
// kParseNumbersAsStringsFlag) starting at the place where its bytes began, and hands the
// handler a pointer there. That pointer minus the start of the copy is the offset of the
// value in the text, as the parser itself located it, with no scanner of our own that
// could disagree with it. TakeField then checks that the bytes there are the value;
// they are not only when the value was written with escapes, and such a record is
// refused instead of edited. The parser is iterative (kParseIterativeFlag), so no
// nesting depth can exhaust the stack, and it checks the UTF-8 of every string.
constexpr unsigned kParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;

class RecordHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RecordHandler> {
public:
    RecordHandler(std::string_view text, const char* copy) : m_text(text), m_copy(copy) {}

    bool StartObject() {
        if (m_depth == 0) m_recordDepth = 1;  // a single record
        NotAConvertedValue();
        if (m_depth + 1 == m_recordDepth) {
            // Only blanks, commas and brackets lie between the last token and the brace.
            m_records.emplace_back();
            m_records.back().start = m_text.find('{', m_lastEnd);
        }
        ++m_depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Leave(); }
    bool StartArray() {
        if (m_depth == 0) m_recordDepth = 2;  // an array of records
        if (!ValueInArray() || !NotAConvertedValue()) return false;
        ++m_depth;
        return true;
    }
    bool EndArray(rapidjson::SizeType) { return Leave(); }
    bool Key(const char* key, rapidjson::SizeType length, bool) {
        if (m_depth == m_recordDepth) m_key.assign(key, length);
        m_lastEnd = Offset(key) + length;
        return true;
    }
    bool String(const char* value, rapidjson::SizeType length, bool) { return Value(value, length); }
    bool RawNumber(const char* value, rapidjson::SizeType length, bool) { return Value(value, length); }
    bool Null() { return ValueInArray() && NotAConvertedValue(); }
    bool Bool(bool) { return ValueInArray() && NotAConvertedValue(); }

    std::vector<OmmRecord>& Records() { return m_records; }
    const std::string& Refusal() const { return m_refusal; }

private:
    std::size_t Offset(const char* inCopy) const { return static_cast<std::size_t>(inCopy - m_copy); }

    bool Leave() {
        --m_depth;
        if (m_depth + 1 == m_recordDepth) m_key.clear();
        return true;
    }
    // An array of records holds objects only.
    bool ValueInArray() {
        if (m_recordDepth != 2 || m_depth != 1) return true;
        m_refusal = "element " + std::to_string(m_records.size() + 1) + " of the array is not an object";
        return false;
    }
    // null, true, false, an array or an object where a converted field's value belongs.
    bool NotAConvertedValue() {
        if (m_depth == m_recordDepth && m_depth > 0 && !m_records.empty() && m_records.back().problem.empty() &&
            (m_key == kEpochName || m_key == kRaanName || m_key == kTleLine1Name || m_key == kTleLine2Name)) {
            m_records.back().problem = m_key + " is neither a text nor a number";
        }
        return true;
    }
    bool Value(const char* value, rapidjson::SizeType length) {
        if (!ValueInArray()) return false;
        const std::size_t offset = Offset(value);
        m_lastEnd = offset + length;
        if (m_depth == m_recordDepth && m_depth > 0) {
            TakeField(m_records.back(), m_text, m_key, ValueSpan{offset, length}, std::string_view(value, length));
        }
        return true;
    }

    std::string_view m_text;
    const char* m_copy;
    std::size_t m_depth = 0;
    std::size_t m_recordDepth = 0;
    std::size_t m_lastEnd = 0;  // roughly where the parser is, for a record's line in messages
    std::string m_key;
    std::string m_refusal;
    std::vector<OmmRecord> m_records;
};

}  // namespace

std::vector<OmmRecord> ReadJsonRecords(std::string_view text) {
    // The parser reads up to a terminating zero: a zero byte inside would end the text early.
    if (const void* zero = std::memchr(text.data(), '\0', text.size())) {
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
        throw OmmFormatError(DescribePosition(text, offset) + ": a zero byte, which JSON text cannot hold");
    }
    std::string copy(text);
    rapidjson::InsituStringStream stream(copy.data());
    RecordHandler handler(text, copy.data());
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
    if (!handler.Refusal().empty()) {
        throw OmmFormatError(DescribePosition(text, result.Offset()) + ": " + handler.Refusal());
    }
    if (result.IsError()) {
        throw OmmFormatError(DescribePosition(text, result.Offset()) + ": " +
                             rapidjson::GetParseError_En(result.Code()));
    }
    if (handler.Records().empty() && !text.empty() && text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (text[first] != '[') throw OmmFormatError("the JSON text is neither an object nor an array of objects");
    }
    return std::move(handler.Records());
}

}  // namespace velmora::omm
