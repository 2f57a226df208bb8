#include "omm/xml_records.h"

#include <algorithm>
#include <pugixml.hpp>
#include <string>

#include "core/quoting.h"
#include "core/utf8.h"

namespace velmora::omm {
namespace {

// pugixml parses a copy of the text in place: a node's name and value are then pointers
// into the copy, at the place where their bytes begin, so their offsets in the text are
// the parser's own. It is asked to change nothing (line ends, blanks and references stay
// as written), which leaves every value's bytes as they stand in the text, and to keep
// every kind of node, so that the checks below see them all.
//
// pugixml checks the tags, their nesting and the form of attributes; the checks here
// refuse what else XML forbids, so a malformed file is refused as a JSON one is:
// characters XML does not allow and bytes that are not UTF-8, a declaration that does
// not open the text, a second root element or text beside the root, an attribute given
// twice, "<" in an attribute value, "]]>" in text, "--" in a comment, and references
// other than XML's five entities and its characters. Entities are never expanded, so a
// file can make the reader neither fetch anything nor grow.
constexpr unsigned kParseFlags = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                                 pugi::parse_doctype | pugi::parse_fragment;
constexpr char kBlanks[] = " \t\r\n";
constexpr std::string_view kDeclarationStart = "<?";
constexpr const char* kMovedFields[] = {kEpochName, kRaanName, kTleLine1Name, kTleLine2Name};
// The elements around a value shown in a message, nearest last.
constexpr std::size_t kShownAncestors = 8;

struct PredefinedEntity {
    std::string_view name;
    char character;
};
constexpr PredefinedEntity kPredefinedEntities[] = {
    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};

std::string_view LocalName(const char* name) {
    const std::string_view full(name);
    const std::size_t colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

bool IsMovedField(std::string_view localName) {
    return std::any_of(std::begin(kMovedFields), std::end(kMovedFields),
                       [localName](const char* name) { return localName == name; });
}

pugi::xml_node Child(pugi::xml_node parent, std::string_view localName) {
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && LocalName(child.name()) == localName) return child;
    }
    return pugi::xml_node();
}

// The node after `node` in document order, within `root`'s descendants.
pugi::xml_node NextInDocument(pugi::xml_node node, pugi::xml_node root) {
    if (node.first_child()) return node.first_child();
    for (; node && node != root; node = node.parent()) {
        if (node.next_sibling()) return node.next_sibling();
    }
    return pugi::xml_node();
}

// Whether a character XML allows: tab, line feed, carriage return and everything from
// U+0020 on but the surrogates, U+FFFE and U+FFFF.
bool IsXmlCharacter(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The character of "#65" or "#x41" (the text between "&" and ";"); nothing when it is
// not a character reference to a character XML allows.
std::optional<char32_t> ReferencedCharacter(std::string_view reference) {
    if (reference.empty() || reference[0] != '#') return std::nullopt;
    const bool hex = reference.substr(0, 2) == "#x";
    const std::string_view digits = reference.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    char32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        if (value > 0x10FFFF) return std::nullopt;
    }
    if (!IsXmlCharacter(value)) return std::nullopt;
    return value;
}

// The text of a value whose references have been checked: each replaced by its character.
std::string ResolvedValue(std::string_view raw) {
    std::string value;
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t ampersand = raw.find('&', at);
        value.append(raw.substr(at, ampersand - at));
        if (ampersand == std::string_view::npos) break;
        const std::size_t semicolon = raw.find(';', ampersand);
        const std::string_view reference = raw.substr(ampersand + 1, semicolon - ampersand - 1);
        if (const std::optional<char32_t> character = ReferencedCharacter(reference)) {
            AppendUtf8(value, *character);
        } else {
            for (const PredefinedEntity& entity : kPredefinedEntities) {
                if (reference == entity.name) value += entity.character;
            }
        }
        at = semicolon + 1;
    }
    return value;
}

class XmlReader {
public:
    XmlReader(std::string_view text, const char* copy) : m_text(text), m_copy(copy) {}

    void CheckCharacters() const {
        for (std::size_t at = 0; at < m_text.size();) {
            const auto byte = static_cast<unsigned char>(m_text[at]);
            if (byte >= 0x20 && byte < 0x80) {
                ++at;
                continue;
            }
            char32_t c = 0;
            const std::size_t length = Utf8SequenceAt(m_text, at, c);
            if (length == 0) Refuse(at, "a byte that is not UTF-8 (" + EscapedText(m_text.substr(at, 1)) + ")");
            if (!IsXmlCharacter(c)) {
                Refuse(at, "a character XML does not allow (" + EscapedText(m_text.substr(at, length)) + ")");
            }
            at += length;
        }
    }

