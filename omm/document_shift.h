#pragma once
// Moving every record of a mean-elements message, each value edited in place: every
// byte of the text outside the edited values stays as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "omm/omm_record.h"
#include "omm/record_shift.h"

namespace velmora::omm {

// What happened to one record, for the report.
struct RecordSummary {
    std::size_t number = 0;  // from 1, in the order of the text
    std::string objectName;
    std::string noradCatId;
    std::string originalEpoch;
    std::string originalRaan;
    ShiftedValues shifted;
};

// One value to replace: where its bytes lie in the text, how many there are, and its new
// bytes.
struct ValueEdit {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string_view replacement;
};

// The edits of records read one after another, as one part of the text was read, packed
// tight: a catalog has one for every value moved, and on some machines the first write
// to each fresh page of memory costs more than the moving. Each edit is the number of
// bytes kept since the end of the one before (or from the start of the text), the number
// replaced and the number of new bytes, as variable-length numbers, then the new bytes.
class EditRun {
public:
    // Edits come in the order of the text, none overlapping the one before.
    void Add(std::size_t offset, std::size_t length, std::string_view replacement);
    bool Empty() const { return m_packed.empty(); }
    void Reserve(std::size_t bytes) { m_packed.reserve(bytes); }

    template <typename Visit>
    void ForEachEdit(Visit&& visit) const {
        std::size_t end = 0;
        for (std::size_t at = 0; at < m_packed.size();) {
            ValueEdit edit;
            edit.offset = end + Unpack(at);
            edit.length = Unpack(at);
            const std::size_t size = Unpack(at);
            edit.replacement = std::string_view(m_packed).substr(at, size);
            at += size;
            end = edit.offset + edit.length;
            visit(edit);
        }
    }

private:
    std::size_t Unpack(std::size_t& at) const {
        std::size_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(m_packed[at++]);
            value |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if (byte < 0x80) return value;
        }
    }
    void Pack(std::size_t value);

    std::string m_packed;
    std::size_t m_end = 0;  // of the last edit
};

struct DocumentShift {
    std::vector<RecordSummary> records;  // only when asked for
    std::vector<std::string> problems;   // one message per record that cannot be moved
    std::vector<std::string> warnings;   // about records moved, each named (ShiftedValues::warnings)
    std::vector<EditRun> runs;           // in the order of the text; none when any record failed

    // Visits every edit in the order of the text.
    template <typename Visit>
    void ForEachEdit(Visit&& visit) const {
        for (const EditRun& run : runs) run.ForEachEdit(visit);
    }
    // Hands the adjusted text to `put` piece by piece: the bytes between the values and
    // the new values, in order. A catalog of many MiB need not be put together first.
    template <typename Put>
    void ForEachPiece(std::string_view text, Put&& put) const {
        std::size_t copied = 0;
        ForEachEdit([&](const ValueEdit& edit) {
            put(text.substr(copied, edit.offset - copied));
            put(edit.replacement);
            copied = edit.offset + edit.length;
        });
        put(text.substr(copied));
    }
    // The same for a message read piece by piece: the bytes between the values are copied
    // out of it a block at a time. A piece of the message lasts until `blockDone` is
    // called, before the block is read over or freed; the new values as long as the shift.
    void ForEachPiece(const MessagePieces& pieces, const std::function<void(std::string_view)>& put,
                      const std::function<void()>& blockDone) const;
    // The adjusted text in one piece.
    std::string Adjusted(std::string_view text) const;
};

// "record 3 (line 40, OBJECT_NAME ISS (ZARYA), NORAD_CAT_ID 25544)", for the record
// that starts on `line`.
std::string NameRecord(const OmmRecord& record, std::size_t number, std::size_t line);

// Reads the message and moves every record as it is read; throws OmmFormatError when
// the text is not well formed or holds no record. A record without EPOCH or
// RA_OF_ASC_NODE, or with a value that cannot be moved, is named in `problems` and
// nothing is adjusted. With `summarize`, `records` holds a summary of every record
// moved. A message in JSON is read in up to `parts` parts at once (see ReadJsonRecords);
// one in another form must be in memory whole.
DocumentShift ShiftDocument(OmmForm form, const MessagePieces& pieces, const ShiftPlan& plan, bool summarize,
                            std::size_t parts);
// The same for a text in memory, read in one part.
DocumentShift ShiftDocument(OmmForm form, MessageText text, const ShiftPlan& plan, bool summarize = false);

}  // namespace velmora::omm
