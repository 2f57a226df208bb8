#include "omm/json_records.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The parser skips blanks and scans strings sixteen bytes at a time where the processor
// has the instructions (every x86-64 has SSE2).
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace velmora::omm {
namespace {

// How the values are found. The parser reads the text where it lies, through a stream
// that knows its position, and hands over every string as a copy of its own. It reads a
// value through a copy of the stream, which catches up only after the handler has seen
// the value, so the stream then still stands at the value's first character: a number's
// token starts there, and a string written without escapes is the `length` bytes after
// its opening quote, followed by its closing quote and holding no backslash. A string
// written otherwise is refused by TakeField instead of edited, so the bytes edited are
// always exactly the value's. No copy of the text is made: for a large catalog, writing
// one into fresh memory costs more than the parse.
// The parser stops at the zero byte after the text, and its sixteen-byte scans of blanks
// and strings read whole aligned blocks, up to 15 bytes past that zero.
// The parser checks the UTF-8 of every string unless the whole text is ASCII (the usual
// catalog), where there is nothing to check.
constexpr unsigned kAsciiParseFlags = rapidjson::kParseDefaultFlags;
constexpr unsigned kParseFlags = kAsciiParseFlags | rapidjson::kParseValidateEncodingFlag;
static_assert(kZeroPaddingBytes >= 16, "the parser's scans read aligned blocks of sixteen bytes");
// The parser descends one call per level of nesting; a record has two or three levels, and
// refusing deeper ones keeps any text from exhausting the stack.
constexpr std::size_t kMaxNesting = 256;

using TextStream = rapidjson::StringStream;

// What the parser must know of the bytes before reading them: whether one is zero, which
// it would take for the end of the text, and whether all are ASCII. One pass, eight bytes
// at a time: for a large catalog it is the first to touch the text's pages, which costs
// more than the looking.
struct ByteSurvey {
    bool ascii;
    bool zero;
};
ByteSurvey SurveyBytes(std::string_view text) {
    constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::uint64_t seen = 0;
    std::uint64_t zeros = 0;  // a zero byte leaves its high bit here
    std::size_t at = 0;
    for (; at + sizeof seen <= text.size(); at += sizeof seen) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        seen |= word;
        zeros |= (word - kLowBits) & ~word & kHighBits;
    }
    for (; at < text.size(); ++at) {
        seen |= static_cast<unsigned char>(text[at]);
        if (text[at] == '\0') zeros |= kHighBits;
    }
    return ByteSurvey{(seen & kHighBits) == 0, zeros != 0};
}

class RecordHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RecordHandler> {
public:
    // The stream reads `text` from `skipped` on.
    RecordHandler(std::string_view text, const TextStream& stream, std::size_t skipped, const RecordSink& sink)
        : m_text(text), m_stream(stream), m_skipped(skipped), m_sink(sink) {}

    bool StartObject() {
        if (m_depth == 0) m_recordDepth = 1;  // a single record
        if (!Enter()) return false;
        NotAConvertedValue();
        if (m_depth + 1 == m_recordDepth) {
            m_record = OmmRecord{};
            m_record.start = Position() - 1;  // the brace
        }
        ++m_depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        if (m_depth == m_recordDepth) {
            if (!InText()) return false;
            ++m_recordCount;
            m_sink(m_record);
        }
        return Leave();
    }
    bool StartArray() {
        if (m_depth == 0) m_recordDepth = 2;  // an array of records
        if (!Enter() || !ValueInArray() || !NotAConvertedValue()) return false;
        ++m_depth;
        return true;
    }
    bool EndArray(rapidjson::SizeType) { return Leave(); }
    bool Key(const char* key, rapidjson::SizeType length, bool) {
        if (m_depth == m_recordDepth) m_field = FieldNamed(std::string_view(key, length));
        return true;
    }
    bool String(const char* value, rapidjson::SizeType length, bool) {
        if (!ValueInArray()) return false;
        if (!AtRecordField() || !m_field) return true;
        ValueSpan span{Position() + 1, length};  // after the opening quote
        const std::size_t end = span.offset + length;
        const bool plain =
            end < m_text.size() && m_text[end] == '"' && !std::memchr(m_text.data() + span.offset, '\\', length);
        if (!plain) span.length = 0;  // written with escapes
        if (!InText()) return false;
        TakeField(m_record, m_text, m_field, span, std::string_view(value, length));
        return true;
    }
    // Numbers are parsed to values the conversion does not use; only their tokens count.
    bool Int(int) { return Number(); }
    bool Uint(unsigned) { return Number(); }
    bool Int64(std::int64_t) { return Number(); }
    bool Uint64(std::uint64_t) { return Number(); }
    bool Double(double) { return Number(); }
    bool Null() { return ValueInArray() && NotAConvertedValue(); }
    bool Bool(bool) { return ValueInArray() && NotAConvertedValue(); }

    std::size_t RecordCount() const { return m_recordCount; }
    const std::string& Refusal() const { return m_refusal; }

private:
    // The parser reads on to the first zero byte, which follows the text in memory. A
    // mapped file that another program lengthens meanwhile has more bytes there.
    static constexpr char kChangedWhileRead[] = "the file changed while it was read";

    std::size_t Position() const { return m_stream.Tell() + m_skipped; }
    // The token starts where the stream stands, and is as long as the characters a JSON
    // number is written with reach: the parser has checked their order.
    bool Number() {
        if (!ValueInArray()) return false;
        if (!AtRecordField() || !m_field) return true;
        if (!InText()) return false;
        const std::size_t start = Position();
        std::size_t end = start;
        while (end < m_text.size() && IsNumberCharacter(m_text[end])) ++end;
        const ValueSpan span{start, end - start};
        TakeField(m_record, m_text, m_field, span, span.In(m_text));
        return true;
    }
    // The name of a field of interest to the conversion, or nothing for any other.
    static const char* FieldNamed(std::string_view key) {
        for (const char* name :
             {kEpochName, kRaanName, kTleLine1Name, kTleLine2Name, kObjectNameName, kNoradCatIdName}) {
            if (key == name) return name;
        }
        return nullptr;
    }
    static bool IsNumberCharacter(char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    }
    bool InText() { return Position() <= m_text.size() || Refuse(kChangedWhileRead); }
    bool Refuse(std::string why) {
        m_refusal = std::move(why);
        return false;
    }
    bool AtRecordField() const { return m_depth == m_recordDepth && m_depth > 0; }
    bool Enter() {
        if (m_depth < kMaxNesting) return true;
        return Refuse("arrays and objects nested more than " + std::to_string(kMaxNesting) + " deep");
    }
    bool Leave() {
        --m_depth;
        if (m_depth + 1 == m_recordDepth) m_field = nullptr;
        return true;
    }
    // An array of records holds objects only.
    bool ValueInArray() {
        if (m_recordDepth != 2 || m_depth != 1) return true;
        return Refuse("element " + std::to_string(m_recordCount + 1) + " of the array is not an object");
    }
    // null, true, false, an array or an object where a converted field's value belongs.
    bool NotAConvertedValue() {
        if (AtRecordField() && m_record.problem.empty() &&
            m_field && m_field != kObjectNameName && m_field != kNoradCatIdName) {
            m_record.problem = std::string(m_field) + " is neither a text nor a number";
        }
        return true;
    }

    std::string_view m_text;
    const TextStream& m_stream;
    std::size_t m_skipped;
    const RecordSink& m_sink;
    std::size_t m_depth = 0;
    std::size_t m_recordDepth = 0;
    const char* m_field = nullptr;  // the name of the record's current field, when it is one of interest
    std::string m_refusal;
    OmmRecord m_record;
    std::size_t m_recordCount = 0;
};

// A copy of `text` followed by zero bytes, for a text that has none after it.
class PaddedCopy {
public:
    explicit PaddedCopy(std::string_view text) : m_bytes(text.size() + kZeroPaddingBytes, '\0') {
        std::memcpy(m_bytes.data(), text.data(), text.size());
    }
    MessageText Text() const {
        return MessageText{std::string_view(m_bytes.data(), m_bytes.size() - kZeroPaddingBytes), true};
    }

private:
    std::vector<char> m_bytes;
};

}  // namespace

