#pragma once
// Moving every record of a mean-elements message, each value edited in place: every
// byte of the text outside the edited values stays as it was.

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

// One value to replace: its bytes in the text and its new text.
struct ValueEdit {
    ValueSpan span;
    std::string_view replacement;  // points into the summaries of the shift
};

struct DocumentShift {
    std::vector<RecordSummary> records;
    std::vector<std::string> problems;  // one message per record that cannot be moved
    std::vector<ValueEdit> edits;       // in the order of the text; empty when any record failed

    DocumentShift() = default;
    DocumentShift(DocumentShift&&) = default;  // the records stay where they are
    DocumentShift& operator=(DocumentShift&&) = default;
    DocumentShift(const DocumentShift&) = delete;  // the edits would point into the original
    DocumentShift& operator=(const DocumentShift&) = delete;

    // Hands the adjusted text to `put` piece by piece: the bytes between the values and
    // the new values, in order. A catalog of many MiB need not be put together first.
    template <typename Put>
    void ForEachPiece(std::string_view text, Put&& put) const {
        std::size_t copied = 0;
        for (const ValueEdit& edit : edits) {
            put(text.substr(copied, edit.span.offset - copied));
            put(edit.replacement);
            copied = edit.span.offset + edit.span.length;
        }
        put(text.substr(copied));
    }
    // The adjusted text in one piece.
    std::string Adjusted(std::string_view text) const;
};

// "record 3 (line 40, OBJECT_NAME ISS (ZARYA), NORAD_CAT_ID 25544)", for the record
// that starts on `line`.
std::string NameRecord(const OmmRecord& record, std::size_t number, std::size_t line);

// Moves every record; a record without EPOCH or RA_OF_ASC_NODE, or with a value that
// cannot be moved, is named in `problems` and nothing is adjusted.
DocumentShift ShiftDocument(std::string_view text, const OmmRecords& records, const ShiftPlan& plan);

}  // namespace velmora::omm
