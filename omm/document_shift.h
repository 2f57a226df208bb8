#pragma once
// Moving every record of a mean-elements message, each value edited in place: every
// byte of the text outside the edited values stays as it was.

#include <cstdint>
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

// A value whose new bytes are not as many as the old: where its bytes lie in the text,
// how many there are, and its new bytes.
struct ValueEdit {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string replacement;
};

struct DocumentShift {
    std::vector<RecordSummary> records;  // only when asked for
    std::vector<std::string> problems;   // one message per record that cannot be moved
    std::vector<std::string> warnings;   // about records moved, each named (ShiftedValues::warnings)
    std::vector<ValueEdit> edits;        // in the order of the text; none when any record failed

    // Hands the adjusted text to `put` in fragments: the bytes between the values and the
    // new values, in order.
    template <typename Put>
    void ForEachFragment(std::string_view text, Put&& put) const {
        std::size_t copied = 0;
        for (const ValueEdit& edit : edits) {
            put(text.substr(copied, edit.offset - copied));
            put(std::string_view(edit.replacement));
            copied = edit.offset + edit.length;
        }
        put(text.substr(copied));
    }
    // The adjusted text whole.
    std::string Adjusted(std::string_view text) const;
};

// "record 3 (line 40, OBJECT_NAME ISS (ZARYA), NORAD_CAT_ID 25544)", for the record
// that starts on `line`.
std::string NameRecord(const OmmRecord& record, std::size_t number, std::size_t line);

// Reads the message and moves every record as it is read; throws OmmFormatError when
// the text is not well formed or holds no record. A new value as long as the old is
// written into `text` at once, the others are kept in `edits`: the adjusted text is
// `text` with its edits (ForEachFragment). A record without EPOCH or RA_OF_ASC_NODE, or
// with a value that cannot be moved, is named in `problems`, and then `text` is part
// moved and not to be written. With `summarize`, `records` holds a summary of every
// record moved.
DocumentShift ShiftDocument(OmmForm form, std::string& text, const ShiftPlan& plan, bool summarize = false);

}  // namespace velmora::omm
