#include "omm/xml_records.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/quoting.h"
#include "core/utf8.h"

namespace velmora::omm {
namespace {

// expat refuses whatever is not well-formed XML 1.0 and tells, for every event, which
// bytes of the text it read it from: each value's place is the parser's own. What is
// left here is the message standard's layout, and the entities: none is expanded and
// nothing outside the text is read. A default handler keeps expat from expanding a
// document type's entities in text, where a reference to one is refused; in an
// attribute value expat expands it before the element is reported, under a limit on
// growth, and the reference is refused then.

constexpr char kBlanks[] = " \t\r\n";
constexpr const char* kMovedFields[] = {kEpochName, kRaanName, kTleLine1Name, kTleLine2Name};
constexpr std::string_view kPredefinedEntities[] = {"lt", "gt", "amp", "apos", "quot"};
// The elements around a value shown in a message, nearest last.
constexpr std::size_t kShownAncestors = 8;
// A text that is read expands nothing but XML's own entities and characters, each
// shorter than its reference; a reference to a document type's entity, refused in any
// case, may not first make the text grow past twice its size.
constexpr float kLargestGrowth = 2.0f;

// What an element is to the records.
enum class Place : unsigned char {
    Outside,  // nothing of a record: a moved field here would stay unmoved
    Ndm,      // the root <ndm>, holding <omm> messages
    Message,  // an <omm>
    Body,
    Segment,  // a record
    Data,     // the segment's <data>
    Block,    // <metadata>, <data><meanElements> or <data><tleParameters>: each child a field
    Field,
};

// Where the records lie: the place of a child of each place, by its local name. A
// segment's first <metadata> and <data>, and their first blocks, hold its fields.
constexpr struct {
    Place parent;
    std::string_view child;
    Place place;
    bool firstOnly;
} kSteps[] = {
    {Place::Ndm, "omm", Place::Message, false},
    {Place::Message, "body", Place::Body, false},
    {Place::Body, "segment", Place::Segment, false},
    {Place::Segment, "metadata", Place::Block, true},
    {Place::Segment, "data", Place::Data, true},
    {Place::Data, "meanElements", Place::Block, true},
    {Place::Data, "tleParameters", Place::Block, true},
};

std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsMovedField(std::string_view localName) {
    return std::any_of(std::begin(kMovedFields), std::end(kMovedFields),
                       [localName](const char* name) { return localName == name; });
}

// Whether a character XML allows: tab, line feed, carriage return and everything from
// U+0020 on but the surrogates, U+FFFE and U+FFFF.
bool IsXmlCharacter(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

struct Fault {
    std::size_t offset;
    std::string why;
};

class XmlReader {
public:
    explicit XmlReader(std::string_view text) : m_text(text), m_parser(XML_ParserCreate("UTF-8")) {
        if (!m_parser) throw std::bad_alloc();
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, Guarded<&XmlReader::OnStart>, Guarded<&XmlReader::OnEnd>);
        XML_SetCharacterDataHandler(m_parser, Guarded<&XmlReader::OnText>);
        XML_SetCdataSectionHandler(m_parser, Guarded<&XmlReader::OnCdataStart>, Guarded<&XmlReader::OnCdataEnd>);
        XML_SetCommentHandler(m_parser, Guarded<&XmlReader::OnComment>);
        XML_SetProcessingInstructionHandler(m_parser, Guarded<&XmlReader::OnInstruction>);
        XML_SetDoctypeDeclHandler(m_parser, Guarded<&XmlReader::OnDocumentTypeStart>,
                                  Guarded<&XmlReader::OnDocumentTypeEnd>);
        XML_SetDefaultHandler(m_parser, [](void*, const XML_Char*, int) {});
        XML_SetSkippedEntityHandler(m_parser, Guarded<&XmlReader::OnSkippedEntity>);
        XML_SetExternalEntityRefHandler(m_parser, OnExternalEntity);
        XML_SetBillionLaughsAttackProtectionActivationThreshold(m_parser, 0);
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(m_parser, kLargestGrowth);
    }
    ~XmlReader() { XML_ParserFree(m_parser); }
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    OmmRecords Read() {
        // Told UTF-8, expat still takes a text that opens as UTF-16 does (a byte-order mark,
        // or "<" beside a zero byte) for UTF-16. UTF-8 allows neither byte there.
        for (std::size_t at = 0; at < std::min<std::size_t>(m_text.size(), 2); ++at) {
            if (m_text[at] == '\0' || static_cast<unsigned char>(m_text[at]) >= 0xFE) Refuse(CharacterFault(at));
        }
        // XML_Parse takes the text's length as an int; the CLI reads far less.
        if (m_text.size() > static_cast<std::size_t>(INT_MAX)) throw OmmFormatError("an XML text of 2 GiB or more");
        if (XML_Parse(m_parser, m_text.data(), static_cast<int>(m_text.size()), XML_TRUE) != XML_STATUS_OK) {
            if (m_failure) std::rethrow_exception(m_failure);
            Refuse(Describe(XML_GetErrorCode(m_parser), Index()));
        }
        if (!m_rootProblem.empty()) throw OmmFormatError(m_rootProblem);
        if (!m_fieldOutside.empty()) throw OmmFormatError(m_fieldOutside);
        return std::move(m_records);
    }

private:
    struct Open {
        Place place;
        unsigned char stepsTaken;  // of kSteps, those taken once for a child already
        std::size_t nameOffset;
        std::size_t nameLength;
    };

    // A run of text between markup in the field being read: a CDATA section or text,
    // whose references are its only bytes that are not its characters.
    struct Piece {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool cdata = false;
        bool references = false;
    };

    // expat is C: an exception a handler throws is kept, the parse stopped, and the
    // exception thrown again once expat has returned.
    template <auto Handler, typename... Args>
    static void XMLCALL Guarded(void* reader, Args... args) {
        XmlReader& self = *static_cast<XmlReader*>(reader);
        if (self.m_failure) return;  // expat may still report an event or two
        try {
            (self.*Handler)(args...);
        } catch (...) {
            self.m_failure = std::current_exception();
            XML_StopParser(self.m_parser, XML_FALSE);
        }
    }

    static int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                        const XML_Char*) {
        XmlReader& self = *static_cast<XmlReader*>(XML_GetUserData(parser));
        try {
            self.Refuse(self.ReferenceFault(self.Index()));
        } catch (...) {
            self.m_failure = std::current_exception();
        }
        return XML_STATUS_ERROR;
    }