void ReadJsonRecords(MessageText message, const RecordSink& sink) {
    if (!message.zeroPadded) {
        const PaddedCopy copy(message.text);
        ReadJsonRecords(copy.Text(), sink);
        return;
    }
    const std::string_view text = message.text;
    // The parser takes a zero byte for the end of the text.
    const ByteSurvey bytes = SurveyBytes(text);
    if (bytes.zero) {
        const auto* zero = static_cast<const char*>(std::memchr(text.data(), '\0', text.size()));
        const auto offset = static_cast<std::size_t>(zero - text.data());
        throw OmmFormatError(DescribePosition(text, offset) + ": a zero byte, which JSON text cannot hold");
    }
    // The stream starts after a byte order mark, and counts its positions from there.
    const std::size_t skipped = ByteOrderMarkLength(text);
    TextStream stream(text.data() + skipped);
    RecordHandler handler(text, stream, skipped, sink);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = bytes.ascii ? reader.Parse<kAsciiParseFlags>(stream, handler)
                                                        : reader.Parse<kParseFlags>(stream, handler);
    if (!handler.Refusal().empty()) {
        throw OmmFormatError(DescribePosition(text, skipped + result.Offset()) + ": " + handler.Refusal());
    }
    if (result.IsError()) {
        throw OmmFormatError(DescribePosition(text, skipped + result.Offset()) + ": " +
                             rapidjson::GetParseError_En(result.Code()));
    }
    if (handler.RecordCount() == 0) {
        const std::size_t first = text.find_first_not_of(" \t\r\n", skipped);
        if (first != std::string_view::npos && text[first] != '[') {
            throw OmmFormatError("the JSON text is neither an object nor an array of objects");
        }
    }
}

}  // namespace velmora::omm
