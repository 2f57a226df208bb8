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
    std::string_view originalEpoch;
    std::string_view originalRaan;
    ShiftedValues shifted;
};

// One value to replace: its bytes in the text, and its new text in its run's
// replacements. Kept small: a catalog has one for every value moved.
struct ValueEdit {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t replacementOffset = 0;
    std::uint32_t replacementLength = 0;
};

// The edits of the records read one after another, as one part of the text was read.
struct EditRun {
    std::vector<ValueEdit> edits;  // in the order of the text
    std::string replacements;      // the new texts of the edits, one after another
};

struct DocumentShift {
    std::vector<RecordSummary> records;  // only when asked for
    std::vector<std::string> problems;   // one message per record that cannot be moved
    std::vector<EditRun> runs;           // in the order of the text; none when any record failed

    // Hands the adjusted text to `put` piece by piece: the bytes between the values and
    // the new values, in order. A catalog of many MiB need not be put together first.
    template <typename Put>
    void ForEachPiece(std::string_view text, Put&& put) const {
        std::size_t copied = 0;
        for (const EditRun& run : runs) {
            const std::string_view values(run.replacements);
            for (const ValueEdit& edit : run.edits) {
                put(text.substr(copied, edit.offset - copied));
                put(values.substr(edit.replacementOffset, edit.replacementLength));
                copied = std::size_t{edit.offset} + edit.length;
            }
        }
        put(text.substr(copied));
    }
    // The same for a message read piece by piece: the bytes between the values are copied
    // out of it a block at a time, so each piece lasts only until `put` returns.
    void ForEachPiece(const MessagePieces& pieces, const std::function<void(std::string_view)>& put) const;
    // The adjusted text in one piece.
    std::string Adjusted(std::string_view text) const;
};

// "record 3 (line 40, OBJECT_NAME ISS (ZARYA), NORAD_CAT_ID 25544)", for the record
// that starts on `line`.
std::string NameRecord(const OmmRecord& record, std::size_t number, std::size_t line);

// The largest text a shift can edit: its offsets are kept in 32 bits.
constexpr std::size_t kMaxShiftedTextBytes = UINT32_MAX;

// Reads the message and moves every record as it is read; throws OmmFormatError when
// the text is not well formed or holds no record, and when it is larger than
// kMaxShiftedTextBytes. A record without EPOCH or RA_OF_ASC_NODE, or with a value that
// cannot be moved, is named in `problems` and nothing is adjusted. With `summarize`,
// `records` holds a summary of every record moved, whose original values lie in the text.
// A message in JSON is read in up to `parts` parts at once (see ReadJsonRecords); one in
// another form must be in memory whole.
DocumentShift ShiftDocument(OmmForm form, const MessagePieces& pieces, const ShiftPlan& plan, bool summarize,
                            std::size_t parts);
// The same for a text in memory, read in one part.
DocumentShift ShiftDocument(OmmForm form, MessageText text, const ShiftPlan& plan, bool summarize = false);

}  // namespace velmora::omm