    std::size_t Index() const { return static_cast<std::size_t>(XML_GetCurrentByteIndex(m_parser)); }
    std::size_t Count() const { return static_cast<std::size_t>(XML_GetCurrentByteCount(m_parser)); }
    bool InField() const { return !m_open.empty() && m_open.back().place == Place::Field; }

    [[noreturn]] void Refuse(const Fault& fault) const {
        throw OmmFormatError(DescribePosition(m_text, fault.offset) + ": " + fault.why);
    }

    Fault ReferenceFault(std::size_t ampersand) const {
        const std::string_view name = m_text.substr(ampersand + 1, m_text.find(';', ampersand) - ampersand - 1);
        return {ampersand, "&" + InputExcerpt(name) +
                               "; is not one of XML's own entities (&lt; &gt; &amp; &apos; &quot;); the entities of "
                               "a document type are not expanded"};
    }

    // The first reference in [from, the next markup) to an entity other than XML's own.
    std::size_t ForeignReference(std::size_t from) const {
        const std::size_t end = m_text.find('<', from + 1);
        for (std::size_t at = m_text.find('&', from); at < end; at = m_text.find('&', at + 1)) {
            const std::string_view name = m_text.substr(at + 1, m_text.find(';', at) - at - 1);
            if (name.empty() || name[0] == '#') continue;
            if (std::find(std::begin(kPredefinedEntities), std::end(kPredefinedEntities), name) ==
                std::end(kPredefinedEntities)) {
                return at;
            }
        }
        return std::string_view::npos;
    }

