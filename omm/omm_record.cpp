/*
 * Maps field names to the places in an OmmRecord where their values are noted, and sends a text to
 * the reader of its form. A reader turns a name into an OmmField once, then reports what it found
 * through TakeField or TakeNonValue. Both look up the field's place, so one table row and one
 * PlaceOf case decide how a field is stored and which of the record's two problem texts a fault
 * fills. ReadOmmRecords passes the finished records to the sink and refuses a text that yields
 * none.
 */
#include "omm/omm_record.h"

#include <algorithm>
#include <vector>

#include "omm/csv_records.h"
#include "omm/json_records.h"
#include "omm/kvn_records.h"
#include "omm/xml_records.h"

namespace velmora::omm {

namespace {

// Searched by name in FieldNamed and by field in NameOf, so a name without a row is read as Other
// and its values are dropped.
constexpr struct {
    std::string_view name;
    OmmField field;
} kFields[] = {
    {kEpochName, OmmField::Epoch},
    {kRaanName, OmmField::Raan},
    {kTleLine1Name, OmmField::TleLine1},
    {kTleLine2Name, OmmField::TleLine2},
    {kObjectNameName, OmmField::ObjectName},
    {kNoradCatIdName, OmmField::NoradCatId},
    {kInclinationName, OmmField::Inclination},
    {kEccentricityName, OmmField::Eccentricity},
    {kArgPerigeeName, OmmField::ArgPerigee},
    {kMeanAnomalyName, OmmField::MeanAnomaly},
    {kMeanMotionName, OmmField::MeanMotion},
    {kBstarName, OmmField::Bstar},
    {kMeanMotionDotName, OmmField::MeanMotionDot},
    {kMeanMotionDdotName, OmmField::MeanMotionDdot},
};

std::string NameOf(OmmField field) {
    for (const auto& known : kFields) {
        if (known.field == field) return std::string(known.name);
    }
    // Reached only for Other, the one field without a row.
    return {};
}

// Where a record keeps the value of a field that the conversion or --refit reads (the
// converted values, and the other mean elements and drag terms), and which problem a
// fault in it becomes; no place for other fields.
struct FieldPlace {
    // Set together with `problem` or not at all: a null `value` means that neither pointer may be
    // applied to a record.
    std::optional<ValueSpan> OmmRecord::*value = nullptr;
    std::string OmmRecord::*problem = nullptr;
};

constexpr FieldPlace PlaceOf(OmmField field) {
    constexpr auto converted = &OmmRecord::problem;
    constexpr auto refit = &OmmRecord::refitProblem;
    switch (field) {
        case OmmField::Epoch: return {&OmmRecord::epoch, converted};
        case OmmField::Raan: return {&OmmRecord::raan, converted};
        case OmmField::TleLine1: return {&OmmRecord::tleLine1, converted};
        case OmmField::TleLine2: return {&OmmRecord::tleLine2, converted};
        case OmmField::Inclination: return {&OmmRecord::inclination, refit};
        case OmmField::Eccentricity: return {&OmmRecord::eccentricity, refit};
        case OmmField::ArgPerigee: return {&OmmRecord::argPerigee, refit};
        case OmmField::MeanAnomaly: return {&OmmRecord::meanAnomaly, refit};
        case OmmField::MeanMotion: return {&OmmRecord::meanMotion, refit};
        case OmmField::Bstar: return {&OmmRecord::bstar, refit};
        case OmmField::MeanMotionDot: return {&OmmRecord::meanMotionDot, refit};
        case OmmField::MeanMotionDdot: return {&OmmRecord::meanMotionDdot, refit};
        default: return {};
    }
}

// A field edited in place: found once, and written as its value.
void TakeSpan(std::optional<ValueSpan>& value, std::string& problem, OmmField field, ValueSpan span,
              std::string_view bytes, std::string_view parsed) {
    // The first fault stands. Fields of one group share the text, so after it no further span of
    // that group is stored either.
    if (!problem.empty()) return;
    if (value) {
        problem = NameOf(field) + " appears twice";
    } else if (bytes.data() != parsed.data() && bytes != parsed) {
        problem = NameOf(field) + " is written with escapes or character references; write it out plainly";
    } else {
        value = span;
    }
}

}  // namespace

OmmField FieldNamed(std::string_view name) {
    for (const auto& known : kFields) {
        if (name == known.name) return known.field;
    }
    return OmmField::Other;
}

// False for RA_OF_ASC_NODE, whose faults go to `problem`, and for fields without a place, whose
// pointer is null.
bool IsRefitNumber(OmmField field) { return PlaceOf(field).problem == &OmmRecord::refitProblem; }

void TakeField(OmmRecord& record, OmmField field, ValueSpan span, std::string_view bytes, std::string_view value) {
    if (field == OmmField::ObjectName) {
        // Only names the record in messages, so a repeat is no fault: the last one wins.
        record.objectName = value;
    } else if (field == OmmField::NoradCatId) {
        record.noradCatId = value;
    } else if (const FieldPlace place = PlaceOf(field); place.value) {
        TakeSpan(record.*place.value, record.*place.problem, field, span, bytes, value);
    }
}

void TakeNonValue(OmmRecord& record, OmmField field) {
    const FieldPlace place = PlaceOf(field);
    // The place is tested first, since a null member pointer must not be dereferenced.
    if (place.value && (record.*place.problem).empty()) {
        record.*place.problem = NameOf(field) + " is neither a text nor a number";
    }
}

std::size_t ByteOrderMarkLength(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

std::string DescribePosition(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::size_t lineStart = offset == 0 ? 0 : text.rfind('\n', offset - 1) + 1;  // npos + 1 is 0
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

void ReadOmmRecords(OmmForm form, const std::string& text, const RecordSink& sink) {
    std::size_t count = 0;
    const RecordSink counted = [&](const OmmRecord& record) {
        ++count;
        sink(record);
    };
    // JSON catalogs are the large ones: their records are handed on as they are read.
    OmmRecords records;
    switch (form) {
        case OmmForm::Json: ReadJsonRecords(text, counted); break;
        case OmmForm::Csv: records = ReadCsvRecords(text); break;
        case OmmForm::Xml: records = ReadXmlRecords(text); break;
        case OmmForm::Kvn: records = ReadKvnRecords(text); break;
    }
    // Empty for JSON, already counted above. The other forms are read whole first, so a fault in
    // them throws before the sink has received anything.
    for (const OmmRecord& record : records) counted(record);
    if (count == 0) throw OmmFormatError("no mean-elements record found");
}

}  // namespace velmora::omm
