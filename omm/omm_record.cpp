#include "omm/omm_record.h"

#include <algorithm>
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

std::optional<ValueSpan>* FittedField(OmmRecord& record, std::string_view name) {
    if (name == kInclinationName) return &record.inclination;
    if (name == kEccentricityName) return &record.eccentricity;
    if (name == kArgPerigeeName) return &record.argPerigee;
    if (name == kMeanAnomalyName) return &record.meanAnomaly;
    if (name == kMeanMotionName) return &record.meanMotion;
    return nullptr;
}

std::optional<std::string>* DragTerm(OmmRecord& record, std::string_view name) {
    if (name == kBstarName) return &record.bstar;
    if (name == kMeanMotionDotName) return &record.meanMotionDot;
    if (name == kMeanMotionDdotName) return &record.meanMotionDdot;
    return nullptr;
}

// A field edited in place: found once, and written as its value.
void TakeSpan(std::optional<ValueSpan>& field, std::string& problem, std::string_view name, ValueSpan span,
              std::string_view bytes, std::string_view value) {
    if (!problem.empty()) return;
    if (field) {
        problem = std::string(name) + " appears twice";
    } else if (bytes != value) {
        problem = std::string(name) + " is written with escapes or character references; write it out plainly";
    } else {
        field = span;
    }
}

}  // namespace

bool IsRefitNumber(std::string_view name) {
    for (const char* refitName : {kInclinationName, kEccentricityName, kArgPerigeeName, kMeanAnomalyName,
                                  kMeanMotionName, kBstarName, kMeanMotionDotName, kMeanMotionDdotName}) {
        if (name == refitName) return true;
    }
    return false;
}

void TakeField(OmmRecord& record, std::string_view name, ValueSpan span, std::string_view bytes,
               std::string_view value) {
    if (name == kObjectNameName) {
        record.objectName = value;
    } else if (name == kNoradCatIdName) {
        record.noradCatId = value;
    } else if (std::optional<ValueSpan>* converted = ConvertedField(record, name)) {
        TakeSpan(*converted, record.problem, name, span, bytes, value);
    } else if (std::optional<ValueSpan>* fitted = FittedField(record, name)) {
        TakeSpan(*fitted, record.refitProblem, name, span, bytes, value);
    } else if (std::optional<std::string>* term = DragTerm(record, name)) {
        if (!record.refitProblem.empty()) return;
        if (*term) {
            record.refitProblem = std::string(name) + " appears twice";
        } else {
            *term = std::string(value);
        }
    }
}

void TakeNonValue(OmmRecord& record, std::string_view name) {
    const std::string why = std::string(name) + " is neither a text nor a number";
    if (ConvertedField(record, name)) {
        if (record.problem.empty()) record.problem = why;
    } else if (IsRefitNumber(name)) {
        if (record.refitProblem.empty()) record.refitProblem = why;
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
    for (const OmmRecord& record : records) counted(record);
    if (count == 0) throw OmmFormatError("no mean-elements record found");
}

OmmRecords ReadOmmRecords(OmmForm form, const std::string& text) {
    OmmRecords records;
    ReadOmmRecords(form, text, [&records](const OmmRecord& record) { records.push_back(record); });
    return records;
}

}  // namespace velmora::omm