    void OnStart(const XML_Char* name, const XML_Char**) {
        const std::size_t at = Index() + 1;  // the name, after "<"
        // expat expands a document type's entities in attribute values without a word.
        if (m_documentType) {
            if (const std::size_t reference = ForeignReference(at); reference < Index() + Count()) {
                Refuse(ReferenceFault(reference));
            }
        }
        EndPiece();
        const std::string_view localName = LocalName(name);
        Place place = Place::Outside;
        if (m_open.empty()) {
            if (localName == "omm") {
                place = Place::Message;
            } else if (localName == "ndm") {
                place = Place::Ndm;
            } else {
                m_rootProblem = "the root element is <" + InputExcerpt(name) + ">, not <ndm> or <omm>";
            }
        } else if (Open& parent = m_open.back(); parent.place == Place::Block) {
            place = Place::Field;
        } else if (parent.place == Place::Field) {
            m_pieces = 2;  // an element among the field's text
        } else {
            for (std::size_t step = 0; step < std::size(kSteps); ++step) {
                const auto& [stepParent, child, stepPlace, firstOnly] = kSteps[step];
                const auto bit = static_cast<unsigned char>(1u << step);
                if (stepParent != parent.place || child != localName || (parent.stepsTaken & bit)) continue;
                if (firstOnly) parent.stepsTaken |= bit;
                place = stepPlace;
                break;
            }
        }
        if (place == Place::Segment) {
            m_record = OmmRecord();
            m_record.start = at;
        } else if (place == Place::Field) {
            m_field = FieldNamed(localName);
            m_pieces = 0;
        } else if (IsMovedField(localName) && m_fieldOutside.empty()) {
            NoteFieldOutside(at, name);
        }
        m_open.push_back(Open{place, 0, at, std::char_traits<char>::length(name)});
    }

    void OnEnd(const XML_Char*) {
        const Open& closing = m_open.back();
        if (closing.place == Place::Field) {
            EndPiece();
            TakeValue(closing);
        } else if (closing.place == Place::Segment) {
            m_records.push_back(std::move(m_record));
        }
        m_open.pop_back();
    }

    // The text of a field comes in several calls: a line end, a reference and the
    // characters between them each in one.
    void OnText(const XML_Char* characters, int length) {
        if (!InField() || (m_piece && m_piece->cdata)) return;
        const std::size_t at = Index(), count = Count();
        if (!m_piece) m_piece = Piece{at, at};
        const bool reference = m_text[at] == '&';
        if (reference && !m_piece->references) {
            m_piece->references = true;
            m_resolved.assign(m_text.substr(m_piece->begin, at - m_piece->begin));
        }
        // Line ends stay as they are written; only references are replaced.
        if (reference) {
            m_resolved.append(characters, static_cast<std::size_t>(length));
        } else if (m_piece->references) {
            m_resolved.append(m_text.substr(at, count));
        }
        m_piece->end = at + count;
    }

    void OnCdataStart() {
        EndPiece();
        if (InField()) m_piece = Piece{Index() + Count(), Index() + Count(), true};
    }

    void OnCdataEnd() {
        if (m_piece) m_piece->end = Index();
        EndPiece();
    }

    void OnComment(const XML_Char*) { EndPiece(); }
    void OnInstruction(const XML_Char*, const XML_Char*) { EndPiece(); }

    void OnDocumentTypeStart(const XML_Char*, const XML_Char*, const XML_Char*, int) {
        m_documentType = m_inDocumentType = true;
    }
    void OnDocumentTypeEnd() { m_inDocumentType = false; }

    void OnSkippedEntity(const XML_Char*, int parameterEntity) {
        if (!parameterEntity) Refuse(ReferenceFault(Index()));
    }

    // A piece of text counts unless it is blanks between markup.
    void EndPiece() {
        if (!m_piece) return;
        const Piece piece = *m_piece;
        m_piece.reset();
        const std::string_view raw = m_text.substr(piece.begin, piece.end - piece.begin);
        if (!piece.cdata && raw.find_first_not_of(kBlanks) == std::string_view::npos) return;
        ++m_pieces;
        m_kept = piece;
    }

