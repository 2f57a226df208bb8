#include "omm/json_records.h"

#include <cstdint>
#include <cstring>
#include <string>

// The parser skips blanks and scans strings sixteen bytes at a time where the processor
// has the instructions (every x86-64 has SSE2).
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "files/prefaulted_buffer.h"

namespace velmora::omm {
namespace {

// How the values are found. The parser reads a copy of the text in place
// (kParseInsituFlag): it hands over every string and number (kParseNumbersAsStringsFlag)
// as a pointer into the copy, where a number is exactly its token and a string written
// without escapes is exactly its value, followed by its closing quote. A string written
// with escapes is longer in the text than its value, so the text at the value's place
// differs from it or does not end in the closing quote there, and TakeField refuses such
// a record instead of editing it. So the bytes edited are always exactly the value's.
// The parser checks the UTF-8 of every string unless the whole text is ASCII (the usual
// catalog), where there is nothing to check and strings are scanned sixteen bytes at a
// time. Those scans read whole aligned blocks, up to 15 bytes past the copy's terminating
// zero, so the copy has a block of room after it.
constexpr std::size_t kScanBlockBytes = 16;
constexpr unsigned kAsciiParseFlags =
    rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
constexpr unsigned kParseFlags = kAsciiParseFlags | rapidjson::kParseValidateEncodingFlag;
// The parser descends one call per level of nesting; a record has two or three levels, and
// refusing deeper ones keeps any text from exhausting the stack.
constexpr std::size_t kMaxNesting = 256;

// True when no byte has its high bit set; eight bytes at a time.
bool IsAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::uint64_t seen = 0;
    std::size_t at = 0;
    for (; at + sizeof seen <= text.size(); at += sizeof seen) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        seen |= word;
    }
    for (; at < text.size(); ++at) seen |= static_cast<unsigned char>(text[at]);
    return (seen & kHighBits) == 0;
}

// Catalogs write about 500 bytes of JSON per record; reserving for twice as many records
// saves the copies of a growing array.
constexpr std::size_t kTypicalRecordBytes = 256;

class RecordHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RecordHandler> {
public:
    // The parser reads `copy`, the text from `skipped` on, in place.
    RecordHandler(std::string_view text, const rapidjson::InsituStringStream& stream, const char* copy,
                  std::size_t skipped)
        : m_text(text), m_stream(stream), m_copy(copy), m_skipped(skipped) {}

    bool StartObject() {
        if (m_depth == 0) m_recordDepth = 1;  // a single record
        if (!Enter()) return false;
        NotAConvertedValue();
        if (m_depth + 1 == m_recordDepth) {
            m_records.emplace_back();
            m_records.back().start = OffsetOf(m_stream.src_) - 1;  // the brace
        }
        ++m_depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Leave(); }
    bool StartArray() {
        if (m_depth == 0) m_recordDepth = 2;  // an array of records
        if (!Enter() || !ValueInArray() || !NotAConvertedValue()) return false;
        ++m_depth;
        return true;
    }
    bool EndArray(rapidjson::SizeType) { return Leave(); }
    bool Key(const char* key, rapidjson::SizeType length, bool) {
        if (m_depth == m_recordDepth) m_key = std::string_view(key, length);  // stays in the copy
        return true;
    }
    bool String(const char* value, rapidjson::SizeType length, bool) {
        if (!ValueInArray()) return false;
        if (!AtRecordField()) return true;
        const std::size_t start = OffsetOf(value);
        ValueSpan span{start, length};
        if (start + length >= m_text.size() || m_text[start + length] != '"') span.length = 0;  // written with escapes
        TakeField(m_records.back(), m_text, m_key, span, std::string_view(value, length));
        return true;
    }
    bool RawNumber(const char* token, rapidjson::SizeType length, bool) {
        if (!ValueInArray()) return false;
        if (!AtRecordField()) return true;
        const ValueSpan span{OffsetOf(token), length};
        TakeField(m_records.back(), m_text, m_key, span, span.In(m_text));
        return true;
    }
    bool Null() { return ValueInArray() && NotAConvertedValue(); }
    bool Bool(bool) { return ValueInArray() && NotAConvertedValue(); }

    OmmRecords& Records() { return m_records; }
    const std::string& Refusal() const { return m_refusal; }

private:
    std::size_t OffsetOf(const char* inCopy) const { return static_cast<std::size_t>(inCopy - m_copy) + m_skipped; }
    bool AtRecordField() const { return m_depth == m_recordDepth && m_depth > 0; }
    bool Enter() {
        if (m_depth < kMaxNesting) return true;
        m_refusal = "arrays and objects nested more than " + std::to_string(kMaxNesting) + " deep";
        return false;
    }
    bool Leave() {
        --m_depth;
        if (m_depth + 1 == m_recordDepth) m_key = {};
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
            m_records.back().problem = std::string(m_key) + " is neither a text nor a number";
        }
        return true;
    }

    std::string_view m_text;
    const rapidjson::InsituStringStream& m_stream;
    const char* m_copy;
    std::size_t m_skipped;
    std::size_t m_depth = 0;
    std::size_t m_recordDepth = 0;
    std::string_view m_key;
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
    // The copy the parser reads in place; its terminating zero, which the text itself
    // cannot hold, ends the parse.
    const std::string_view json = text.substr(skipped);
    PrefaultedBuffer copy(json.size() + 1 + kScanBlockBytes);
    std::memcpy(copy.Data(), json.data(), json.size());
    copy.Data()[json.size()] = '\0';
    rapidjson::InsituStringStream stream(copy.Data());
    RecordHandler handler(text, stream, copy.Data(), skipped);
    handler.Records().reserve(text.size() / kTypicalRecordBytes);  // untouched room costs no memory
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = IsAscii(text) ? reader.Parse<kAsciiParseFlags>(stream, handler)
                                                        : reader.Parse<kParseFlags>(stream, handler);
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
