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

struct DocumentShift {
    std::string adjusted;               // the whole text, moved; empty when any record failed
    std::vector<RecordSummary> records;
    std::vector<std::string> problems;  // one message per record that cannot be moved
};

// "record 3 (line 40, OBJECT_NAME ISS (ZARYA), NORAD_CAT_ID 25544)"
std::string NameRecord(std::string_view text, const OmmRecord& record, std::size_t number);

// Moves every record; a record without EPOCH or RA_OF_ASC_NODE, or with a value that
// cannot be moved, is named in `problems` and nothing is adjusted.
DocumentShift ShiftDocument(std::string_view text, const std::vector<OmmRecord>& records, const ShiftPlan& plan);

}  // namespace velmora::omm