    // The field's one piece of text, without the blanks around it.
    void TakeValue(const Open& field) {
        const std::string_view name = LocalName(m_text.substr(field.nameOffset, field.nameLength));
        if (m_pieces > 1) {
            if (m_record.problem.empty()) m_record.problem = std::string(name) + " holds more than one piece of text";
            return;
        }
        ValueSpan span{field.nameOffset, 0};
        std::string_view bytes, value;
        if (m_pieces == 1) {
            const std::string_view raw = m_text.substr(m_kept.begin, m_kept.end - m_kept.begin);
            const std::size_t first = raw.find_first_not_of(kBlanks);
            if (first == std::string_view::npos) {
                span = ValueSpan{m_kept.begin, 0};
            } else {
                const std::size_t last = raw.find_last_not_of(kBlanks);
                span = ValueSpan{m_kept.begin + first, last + 1 - first};
            }
            bytes = value = span.In(m_text);
            // Blanks are never references: those around the value are alike in both.
            if (m_kept.references) {
                value = std::string_view(m_resolved).substr(first, m_resolved.size() - (raw.size() - span.length));
            }
        }
        TakeField(m_record, m_field, span, bytes, value);
    }

    void NoteFieldOutside(std::size_t at, std::string_view name) {
        std::string path = m_open.size() > kShownAncestors ? "\u2026/" : "";
        for (std::size_t i = m_open.size() - std::min(m_open.size(), kShownAncestors); i < m_open.size(); ++i) {
            path += InputExcerpt(m_text.substr(m_open[i].nameOffset, m_open[i].nameLength));
            if (i + 1 < m_open.size()) path += '/';
        }
        m_fieldOutside = DescribePosition(m_text, at) + ": <" + InputExcerpt(name) + "> at " + path +
                         " lies outside the records this reader knows (the <segment>s in the <body> of an <omm>, "
                         "the root or in the root <ndm>, with their values in <metadata>, <data><meanElements> or "
                         "<data><tleParameters>)";
    }

    Fault CharacterFault(std::size_t at) const {
        char32_t c = 0;
        const std::size_t length = Utf8SequenceAt(m_text, at, c);
        if (length == 0) return {at, "a byte that is not UTF-8 (" + EscapedText(m_text.substr(at, 1)) + ")"};
        return {at, "a character XML does not allow (" + EscapedText(m_text.substr(at, length)) + ")"};
    }

    // expat names the fault and the byte where it stopped; the message says in the
    // user's words what stands there, from the construct's first byte where that helps.
    Fault Describe(XML_Error code, std::size_t at) const {
        at = std::min(at, m_text.size());
        const std::string_view rest = m_text.substr(at);
        switch (code) {
            case XML_ERROR_INVALID_TOKEN:
            case XML_ERROR_PARTIAL_CHAR: return InvalidToken(at);
            case XML_ERROR_DUPLICATE_ATTRIBUTE:
                return {at, "the attribute " + InputExcerpt(rest.substr(0, rest.find_first_of("= \t\r\n"))) +
                                " appears twice"};
            case XML_ERROR_BAD_CHAR_REF:
                return {at, InputExcerpt(rest.substr(0, rest.find(';') + 1)) + " is not a character XML allows"};
            case XML_ERROR_UNDEFINED_ENTITY:
            case XML_ERROR_RECURSIVE_ENTITY_REF:
            case XML_ERROR_BINARY_ENTITY_REF:
            case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF:
            case XML_ERROR_ENTITY_DECLARED_IN_PE:
            case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
                // In an attribute value expat stops at the element: the reference is in its tag.
                if (const std::size_t reference = ForeignReference(at); reference != std::string_view::npos) {
                    return ReferenceFault(reference);
                }
                break;
            case XML_ERROR_MISPLACED_XML_PI: return {at, "the XML declaration is not at the very start of the text"};
            case XML_ERROR_XML_DECL: {
                // expat stops at the pseudo-attribute at fault; the first must be the version.
                const std::size_t start = m_text.rfind("<?xml", at);
                if (start != std::string_view::npos &&
                    m_text.substr(start + 5, at - start - 5).find_first_not_of(kBlanks) == std::string_view::npos &&
                    !rest.starts_with("version")) {
                    return {start, "the XML declaration does not begin with its version"};
                }
                break;
            }
            case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
                if (rest.starts_with("<!DOCTYPE")) {
                    return {at, "the document type does not come before the root element"};
                }
                if (rest.starts_with("<") && !rest.starts_with("<!")) {
                    const std::string_view name = rest.substr(1, rest.find_first_of(" \t\r\n/>") - 1);
                    return {at + 1, "a second root element <" + InputExcerpt(name) + ">"};
                }
                return {at, "text outside the root element"};
            case XML_ERROR_SYNTAX: {
                // Before the root and outside the document type, between markup.
                const std::size_t before = m_text.find_last_not_of(kBlanks, at == 0 ? 0 : at - 1);
                const bool betweenMarkup = at == ByteOrderMarkLength(m_text) || (before != std::string_view::npos &&
                                                                                 before < at && m_text[before] == '>');
                if (!m_open.empty() || m_inDocumentType || !betweenMarkup) break;
                if (rest.starts_with("<!DOCTYPE")) return {at, "a second document type"};
                if (!rest.starts_with("<")) return {at, "text outside the root element"};
                break;
            }
            case XML_ERROR_NO_ELEMENTS:
                if (m_open.empty()) return {at, "no root element"};
                return {at, "the text ends before <" +
                                InputExcerpt(m_text.substr(m_open.back().nameOffset, m_open.back().nameLength)) +
                                "> is closed"};
            default: break;
        }
        return {at, XML_ErrorString(code)};
    }