    // Only a declaration first, comments, instructions and one document type may stand
    // beside the root element.
    pugi::xml_node CheckDocumentLevel(pugi::xml_node document) const {
        pugi::xml_node root, documentType;
        for (pugi::xml_node node : document.children()) {
            switch (node.type()) {
                case pugi::node_declaration: CheckDeclaration(node); break;
                case pugi::node_doctype:
                    if (root) Refuse(Offset(node.value()), "the document type does not come before the root element");
                    if (documentType) Refuse(Offset(node.value()), "a second document type");
                    documentType = node;
                    break;
                case pugi::node_element:
                    if (root) Refuse(Offset(node.name()), "a second root element <" + InputExcerpt(node.name()) + ">");
                    root = node;
                    break;
                case pugi::node_pcdata:
                case pugi::node_cdata: Refuse(Offset(node.value()), "text outside the root element");
                default: break;
            }
        }
        if (!root) throw OmmFormatError("no root element");
        return root;
    }

    // Checks every node under the root and notes the moved fields found on the way.
    void CheckElements(pugi::xml_node root) {
        for (pugi::xml_node node = root; node; node = NextInDocument(node, root)) {
            switch (node.type()) {
                case pugi::node_element:
                    CheckAttributes(node);
                    if (IsMovedField(LocalName(node.name()))) m_fieldsFound.push_back(node);
                    break;
                case pugi::node_pcdata: {
                    const std::string_view text = node.value();
                    CheckReferences(text, Offset(node.value()));
                    if (const std::size_t end = text.find("]]>"); end != std::string_view::npos) {
                        Refuse(Offset(node.value()) + end, "]]> in text");
                    }
                    break;
                }
                case pugi::node_comment: {
                    const std::string_view comment = node.value();
                    const std::size_t dashes = comment.find("--");
                    if (dashes != std::string_view::npos || (!comment.empty() && comment.back() == '-')) {
                        Refuse(Offset(node.value()) + std::min(dashes, comment.size() - 1), "-- inside a comment");
                    }
                    break;
                }
                default: break;
            }
        }
    }

    OmmRecord ReadSegment(pugi::xml_node segment) {
        OmmRecord record;
        record.start = Offset(segment.name());
        const pugi::xml_node data = Child(segment, "data");
        const pugi::xml_node blocks[] = {Child(segment, "metadata"), Child(data, "meanElements"),
                                         Child(data, "tleParameters")};
        for (pugi::xml_node block : blocks) {
            for (pugi::xml_node field : block.children()) {
                if (field.type() == pugi::node_element) TakeElement(record, field);
            }
        }
        return record;
    }

    // A moved field that no record took would be left as it is while the rest moves.
    void CheckEveryFieldTaken() {
        if (m_fieldsTaken.size() == m_fieldsFound.size()) return;
        std::sort(m_fieldsTaken.begin(), m_fieldsTaken.end());
        std::size_t taken = 0;
        for (const pugi::xml_node found : m_fieldsFound) {
            if (taken < m_fieldsTaken.size() && m_fieldsTaken[taken] == Offset(found.name())) {
                ++taken;
                continue;
            }
            const std::string field = std::string(1, '<').append(InputExcerpt(found.name())) + '>';
            Refuse(Offset(found.name()), field + " at " + PathTo(found) +
                                             " lies outside the records this reader knows (the <segment>s in the "
                                             "<body> of an <omm>, the root or in the root <ndm>, with their values "
                                             "in <metadata>, <data><meanElements> or <data><tleParameters>)");
        }
    }

private:
    std::size_t Offset(const char* inCopy) const { return static_cast<std::size_t>(inCopy - m_copy); }

    [[noreturn]] void Refuse(std::size_t offset, const std::string& why) const {
        throw OmmFormatError(DescribePosition(m_text, offset) + ": " + why);
    }

    void CheckDeclaration(pugi::xml_node declaration) const {
        const std::size_t start = Offset(declaration.name()) - kDeclarationStart.size();
        // pugixml takes "xml" in any case of its letters for the declaration.
        if (const std::string_view name = declaration.name(); name != "xml") {
            Refuse(start, "<?" + std::string(name) + " is not the XML declaration, and XML reserves its name");
        }
        if (start != ByteOrderMarkLength(m_text) || declaration.previous_sibling()) {
            Refuse(start, "the XML declaration is not at the very start of the text");
        }
        if (std::string_view(declaration.first_attribute().name()) != "version") {
            Refuse(start, "the XML declaration does not begin with its version");
        }
    }

    void CheckAttributes(pugi::xml_node element) const {
        std::vector<std::string_view> names;
        for (pugi::xml_attribute attribute : element.attributes()) {
            const std::string_view value = attribute.value();
            if (const std::size_t less = value.find('<'); less != std::string_view::npos) {
                Refuse(Offset(attribute.value()) + less, "< in an attribute value");
            }
            CheckReferences(value, Offset(attribute.value()));
            names.push_back(attribute.name());
        }
        std::sort(names.begin(), names.end());
        const auto twice = std::adjacent_find(names.begin(), names.end());
        if (twice == names.end()) return;
        // Named where it appears the second time.
        const pugi::xml_attribute first = element.attribute(std::string(*twice).c_str());
        for (pugi::xml_attribute again = first.next_attribute(); again; again = again.next_attribute()) {
            if (std::string_view(again.name()) == *twice) {
                Refuse(Offset(again.name()), "the attribute " + InputExcerpt(*twice) + " appears twice");
            }
        }
    }

