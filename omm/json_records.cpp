#include "omm/json_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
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

// How the text is read. The array around the records, and the commas between them, are
// followed here; each record is one JSON value, which the parser reads and checks whole.
// A record is parsed from a window onto the text: all of a text held in memory, or a
// piece of a message copied into a buffer that stays in the processor's cache. A record
// that the window cuts off fails to parse near the window's end, and is parsed again
// from a window that starts with it. Records are independent, so a large catalog can be
// read in parts at once, each part starting at what looks like a record.
//
// How the values are found. The parser reads a value through a copy of the stream,
// which catches up only after the handler has seen the value, so the stream then still
// stands at the value's first character: a number's token starts there, and a string
// written without escapes is the `length` bytes after its opening quote, followed by its
// closing quote and holding no backslash. A string written otherwise is refused by
// TakeField instead of edited, so the bytes edited are always exactly the value's.
// The parser stops at the zero bytes after the window, and its sixteen-byte scans of
// blanks and strings read whole aligned blocks, up to 15 bytes past the first of them.
// The parser checks the UTF-8 of every string unless the window is all ASCII (the usual
// catalog), where there is nothing to check.
constexpr unsigned kAsciiParseFlags = rapidjson::kParseStopWhenDoneFlag;
constexpr unsigned kParseFlags = kAsciiParseFlags | rapidjson::kParseValidateEncodingFlag;
constexpr std::size_t kZeroBytesAfterWindow = 16;
static_assert(kZeroPaddingBytes >= kZeroBytesAfterWindow, "a padded text is read where it lies");
// The parser descends one call per level of nesting; a record has one or two levels, and
// refusing deeper ones keeps any text from exhausting the stack.
constexpr std::size_t kMaxNesting = 256;
// What one copy brings into a window: small enough to stay in the processor's cache.
constexpr std::size_t kWindowBytes = 64 * 1024;
// A record cut off by the window fails this near the window's end: the longest escape
// or character it can cut is shorter.
constexpr std::size_t kCutMargin = 16;
// Reading in parts pays off from this size of a part on; starting a thread costs little
// more than reading a few records.
constexpr std::size_t kMinPartBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxParts = 8;

constexpr char kNotAnArray[] = "the JSON text is neither an object nor an array of objects";
constexpr char kChangedWhileRead[] = "the file changed while it was read";

// What the parser must know of the bytes before reading them: whether one is zero, which
// it would take for the end of the text, and whether all are ASCII. One pass, eight bytes
// at a time.
struct ByteSurvey {
    bool ascii;
    std::optional<std::size_t> zero;  // where the first zero byte is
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
    ByteSurvey survey{(seen & kHighBits) == 0, std::nullopt};
    if (zeros != 0) survey.zero = text.find('\0');
    return survey;
}

// Whether `bytes`, from `offset` of the message on, are all ASCII; throws at a zero byte.
bool SurveyText(const MessagePieces& pieces, std::size_t offset, std::string_view bytes) {
    const ByteSurvey survey = SurveyBytes(bytes);
    if (survey.zero) {
        throw OmmFormatError(DescribePosition(pieces, offset + *survey.zero) + ": a zero byte, which JSON text cannot hold");
    }
    return survey.ascii;
}

// The bytes the parser reads, followed by zero bytes: all of a text in memory, or a piece
// of a message copied into a buffer of the window's own.
class TextWindow {
public:
    // A text in memory with zero bytes after it, surveyed already.
    TextWindow(const MessagePieces& pieces, std::string_view padded, bool ascii)
        : m_pieces(pieces), m_messageSize(padded.size()), m_bytes(padded), m_ascii(ascii) {}
    explicit TextWindow(const MessagePieces& pieces) : m_pieces(pieces), m_messageSize(pieces.Size()) {}