    // expat stops at the first byte that cannot go on with what it was reading.
    Fault InvalidToken(std::size_t at) const {
        if (at == m_text.size()) return {at, XML_ErrorString(XML_ERROR_INVALID_TOKEN)};
        char32_t c = 0;
        if (Utf8SequenceAt(m_text, at, c) == 0 || !IsXmlCharacter(c)) return CharacterFault(at);
        const std::string_view before = m_text.substr(0, at);
        if (before.ends_with("--")) return {at - 2, "-- inside a comment"};
        if (before.ends_with("]]") && m_text[at] == '>') return {at - 2, "]]> in text"};
        if (const std::size_t start = before.rfind("<?");
            start != std::string_view::npos && EqualsIgnoringCase(before.substr(start + 2), "xml")) {
            return {start, std::string(before.substr(start)) +
                               " is not the XML declaration, and XML reserves its name in any case of its letters: "
                               "no processing instruction may be called so"};
        }
        // A reference that stops before its ";".
        if (const std::size_t ampersand = before.rfind('&');
            ampersand != std::string_view::npos &&
            before.find_first_of(";<>", ampersand) == std::string_view::npos) {
            return {ampersand, "a lone & (written &amp; in XML)"};
        }
        // In a start tag, after "=" and a quote that has not closed.
        if (m_text[at] == '<') {
            const std::size_t tag = before.rfind('<'), equals = before.rfind('=');
            const std::size_t quote = before.find_first_not_of(kBlanks, equals + 1);
            if (tag != std::string_view::npos && equals != std::string_view::npos && equals > tag &&
                quote != std::string_view::npos && (before[quote] == '"' || before[quote] == '\'') &&
                before.find(before[quote], quote + 1) == std::string_view::npos) {
                return {at, "< in an attribute value"};
            }
        }
        return {at, XML_ErrorString(XML_ERROR_INVALID_TOKEN)};
    }

    std::string_view m_text;
    XML_Parser m_parser;
    std::exception_ptr m_failure;
    std::vector<Open> m_open;
    bool m_documentType = false;
    bool m_inDocumentType = false;
    OmmRecords m_records;
    OmmRecord m_record;  // of the segment being read
    // The field being read: its name, the pieces of text it holds and the last that counted.
    OmmField m_field = OmmField::Other;
    int m_pieces = 0;
    std::optional<Piece> m_piece;
    Piece m_kept;
    std::string m_resolved;  // m_kept's text with its references replaced, when it has any
    std::string m_rootProblem;
    std::string m_fieldOutside;  // the message on the first moved field found outside the records
};

}  // namespace

OmmRecords ReadXmlRecords(std::string_view text) { return XmlReader(text).Read(); }

}  // namespace velmora::omm