    void CheckReferences(std::string_view value, std::size_t offset) const {
        for (std::size_t ampersand = value.find('&'); ampersand != std::string_view::npos;
             ampersand = value.find('&', ampersand + 1)) {
            const std::size_t semicolon = value.find_first_of(";& \t\r\n<", ampersand + 1);
            if (semicolon == std::string_view::npos || value[semicolon] != ';' || semicolon == ampersand + 1) {
                Refuse(offset + ampersand, "a lone & (written &amp; in XML)");
            }
            const std::string_view reference = value.substr(ampersand + 1, semicolon - ampersand - 1);
            const std::string written = std::string(1, '&').append(InputExcerpt(reference)) + ';';
            if (reference[0] == '#') {
                if (!ReferencedCharacter(reference)) {
                    Refuse(offset + ampersand, written + " is not a character XML allows");
                }
            } else if (std::none_of(std::begin(kPredefinedEntities), std::end(kPredefinedEntities),
                                    [reference](const PredefinedEntity& entity) { return entity.name == reference; })) {
                Refuse(offset + ampersand, written +
                                               " is not one of XML's own entities (&lt; &gt; &amp; &apos; &quot;); "
                                               "the entities of a document type are not expanded");
            }
        }
    }

    // "ndm/omm/body/segment": the elements around `element`, outermost first.
    static std::string PathTo(pugi::xml_node element) {
        std::vector<std::string> names;
        for (pugi::xml_node node = element.parent(); node && node.type() == pugi::node_element; node = node.parent()) {
            names.push_back(InputExcerpt(node.name()));
        }
        std::string path = names.size() > kShownAncestors ? "\u2026/" : "";
        for (std::size_t i = std::min(names.size(), kShownAncestors); i-- > 0;) {
            path += names[i];
            if (i > 0) path += '/';
        }
        return path;
    }

    // The element's one text (or CDATA) child, without the blanks around it.
    void TakeElement(OmmRecord& record, pugi::xml_node element) {
        const std::string_view name = LocalName(element.name());
        if (IsMovedField(name)) m_fieldsTaken.push_back(Offset(element.name()));
        pugi::xml_node text;
        int pieces = 0;
        for (pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text = child;
                ++pieces;
            } else if (child.type() == pugi::node_element) {
                pieces = 2;
            }
        }
        if (pieces > 1) {
            if (record.problem.empty()) record.problem = std::string(name) + " holds more than one piece of text";
            return;
        }
        ValueSpan span{Offset(element.name()), 0};
        std::string_view bytes;
        if (text) {
            bytes = text.value();
            span.offset = Offset(text.value());
            const std::size_t first = bytes.find_first_not_of(kBlanks);
            if (first == std::string_view::npos) {
                bytes = bytes.substr(0, 0);
            } else {
                bytes = bytes.substr(first, bytes.find_last_not_of(kBlanks) + 1 - first);
                span.offset += first;
            }
            span.length = bytes.size();
        }
        // CDATA holds no references.
        const bool resolve = text.type() == pugi::node_pcdata && bytes.find('&') != std::string_view::npos;
        TakeField(record, FieldNamed(name), span, span.In(m_text), resolve ? ResolvedValue(bytes) : std::string(bytes));
    }

    std::string_view m_text;
    const char* m_copy;
    std::vector<pugi::xml_node> m_fieldsFound;  // in the order of the text
    std::vector<std::size_t> m_fieldsTaken;     // the offsets of their names
};

}  // namespace

OmmRecords ReadXmlRecords(std::string_view text) {
    // The copy ends with a zero byte of its own: pugixml reads a last value up to it
    // instead of writing its end over the value's last byte.
    std::string copy(text);
    XmlReader reader(text, copy.data());
    reader.CheckCharacters();
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(copy.data(), copy.size() + 1, kParseFlags, pugi::encoding_utf8);
    if (!result) {
        throw OmmFormatError(DescribePosition(text, static_cast<std::size_t>(result.offset)) + ": " +
                             result.description());
    }
    const pugi::xml_node root = reader.CheckDocumentLevel(document);
    reader.CheckElements(root);

    const std::string_view rootName = LocalName(root.name());
    if (rootName != "ndm" && rootName != "omm") {
        throw OmmFormatError("the root element is <" + InputExcerpt(root.name()) + ">, not <ndm> or <omm>");
    }
    std::vector<pugi::xml_node> messages;
    if (rootName == "omm") {
        messages.push_back(root);
    } else {
        for (pugi::xml_node child : root.children()) {
            if (child.type() == pugi::node_element && LocalName(child.name()) == "omm") messages.push_back(child);
        }
    }
    OmmRecords records;
    for (pugi::xml_node message : messages) {
        for (pugi::xml_node body : message.children()) {
            if (body.type() != pugi::node_element || LocalName(body.name()) != "body") continue;
            for (pugi::xml_node segment : body.children()) {
                if (segment.type() == pugi::node_element && LocalName(segment.name()) == "segment") {
                    records.push_back(reader.ReadSegment(segment));
                }
            }
        }
    }
    reader.CheckEveryFieldTaken();
    return records;
}

}  // namespace velmora::omm