    std::size_t Start() const { return m_start; }
    std::size_t End() const { return m_start + m_bytes.size(); }
    bool ReachesMessageEnd() const { return End() == m_messageSize; }
    bool Ascii() const { return m_ascii; }
    // The byte at `offset` (from Start to End; zero at End).
    const char* At(std::size_t offset) const { return m_bytes.data() + (offset - m_start); }
    std::string_view Bytes() const { return m_bytes; }

    // Brings in the bytes from `offset` on: more than before when `larger`.
    void MoveTo(std::size_t offset, bool larger) {
        std::size_t capacity = std::max(m_capacity, kWindowBytes);
        if (larger) capacity = 2 * std::max(m_capacity, m_bytes.size());
        if (capacity > m_capacity) {
            m_buffer.reset(new char[capacity + kZeroBytesAfterWindow]);
            m_capacity = capacity;
        }
        const std::size_t count = std::min(m_capacity, m_messageSize - offset);
        m_pieces.CopyAt(offset, m_buffer.get(), count);
        std::memset(m_buffer.get() + count, 0, kZeroBytesAfterWindow);
        m_start = offset;
        m_bytes = std::string_view(m_buffer.get(), count);
        Survey();
    }

private:
    void Survey() { m_ascii = SurveyText(m_pieces, m_start, m_bytes); }

    const MessagePieces& m_pieces;
    std::size_t m_messageSize;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_start = 0;
    std::string_view m_bytes;
    bool m_ascii = true;
};

// Finds the fields of interest of one record as the parser reads it.
class RecordHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RecordHandler> {
public:
    // The record starts at `start`, where the stream starts in the window.
    RecordHandler(const TextWindow& window, const rapidjson::StringStream& stream, std::size_t start)
        : m_window(window), m_stream(stream), m_start(start) {
        m_record.start = start;
    }

    bool StartObject() {
        NotAConvertedValue();
        return Enter();
    }
    bool EndObject(rapidjson::SizeType) { return Leave(); }
    bool StartArray() {
        NotAConvertedValue();
        return Enter();
    }
    bool EndArray(rapidjson::SizeType) { return Leave(); }
    bool Key(const char* key, rapidjson::SizeType length, bool) {
        if (m_depth == 1) m_field = FieldNamed(std::string_view(key, length));
        return true;
    }
    bool String(const char* value, rapidjson::SizeType length, bool) {
        if (!AtField()) return true;
        ValueSpan span{Position() + 1, length};  // after the opening quote
        const std::size_t end = span.offset + length;
        const bool plain = end < m_window.End() && *m_window.At(end) == '"' &&
                           !std::memchr(m_window.At(span.offset), '\\', length);
        if (!plain) span.length = 0;  // written with escapes
        TakeField(m_record, m_field, span, BytesOf(span), std::string_view(value, length));
        return true;
    }
    // Numbers are parsed to values the conversion does not use; only their tokens count.
    bool Int(int) { return Number(); }
    bool Uint(unsigned) { return Number(); }
    bool Int64(std::int64_t) { return Number(); }
    bool Uint64(std::uint64_t) { return Number(); }
    bool Double(double) { return Number(); }
    bool Null() { return NotAConvertedValue(); }
    bool Bool(bool) { return NotAConvertedValue(); }

