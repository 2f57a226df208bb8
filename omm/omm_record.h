#pragma once
// A mean-elements message (OMM) as the readers of the four forms find it: for each
// record, where its values lie in the text. The conversion edits exactly those bytes.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>


namespace velmora::omm {

enum class OmmForm { Json, Csv, Xml, Kvn };

// The bytes of one value in the text: for a quoted value, what lies between the quotes.
struct ValueSpan {
    std::size_t offset = 0;
    std::size_t length = 0;

    std::string_view In(std::string_view text) const { return text.substr(offset, length); }
};

struct OmmRecord {
    std::size_t start = 0;    // offset of the record in the text, for its line number in messages
    std::string objectName;   // OBJECT_NAME and NORAD_CAT_ID as read, to name the record in messages
    std::string noradCatId;
    std::optional<ValueSpan> epoch;
    std::optional<ValueSpan> raan;
    std::optional<ValueSpan> tleLine1;  // the two lines of the same set, which some catalogs add
    std::optional<ValueSpan> tleLine2;
    std::string problem;  // what makes the record unusable although the text is well formed
    // The bytes the spans lie in, from offset `textStart` of the message on: the whole
    // message, or the piece of it that holds the record when it is read piece by piece.
    std::string_view text;
    std::size_t textStart = 0;

    std::string_view ValueOf(ValueSpan span) const { return text.substr(span.offset - textStart, span.length); }
};

using OmmRecords = std::vector<OmmRecord>;

// The text is not a well-formed document of its form; the message says where and why.
class OmmFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The field names that the conversion reads and writes.
constexpr char kEpochName[] = "EPOCH";
constexpr char kRaanName[] = "RA_OF_ASC_NODE";
constexpr char kTleLine1Name[] = "TLE_LINE1";
constexpr char kTleLine2Name[] = "TLE_LINE2";
constexpr char kObjectNameName[] = "OBJECT_NAME";
constexpr char kNoradCatIdName[] = "NORAD_CAT_ID";

// Notes a field that a reader found in the record: `value` is the field's value as the
// parser gives it, `span` where its bytes lie in the message and `bytes` those bytes. The
// converted fields keep their place; OBJECT_NAME and NORAD_CAT_ID their value; other
// fields are passed over. A converted field found twice, or whose bytes are not its
// value (escapes, character references), makes the record unusable.
void TakeField(OmmRecord& record, std::string_view name, ValueSpan span, std::string_view bytes,
               std::string_view value);

// The length of a UTF-8 byte order mark at the start of the text (3), or 0.
std::size_t ByteOrderMarkLength(std::string_view text);

// "line L, column C" of an offset in the text (both from 1).
std::string DescribePosition(std::string_view text, std::size_t offset);

// A message's text as the readers take it. The JSON reader reads a text where it lies
// only when zero bytes follow it in memory (`zeroPadded`: at least kZeroPaddingBytes of
// them, as in the command line's buffers); otherwise it reads a padded copy.
constexpr std::size_t kZeroPaddingBytes = 16;
struct MessageText {
    std::string_view text;
    bool zeroPadded = false;
};

// A message's bytes, copied out a piece at a time: a file read where it lies, or a text
// in memory. A catalog need not be held whole.
class MessagePieces {
public:
    virtual ~MessagePieces() = default;
    virtual std::size_t Size() const = 0;
    // Copies the `count` bytes at `offset` into `into`; throws when they are no longer
    // there. Safe to call from several threads at once.
    virtual void CopyAt(std::size_t offset, char* into, std::size_t count) const = 0;
    // The whole text, when it is in memory.
    virtual std::optional<MessageText> Whole() const { return std::nullopt; }
    // Throws when the bytes are no longer those read from the start (another program
    // wrote the file meanwhile).
    virtual void CheckUnchanged() const {}
};

// A message held in memory.
class TextPieces : public MessagePieces {
public:
    explicit TextPieces(MessageText text) : m_text(text) {}
    std::size_t Size() const override { return m_text.text.size(); }
    void CopyAt(std::size_t offset, char* into, std::size_t count) const override;
    std::optional<MessageText> Whole() const override { return m_text; }

private:
    MessageText m_text;
};

// "line L, column C" of an offset in the message (both from 1).
std::string DescribePosition(const MessagePieces& pieces, std::size_t offset);

// The lines of offsets taken in the order of the text: the message is read once, not
// once per offset.
class LineCounter {
public:
    explicit LineCounter(const MessagePieces& pieces) : m_pieces(pieces) {}
    std::size_t LineOf(std::size_t offset);

private:
    const MessagePieces& m_pieces;
    std::size_t m_countedTo = 0;
    std::size_t m_line = 1;
};

// Receives each record as soon as it is read whole, in the order of the text.
using RecordSink = std::function<void(const OmmRecord&)>;

// Reads the records of a text of the given form; throws OmmFormatError when the text is
// not well formed or holds no record. A catalog's records need not all be held at once:
// `sink` may have received some before a fault further on is found.
void ReadOmmRecords(OmmForm form, MessageText text, const RecordSink& sink);
// The same, all in one list.
OmmRecords ReadOmmRecords(OmmForm form, std::string_view text);

}  // namespace velmora::omm
