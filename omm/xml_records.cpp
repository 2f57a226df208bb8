#include "omm/xml_records.h"

#include <cstring>
#include <pugixml.hpp>
#include <string>

namespace velmora::omm {
namespace {

// pugixml parses a copy of the text in place: a text node's value is then a pointer into
// the copy, at the place where its bytes began, so its offset in the text is the parser's
// own. Line ends are kept as they are (no parse_eol), which leaves a plain value's bytes
// equal to its text; TakeField refuses a value written with character references, whose
// bytes are not its text.
constexpr unsigned kParseFlags = pugi::parse_default & ~pugi::parse_eol;
constexpr char kBlanks[] = " \t\r\n";

std::string_view LocalName(const char* name) {
    const std::string_view full(name);
    const std::size_t colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

pugi::xml_node Child(pugi::xml_node parent, std::string_view localName) {
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && LocalName(child.name()) == localName) return child;
    }
    return pugi::xml_node();
}

class SegmentReader {
public:
    SegmentReader(std::string_view text, const char* copy) : m_text(text), m_copy(copy) {}

    OmmRecord Read(pugi::xml_node segment) const {
        OmmRecord record;
        record.start = Offset(segment.name());
        const pugi::xml_node data = Child(segment, "data");
        for (pugi::xml_node block : {Child(segment, "metadata"), Child(data, "meanElements"), Child(data, "tleParameters")}) {
            for (pugi::xml_node field : block.children()) {
                if (field.type() == pugi::node_element) TakeElement(record, field);
            }
        }
        return record;
    }

private:
    std::size_t Offset(const char* inCopy) const { return static_cast<std::size_t>(inCopy - m_copy); }

    // The element's one text (or CDATA) child, without the blanks around it.
    void TakeElement(OmmRecord& record, pugi::xml_node element) const {
        const std::string_view name = LocalName(element.name());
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
        std::string_view value;
        if (text) {
            value = text.value();
            span.offset = Offset(text.value());
            const std::size_t first = value.find_first_not_of(kBlanks);
            if (first == std::string_view::npos) {
                value = value.substr(0, 0);
            } else {
                value = value.substr(first, value.find_last_not_of(kBlanks) + 1 - first);
                span.offset += first;
            }
            span.length = value.size();
        }
        TakeField(record, name, span, span.In(m_text), value);
    }

    std::string_view m_text;
    const char* m_copy;
};

}  // namespace

OmmRecords ReadXmlRecords(std::string_view text) {
    std::string copy(text);
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(copy.data(), copy.size(), kParseFlags, pugi::encoding_utf8);
    if (!result) {
        throw OmmFormatError(DescribePosition(text, static_cast<std::size_t>(result.offset)) + ": " +
                             result.description());
    }
    const pugi::xml_node root = document.document_element();
    const std::string_view rootName = LocalName(root.name());
    if (rootName != "ndm" && rootName != "omm") {
        throw OmmFormatError("the root element is <" + std::string(root.name()) + ">, not <ndm> or <omm>");
    }
    std::vector<pugi::xml_node> messages;
    if (rootName == "omm") {
        messages.push_back(root);
    } else {
        for (pugi::xml_node child : root.children()) {
            if (child.type() == pugi::node_element && LocalName(child.name()) == "omm") messages.push_back(child);
        }
    }
    const SegmentReader reader(text, copy.data());
    OmmRecords records;
    for (pugi::xml_node message : messages) {
        for (pugi::xml_node segment : Child(message, "body").children()) {
            if (segment.type() == pugi::node_element && LocalName(segment.name()) == "segment") {
                records.push_back(reader.Read(segment));
            }
        }
    }
    return records;
}

}  // namespace velmora::omm