    // The record, read whole: its values lie in the window.
    OmmRecord& Record() {
        m_record.text = m_window.Bytes();
        m_record.textStart = m_window.Start();
        return m_record;
    }
    const std::string& Refusal() const { return m_refusal; }

private:
    std::size_t Position() const { return m_start + m_stream.Tell(); }
    std::string_view BytesOf(ValueSpan span) const { return std::string_view(m_window.At(span.offset), span.length); }
    bool AtField() const { return m_depth == 1 && m_field; }
    // The token starts where the stream stands, and is as long as the characters a JSON
    // number is written with reach: the parser has checked their order.
    bool Number() {
        if (!AtField()) return true;
        const std::size_t start = Position();
        std::size_t end = start;
        while (end < m_window.End() && IsNumberCharacter(*m_window.At(end))) ++end;
        const ValueSpan span{start, end - start};
        TakeField(m_record, m_field, span, BytesOf(span), BytesOf(span));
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
    bool Enter() {
        if (m_depth < kMaxNesting) {
            ++m_depth;
            return true;
        }
        m_refusal = "arrays and objects nested more than " + std::to_string(kMaxNesting) + " deep";
        return false;
    }
    bool Leave() {
        --m_depth;
        return true;
    }
    // null, true, false, an array or an object where a converted field's value belongs.
    bool NotAConvertedValue() {
        if (AtField() && m_record.problem.empty() && m_field != kObjectNameName && m_field != kNoradCatIdName) {
            m_record.problem = std::string(m_field) + " is neither a text nor a number";
        }
        return true;
    }

    const TextWindow& m_window;
    const rapidjson::StringStream& m_stream;
    std::size_t m_start;
    std::size_t m_depth = 0;
    const char* m_field = nullptr;  // the name of the record's current field, when it is one of interest
    std::string m_refusal;
    OmmRecord m_record;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Why a part stopped reading before the end: where, and the message without the place.
// An element that is no object is named by its number, which depends on the parts before.
struct PartFault {
    std::size_t offset = 0;
    std::string reason;
    bool notAnObject = false;
};

// Reads records one after another from a point of the text, in the array or as the one
// object of the text. Each part's reader is written by its own thread, on cache lines of
// its own.
class alignas(kCacheLineBytes) PartReader {
public:
    // The first part starts at the start of the text; a later part at the brace of a record.
    // A text in memory with zero bytes after it is read where it lies (`wholeAscii` tells
    // whether it is all ASCII); any other is copied out a window at a time.
    PartReader(const MessagePieces& pieces, RecordSink sink, std::size_t start, bool first,
               std::optional<bool> wholeAscii)
        : m_sink(std::move(sink)), m_at(start), m_expect(first ? Expect::Text : Expect::Element) {
        if (wholeAscii) {
            m_window.emplace(pieces, pieces.Whole()->text, *wholeAscii);
        } else {
            m_window.emplace(pieces);
        }
    }

    // Reads on until the end of the text, a fault, or a record that starts at `stopAt` or
    // after it. Exceptions of the sink or of reading are kept for the caller.
    void ReadUntil(std::size_t stopAt) {
        try {
            Read(stopAt);
        } catch (...) {
            m_exception = std::current_exception();
        }
    }
    // Where the part stopped: the start of the next record, or the end.
    std::size_t StoppedAt() const { return m_at; }
    bool ReachedEnd() const { return m_expect == Expect::Done; }
    std::size_t RecordCount() const { return m_records; }
    const std::optional<PartFault>& Fault() const { return m_fault; }
    const std::exception_ptr& Exception() const { return m_exception; }

private:
    enum class Expect { Text, FirstElement, Element, CommaOrEnd, Nothing, Done };

    void Read(std::size_t stopAt) {
        if (!m_started) {
            // The first window is read by the part's own thread.
            if (m_window->Bytes().empty() && !m_window->ReachesMessageEnd()) m_window->MoveTo(m_at, false);
            if (m_expect == Expect::Text) m_at = ByteOrderMarkLength(m_window->Bytes());
            m_started = true;
        }
        while (m_expect != Expect::Done && !m_fault) {
            const char c = NextByte();
            switch (m_expect) {
                case Expect::Text:
                    if (c == '[') {
                        ++m_at;
                        m_expect = Expect::FirstElement;
                    } else if (c == '{') {
                        ReadRecord();
                        m_expect = Expect::Nothing;
                    } else if (c == '\0') {
                        FailAt(rapidjson::kParseErrorDocumentEmpty);
                    } else {
                        m_fault = PartFault{m_at, kNotAnArray};
                    }
                    break;
                case Expect::FirstElement:
                    if (c == ']') {
                        ++m_at;
                        m_expect = Expect::Nothing;
                    } else {
                        m_expect = Expect::Element;
                    }
                    break;
                case Expect::Element:
                    if (m_at >= stopAt) return;
                    if (c == '{') {
                        ReadRecord();
                        m_expect = Expect::CommaOrEnd;
                    } else if (c == ']' || c == '\0') {
                        FailAt(rapidjson::kParseErrorValueInvalid);
                    } else {
                        m_fault = PartFault{m_at, "", true};
                    }
                    break;
                case Expect::CommaOrEnd:
                    if (c == ',' || c == ']') {
                        ++m_at;
                        m_expect = c == ',' ? Expect::Element : Expect::Nothing;
                    } else {
                        FailAt(rapidjson::kParseErrorArrayMissCommaOrSquareBracket);
                    }
                    break;
                case Expect::Nothing:
                    if (c == '\0') {
                        m_expect = Expect::Done;
                    } else {
                        FailAt(rapidjson::kParseErrorDocumentRootNotSingular);
                    }
                    break;
                case Expect::Done: break;
            }
        }
    }

    // The first byte from m_at on that is not a blank, where m_at then stands; zero at the
    // end of the text (the text holds no zero byte).
    char NextByte() {
        for (;;) {
            if (m_at >= m_window->End()) {
                if (m_window->ReachesMessageEnd()) return '\0';
                m_window->MoveTo(m_at, false);
            }
            const char c = *m_window->At(m_at);
            if (!IsBlank(c)) return c;
            ++m_at;
        }
    }

    void ReadRecord() {
        for (;;) {
            rapidjson::StringStream stream(m_window->At(m_at));
            RecordHandler handler(*m_window, stream, m_at);
            const rapidjson::ParseResult result = m_window->Ascii() ? m_reader.Parse<kAsciiParseFlags>(stream, handler)
                                                                    : m_reader.Parse<kParseFlags>(stream, handler);
            if (!result.IsError()) {
                // Past the end only when a mapped file grew while it was read.
                if (m_at + stream.Tell() > m_window->End()) throw OmmFormatError(kChangedWhileRead);
                m_sink(handler.Record());
                ++m_records;
                m_at += stream.Tell();
                return;
            }
            const std::size_t faultAt = m_at + result.Offset();
            if (handler.Refusal().empty() && !m_window->ReachesMessageEnd() && faultAt + kCutMargin >= m_window->End()) {
                m_window->MoveTo(m_at, m_at == m_window->Start());
                continue;
            }
            m_fault = PartFault{faultAt, handler.Refusal().empty() ? rapidjson::GetParseError_En(result.Code())
                                                                   : handler.Refusal()};
            return;
        }
    }

    void FailAt(rapidjson::ParseErrorCode code) { m_fault = PartFault{m_at, rapidjson::GetParseError_En(code)}; }

    RecordSink m_sink;
    std::optional<TextWindow> m_window;
    bool m_started = false;
    rapidjson::Reader m_reader;
    std::size_t m_at;
    Expect m_expect;
    std::size_t m_records = 0;
    std::optional<PartFault> m_fault;
    std::exception_ptr m_exception;
};

// Where parts after the first may start: a record's brace after "}," and blanks, the first
// such after an equal share of the text. Fewer than asked when the text shows none.
std::vector<std::size_t> GuessPartStarts(const MessagePieces& pieces, std::size_t parts) {
    std::vector<std::size_t> starts{0};
    std::vector<char> block(kWindowBytes);
    for (std::size_t part = 1; part < parts; ++part) {
        const std::size_t from = pieces.Size() / parts * part;
        const std::size_t count = std::min(block.size(), pieces.Size() - from);
        pieces.CopyAt(from, block.data(), count);
        const std::string_view bytes(block.data(), count);
        for (std::size_t brace = bytes.find('{', 1); brace != std::string_view::npos; brace = bytes.find('{', brace + 1)) {
            std::size_t before = brace - 1;
            while (before > 0 && IsBlank(bytes[before])) --before;
            if (bytes[before] != ',' || before == 0) continue;
            --before;
            while (before > 0 && IsBlank(bytes[before])) --before;
            if (bytes[before] != '}') continue;
            if (from + brace > starts.back()) starts.push_back(from + brace);
            break;
        }
    }
    return starts;
}

[[noreturn]] void ThrowFault(const MessagePieces& pieces, const PartFault& fault, std::size_t recordsBefore) {
    const std::string reason = fault.notAnObject
                                   ? "element " + std::to_string(recordsBefore + 1) + " of the array is not an object"
                                   : fault.reason;
    throw OmmFormatError(DescribePosition(pieces, fault.offset) + ": " + reason);
}

}  // namespace

std::size_t JsonPartsFor(std::size_t size) {
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min({processors, size / kMinPartBytes, kMaxParts}));
}

