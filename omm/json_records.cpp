#include "omm/json_records.h"

#include <cstring>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <string>

namespace velmora::omm {
namespace {

// How the values are found. The handler asks the parser's own stream where it stands
// (Tell) when the parser hands it a value: just past the value's last byte. A number
// token starts after the last character before it that cannot be part of a number
// (a colon, comma, bracket or blank comes before every number in valid JSON). A string
// value of length L written without escapes is the L bytes before its closing quote, with
// its opening quote before them; a string written with escapes is longer in the text
// than its value, so the L bytes before its closing quote are preceded by something other
// than a lone opening quote or differ from the value, and TakeField refuses such a
// record instead of editing it. So the bytes edited are always exactly the value's. The
// parser is iterative (kParseIterativeFlag), so no nesting depth can exhaust the stack,
// and it checks the UTF-8 of every string.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// Catalogs write about 500 bytes of JSON per record; reserving for twice as many records
// saves the copies of a growing array.
constexpr std::size_t kTypicalRecordBytes = 256;

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

class RecordHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RecordHandler> {
public:
    // The stream reads the text from `skipped` on.
    RecordHandler(std::string_view text, const rapidjson::MemoryStream& stream, std::size_t skipped)
        : m_text(text), m_stream(stream), m_skipped(skipped) {}

    bool StartObject() {
        if (m_depth == 0) m_recordDepth = 1;  // a single record
        NotAConvertedValue();
        if (m_depth + 1 == m_recordDepth) {
            m_records.emplace_back();
            m_records.back().start = Tell() - 1;  // the brace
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
        return true;
    }
    bool String(const char* value, rapidjson::SizeType length, bool) {
        if (!ValueInArray()) return false;
        if (!AtRecordField()) return true;
        const std::size_t closingQuote = Tell() - 1;
        const std::size_t start = length <= closingQuote ? closingQuote - length : 0;
        ValueSpan span{start, closingQuote - start};
        if (start == 0 || m_text[start - 1] != '"') span = ValueSpan{closingQuote, 0};  // written with escapes
        TakeField(m_records.back(), m_text, m_key, span, std::string_view(value, length));
        return true;
    }
    bool Number() {
        if (!ValueInArray()) return false;
        if (!AtRecordField()) return true;
        const std::size_t end = Tell();
        std::size_t start = end;
        while (start > 0 && IsNumberCharacter(m_text[start - 1])) --start;
        const ValueSpan span{start, end - start};
        TakeField(m_records.back(), m_text, m_key, span, span.In(m_text));
        return true;
    }
    bool Int(int) { return Number(); }
    bool Uint(unsigned) { return Number(); }
    bool Int64(std::int64_t) { return Number(); }
    bool Uint64(std::uint64_t) { return Number(); }
    bool Double(double) { return Number(); }
    bool Null() { return ValueInArray() && NotAConvertedValue(); }
    bool Bool(bool) { return ValueInArray() && NotAConvertedValue(); }

    OmmRecords& Records() { return m_records; }
    const std::string& Refusal() const { return m_refusal; }

private:
    std::size_t Tell() const { return m_stream.Tell() + m_skipped; }
    bool AtRecordField() const { return m_depth == m_recordDepth && m_depth > 0; }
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
        if (AtRecordField() && m_records.back().problem.empty() &&
            (m_key == kEpochName || m_key == kRaanName || m_key == kTleLine1Name || m_key == kTleLine2Name)) {
            m_records.back().problem = m_key + " is neither a text nor a number";
        }
        return true;
    }

    std::string_view m_text;
    const rapidjson::MemoryStream& m_stream;
    std::size_t m_skipped;
    std::size_t m_depth = 0;
    std::size_t m_recordDepth = 0;
    std::string m_key;
    std::string m_refusal;
    OmmRecords m_records;
};

}  // namespace

OmmRecords ReadJsonRecords(std::string_view text) {
    // The parser takes a zero byte for the end of the text.
    if (const void* zero = std::memchr(text.data(), '\0', text.size())) {
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
        throw OmmFormatError(DescribePosition(text, offset) + ": a zero byte, which JSON text cannot hold");
    }
    const std::size_t skipped = ByteOrderMarkLength(text);
    rapidjson::MemoryStream stream(text.data() + skipped, text.size() - skipped);
    RecordHandler handler(text, stream, skipped);
    handler.Records().reserve(text.size() / kTypicalRecordBytes);  // untouched room costs no memory
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
    if (!handler.Refusal().empty()) {
        throw OmmFormatError(DescribePosition(text, skipped + result.Offset()) + ": " + handler.Refusal());
    }
    if (result.IsError()) {
        throw OmmFormatError(DescribePosition(text, skipped + result.Offset()) + ": " +
                             rapidjson::GetParseError_En(result.Code()));
    }
    if (handler.Records().empty() && !text.empty() && text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        if (text[first] != '[') throw OmmFormatError("the JSON text is neither an object nor an array of objects");
    }
    return std::move(handler.Records());
}

}  // namespace velmora::omm
