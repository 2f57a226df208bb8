#include "omm/omm_record.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "omm/csv_records.h"
#include "omm/json_records.h"
#include "omm/kvn_records.h"
#include "omm/xml_records.h"

namespace velmora::omm {

namespace {

std::optional<ValueSpan>* ConvertedField(OmmRecord& record, std::string_view name) {
    if (name == kEpochName) return &record.epoch;
    if (name == kRaanName) return &record.raan;
    if (name == kTleLine1Name) return &record.tleLine1;
    if (name == kTleLine2Name) return &record.tleLine2;
    return nullptr;
}

}  // namespace

void TakeField(OmmRecord& record, std::string_view name, ValueSpan span, std::string_view bytes,
               std::string_view value) {
    if (name == kObjectNameName) {
        record.objectName = value;
        return;
    }
    if (name == kNoradCatIdName) {
        record.noradCatId = value;
        return;
    }
    std::optional<ValueSpan>* field = ConvertedField(record, name);
    if (!field || !record.problem.empty()) return;
    if (*field) {
        record.problem = std::string(name) + " appears twice";
    } else if (bytes != value) {
        record.problem = std::string(name) + " is written with escapes or character references; write it out plainly";
    } else {
        *field = span;
    }
}

std::size_t ByteOrderMarkLength(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

std::string DescribePosition(std::string_view text, std::size_t offset) {
    return DescribePosition(TextPieces(MessageText{text}), offset);
}

void TextPieces::CopyAt(std::size_t offset, char* into, std::size_t count) const {
    std::memcpy(into, m_text.text.data() + offset, count);
}

namespace {

// Reads the message from `from` to `to` a block at a time, handing each to `look`.
template <typename Look>
void ReadBlocks(const MessagePieces& pieces, std::size_t from, std::size_t to, Look&& look) {
    constexpr std::size_t kBlockBytes = 64 * 1024;
    std::vector<char> block(std::min(kBlockBytes, to - from));
    for (std::size_t at = from; at < to;) {
        const std::size_t count = std::min(block.size(), to - at);
        pieces.CopyAt(at, block.data(), count);
        look(std::string_view(block.data(), count), at);
        at += count;
    }
}

}  // namespace

std::string DescribePosition(const MessagePieces& pieces, std::size_t offset) {
    offset = std::min(offset, pieces.Size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    ReadBlocks(pieces, 0, offset, [&](std::string_view block, std::size_t at) {
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (block[i] == '\n') {
                ++line;
                lineStart = at + i + 1;
            }
        }
    });
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

std::size_t LineCounter::LineOf(std::size_t offset) {
    offset = std::min(offset, m_pieces.Size());
    if (offset < m_countedTo) {
        m_countedTo = 0;
        m_line = 1;
    }
    ReadBlocks(m_pieces, m_countedTo, offset, [this](std::string_view block, std::size_t) {
        m_line += static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
    });
    m_countedTo = offset;
    return m_line;
}

void ReadOmmRecords(OmmForm form, MessageText text, const RecordSink& sink) {
    std::size_t count = 0;
    const RecordSink counted = [&](const OmmRecord& record) {
        ++count;
        sink(record);
    };
    // JSON catalogs are the large ones: their records are handed on as they are read.
    OmmRecords records;
    switch (form) {
        case OmmForm::Json: ReadJsonRecords(text, counted); break;
        case OmmForm::Csv: records = ReadCsvRecords(text.text); break;
        case OmmForm::Xml: records = ReadXmlRecords(text.text); break;
        case OmmForm::Kvn: records = ReadKvnRecords(text.text); break;
    }
    for (OmmRecord& record : records) {
        record.text = text.text;
        counted(record);
    }
    if (count == 0) throw OmmFormatError("no mean-elements record found");
}

OmmRecords ReadOmmRecords(OmmForm form, std::string_view text) {
    OmmRecords records;
    ReadOmmRecords(form, MessageText{text, false},
                   [&records](const OmmRecord& record) { records.push_back(record); });
    return records;
}

}  // namespace velmora::omm
