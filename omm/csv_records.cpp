/*
 * Turns CSV text into records whose fields carry both their decoded text and the place of their
 * bytes in the input. CsvRows walks the text once, row by row; ReadCsvRecords takes the first row
 * that is not blank as the header, then hands each field of the later rows to TakeField under the
 * column at the same index. A malformed row ends the whole read with OmmFormatError.
 */
#include "omm/omm_record.h"

#include <string>

namespace velmora::omm {
namespace {

constexpr char kBlanks[] = " \t";

struct Field {
    ValueSpan span;     // its bytes, inside the quotes of a quoted field, blanks around left out
    std::string value;  // its text: "" inside quotes read as one quote
};

// Reads the rows of an RFC 4180 text one at a time.
class CsvRows {
public:
    // A byte order mark is stepped over rather than cut off, so offsets still count from the start
    // of the text.
    explicit CsvRows(std::string_view text) : m_text(text), m_position(ByteOrderMarkLength(text)) {}

    bool AtEnd() const { return m_position >= m_text.size(); }
    std::size_t Position() const { return m_position; }

    // The fields of the next row; throws OmmFormatError on a stray or missing quote.
    std::vector<Field> Next() {
        std::vector<Field> fields;
        for (;;) {
            fields.push_back(ReadField());
            // The end is tested only after a field is read, so a text that ends in a comma still
            // gets its empty last field: "a," gives two.
            if (m_position >= m_text.size()) return fields;
            const char separator = m_text[m_position++];
            if (separator == '\n') return fields;
            if (separator == '\r') {
                // CR LF is taken as one line end, or the LF would begin a blank row; a CR alone
                // ends the row too.
                if (m_position < m_text.size() && m_text[m_position] == '\n') ++m_position;
                return fields;
            }
        }
    }

private:
    [[noreturn]] void Refuse(std::size_t offset, const std::string& why) const {
        throw OmmFormatError(DescribePosition(m_text, offset) + ": " + why);
    }

    static Field Trimmed(std::size_t offset, std::string_view bytes, std::string value) {
        const std::size_t first = bytes.find_first_not_of(kBlanks);
        if (first == std::string_view::npos) return Field{ValueSpan{offset, 0}, std::string()};
        const std::size_t last = bytes.find_last_not_of(kBlanks);
        // The value is trimmed apart from its bytes because doubled quotes make it shorter than
        // they are. It cannot be all blank here, since the bytes hold something else.
        const std::size_t valueFirst = value.find_first_not_of(kBlanks);
        value = value.substr(valueFirst, value.find_last_not_of(kBlanks) + 1 - valueFirst);
        return Field{ValueSpan{offset + first, last + 1 - first}, std::move(value)};
    }

    // Reads up to (not over) the comma or line end after the field.
    Field ReadField() {
        const std::size_t start = m_position;
        if (start < m_text.size() && m_text[start] == '"') {
            std::string value;
            std::size_t position = start + 1;
            for (;;) {
                const std::size_t quote = m_text.find('"', position);
                if (quote == std::string_view::npos) Refuse(start, "a quoted field without its closing quote");
                value.append(m_text.substr(position, quote - position));
                // For "a""b" this appends a, then one quote, and goes on at b: the value is a"b,
                // while the span covers the four bytes a""b.
                if (quote + 1 < m_text.size() && m_text[quote + 1] == '"') {
                    value += '"';
                    position = quote + 2;
                    continue;
                }
                m_position = quote + 1;
                if (m_position < m_text.size() && m_text[m_position] != ',' && m_text[m_position] != '\r' &&
                    m_text[m_position] != '\n') {
                    Refuse(m_position, "text after the closing quote of a field");
                }
                return Trimmed(start + 1, m_text.substr(start + 1, quote - start - 1), std::move(value));
            }
        }
        const std::size_t end = m_text.find_first_of(",\r\n", start);
        m_position = end == std::string_view::npos ? m_text.size() : end;
        const std::string_view bytes = m_text.substr(start, m_position - start);
        if (const std::size_t quote = bytes.find('"'); quote != std::string_view::npos) {
            Refuse(start + quote, "a quote inside a field that does not begin with one");
        }
        return Trimmed(start, bytes, std::string(bytes));
    }

    std::string_view m_text;
    std::size_t m_position;
};

// A quoted empty field alone on its row counts as blank too; a lone comma makes two fields and
// does not.
bool IsBlankRow(const std::vector<Field>& fields) { return fields.size() == 1 && fields[0].value.empty(); }

}  // namespace

OmmRecords ReadCsvRecords(std::string_view text) {
    CsvRows rows(text);
    std::vector<Field> header;
    while (!rows.AtEnd() && IsBlankRow(header = rows.Next())) {
    }
    std::vector<OmmField> columns;
    for (const Field& name : header) columns.push_back(FieldNamed(name.value));
    OmmRecords records;
    while (!rows.AtEnd()) {
        const std::size_t start = rows.Position();
        const std::vector<Field> fields = rows.Next();
        if (IsBlankRow(fields)) continue;
        // Equal counts keep columns[i] in range below, as columns has one entry per header field.
        if (fields.size() != header.size()) {
            throw OmmFormatError(DescribePosition(text, start) + ": a row of " + std::to_string(fields.size()) +
                                 " fields under a header of " + std::to_string(header.size()));
        }
        OmmRecord& record = records.emplace_back();
        record.start = start;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            TakeField(record, columns[i], fields[i].span, fields[i].span.In(text), fields[i].value);
        }
    }
    return records;
}

}  // namespace velmora::omm