std::size_t ReadJsonRecords(const MessagePieces& pieces, std::size_t parts,
                            const std::function<RecordSink(std::size_t part)>& sinkOfPart) {
    std::optional<bool> wholeAscii;
    if (const std::optional<MessageText> whole = pieces.Whole(); whole && whole->zeroPadded) {
        wholeAscii = SurveyText(pieces, 0, whole->text);
    }
    const std::vector<std::size_t> starts = GuessPartStarts(pieces, std::max<std::size_t>(parts, 1));
    std::vector<std::unique_ptr<PartReader>> readers;
    for (std::size_t part = 0; part < starts.size(); ++part) {
        readers.push_back(
            std::make_unique<PartReader>(pieces, sinkOfPart(part), starts[part], part == 0, wholeAscii));
    }
    const auto stopOf = [&starts](std::size_t part) {
        return part + 1 < starts.size() ? starts[part + 1] : SIZE_MAX;
    };
    {
        std::vector<std::thread> threads;
        for (std::size_t part = 1; part < readers.size(); ++part) {
            try {
                threads.emplace_back([&readers, &stopOf, part] { readers[part]->ReadUntil(stopOf(part)); });
            } catch (const std::system_error&) {
                // No thread to be had: the part before reads on over the parts not started.
                break;
            }
        }
        readers[0]->ReadUntil(stopOf(0));
        for (std::thread& thread : threads) thread.join();
    }
    // The parts count as far as each ends where the next starts; the last that counts
    // reads on to the end if the next did not start at a record.
    std::size_t recordsBefore = 0;
    for (std::size_t part = 0; part < readers.size(); ++part) {
        PartReader& reader = *readers[part];
        const bool joined = part + 1 < readers.size() && !reader.Fault() && !reader.Exception() &&
                            !reader.ReachedEnd() && reader.StoppedAt() == starts[part + 1];
        if (!joined && !reader.Fault() && !reader.Exception() && !reader.ReachedEnd()) reader.ReadUntil(SIZE_MAX);
        if (reader.Exception()) std::rethrow_exception(reader.Exception());
        if (reader.Fault()) ThrowFault(pieces, *reader.Fault(), recordsBefore + reader.RecordCount());
        recordsBefore += reader.RecordCount();
        if (!joined) return part + 1;
    }
    return readers.size();
}

void ReadJsonRecords(MessageText text, const RecordSink& sink) {
    if (text.zeroPadded) {
        ReadJsonRecords(TextPieces(text), 1, [&sink](std::size_t) { return sink; });
        return;
    }
    // The parser reads a text where it lies only when zero bytes follow it; the records
    // of a padded copy are handed on as lying in the text itself.
    std::vector<char> padded(text.text.size() + kZeroPaddingBytes, '\0');
    std::memcpy(padded.data(), text.text.data(), text.text.size());
    const TextPieces copy(MessageText{std::string_view(padded.data(), text.text.size()), true});
    ReadJsonRecords(copy, 1, [&sink, &text](std::size_t) {
        return RecordSink([&sink, &text](const OmmRecord& record) {
            OmmRecord inText = record;
            inText.text = text.text;
            sink(inText);
        });
    });
}

}  // namespace velmora::omm
