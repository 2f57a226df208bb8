#include "omm/json_records.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace velmora::omm {
namespace {

// One RapidJSON reader checks the whole text and tells the handler below every value.
// The handler finds where a value lies in the text from the stream the reader was given:
// the reader reads a string or a number through a copy of the stream, which catches up
// only after the handler has seen the value, so the stream then still stands at the
// value's first character. A number's token starts there; a string written without
// escapes is the `length` bytes after its opening quote, followed by its closing quote
// and holding no backslash. A string written otherwise is refused by TakeField instead
// of edited, so the bytes edited are always exactly the value's. The reader stops at the
// zero that ends the string; an earlier zero byte is found where it stopped.
constexpr unsigned kParseFlags = rapidjson::kParseValidateEncodingFlag;
// The reader descends one call per level of nesting; a record has one or two levels, and
// refusing deeper ones keeps any text from exhausting the stack.
constexpr std::size_t kMaxNesting = 256;

constexpr char kNotAnArray[] = "the JSON text is neither an object nor an array of objects";
constexpr char kZeroByte[] = "a zero byte, which JSON text cannot hold";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters a JSON number is written with.
bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// What a control character written as it is inside a string should have been.
std::string RawControlCharacter(char c) {
    static constexpr struct {
        char c;
        const char* name;
        const char* escape;
    } kNamed[] = {{'\t', "tab", "\\t"},       {'\n', "line feed", "\\n"}, {'\r', "carriage return", "\\r"},
                  {'\b', "backspace", "\\b"}, {'\f', "form feed", "\\f"}};
    for (const auto& named : kNamed) {
        if (c == named.c) return std::string("a raw ") + named.name + " inside a string; write it as " + named.escape;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto code = static_cast<unsigned char>(c);
    const std::string escape = std::string("\\u00") + kHex[code >> 4] + kHex[code & 0xF];
    return "a raw control character U+00" + escape.substr(4) + " inside a string; write it as " + escape;
}

// Follows the array of records (or the one record) and the fields of each record.
class MessageHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, MessageHandler> {
public:
    // The reader reads `stream`, which starts at offset `start` of `text`.
    MessageHandler(const std::string& text, const rapidjson::StringStream& stream, std::size_t start,
                   const RecordSink& sink)
        : m_text(text), m_stream(stream), m_start(start), m_sink(sink) {}

    bool StartObject() {
        if (m_depth == 0 || InArray()) {
            if (m_depth == 1) ++m_elements;
            m_record = OmmRecord{};
            m_record.start = Position() - 1;  // the brace
            m_recordDepth = m_depth + 1;
            m_field = OmmField::Other;
        } else {
            NotAConvertedValue();
        }
        return Enter();
    }
    bool EndObject(rapidjson::SizeType) {
        --m_depth;
        if (m_depth + 1 == m_recordDepth) {
            m_sink(m_record);
            m_recordDepth = 0;
        }
        return true;
    }
    bool StartArray() {
        if (m_depth == 0) {
            m_array = true;
        } else if (InArray()) {
            return NotAnObject(Position() - 1);
        } else {
            NotAConvertedValue();
        }
        return Enter();
    }
    bool EndArray(rapidjson::SizeType) {
        --m_depth;
        return true;
    }
    bool Key(const char* key, rapidjson::SizeType length, bool) {
        if (m_depth == m_recordDepth) m_field = FieldNamed(std::string_view(key, length));
        return true;
    }
    bool String(const char* value, rapidjson::SizeType length, bool) {
        if (InArray()) return NotAnObject(Position());
        if (!AtField()) return true;
        ValueSpan span{Position() + 1, length};  // after the opening quote
        const std::size_t end = span.offset + length;
        const bool plain = end < m_text.size() && m_text[end] == '"' &&
                           !std::memchr(m_text.data() + span.offset, '\\', length);
        if (!plain) span.length = 0;  // written with escapes
        // Plain, the bytes in the text are the value.
        TakeField(m_record, m_field, span, span.In(m_text), plain ? span.In(m_text) : std::string_view(value, length));
        return true;
    }
    // Numbers are parsed to values the conversion does not use; only their tokens count.
    bool Int(int) { return Number(); }
    bool Uint(unsigned) { return Number(); }
    bool Int64(std::int64_t) { return Number(); }
    bool Uint64(std::uint64_t) { return Number(); }
    bool Double(double) { return Number(); }
    // The stream stands past the word already.
    bool Null() { return Literal(4); }
    bool Bool(bool value) { return Literal(value ? 4 : 5); }

    // Why the handler stopped the reader, and where; empty when it did not.
    const std::string& Refusal() const { return m_refusal; }
    std::size_t RefusalOffset() const { return m_refusalOffset; }

private:
    std::size_t Position() const { return m_start + m_stream.Tell(); }
    // At an element of the array of records.
    bool InArray() const { return m_array && m_depth == 1; }
    bool AtField() const { return m_depth == m_recordDepth && m_field != OmmField::Other; }

    // The token starts where the stream stands, and is as long as the characters a JSON
    // number is written with reach: the reader has checked their order.
    bool Number() {
        if (InArray()) return NotAnObject(Position());
        if (!AtField()) return true;
        const std::size_t start = Position();
        std::size_t end = start;
        while (IsNumberCharacter(m_text[end])) ++end;  // the string's terminating zero is none
        const ValueSpan span{start, end - start};
        TakeField(m_record, m_field, span, span.In(m_text), span.In(m_text));
        return true;
    }
    bool Literal(std::size_t length) {
        if (InArray()) return NotAnObject(Position() - length);
        NotAConvertedValue();
        return true;
    }
    bool Enter() {
        if (m_depth < kMaxNesting) {
            ++m_depth;
            return true;
        }
        return Refuse(Position(), "arrays and objects nested more than " + std::to_string(kMaxNesting) + " deep");
    }
    bool NotAnObject(std::size_t offset) {
        return Refuse(offset, "element " + std::to_string(++m_elements) + " of the array is not an object");
    }
    bool Refuse(std::size_t offset, std::string why) {
        m_refusal = std::move(why);
        m_refusalOffset = offset;
        return false;
    }
    // null, true, false, an array or an object where a field's value belongs.
    void NotAConvertedValue() {
        if (AtField()) TakeNonValue(m_record, m_field);
    }

    const std::string& m_text;
    const rapidjson::StringStream& m_stream;
    std::size_t m_start;
    const RecordSink& m_sink;
    bool m_array = false;          // the text is an array of records, not one record
    std::size_t m_depth = 0;       // arrays and objects open
    std::size_t m_recordDepth = 0;  // that of the record's members while one is read, else 0
    std::size_t m_elements = 0;    // of the array, so far
    OmmField m_field = OmmField::Other;  // the record's current field
    OmmRecord m_record;
    std::string m_refusal;
    std::size_t m_refusalOffset = 0;
};

[[noreturn]] void Fail(const std::string& text, std::size_t offset, const std::string& why) {
    throw OmmFormatError(DescribePosition(text, offset) + ": " + why);
}

}  // namespace

void ReadJsonRecords(const std::string& text, const RecordSink& sink) {
    const std::size_t start = ByteOrderMarkLength(text);
    std::size_t first = start;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first < text.size() && text[first] != '[' && text[first] != '{' && text[first] != '\0') {
        Fail(text, first, kNotAnArray);
    }

    rapidjson::StringStream stream(text.c_str() + start);
    MessageHandler handler(text, stream, start, sink);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, handler);
    if (!result.IsError()) {
        // The reader ends at the first zero byte: one before the end of the text is no JSON.
        const std::size_t end = start + stream.Tell();
        if (end < text.size()) Fail(text, end, kZeroByte);
        return;
    }
    if (!handler.Refusal().empty()) Fail(text, handler.RefusalOffset(), handler.Refusal());
    const std::size_t offset = std::min(start + result.Offset(), text.size());
    if (const void* zero = std::memchr(text.data(), '\0', offset + 1 <= text.size() ? offset + 1 : text.size())) {
        Fail(text, static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()), kZeroByte);
    }
    if (result.Code() == rapidjson::kParseErrorStringEscapeInvalid && offset < text.size() &&
        static_cast<unsigned char>(text[offset]) < 0x20) {
        Fail(text, offset, RawControlCharacter(text[offset]));
    }
    Fail(text, offset, rapidjson::GetParseError_En(result.Code()));
}

}  // namespace velmora::omm
