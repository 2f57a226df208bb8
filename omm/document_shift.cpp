#include "omm/document_shift.h"

#include <algorithm>

namespace velmora::omm {
namespace {

// Reads the record's values and moves them; the problem as a message otherwise.
std::optional<ShiftedValues> ShiftOne(std::string_view text, const OmmRecord& record, const ShiftPlan& plan,
                                      std::string& problem) {
    if (!record.problem.empty()) {
        problem = record.problem;
    } else if (!record.epoch || !record.raan) {
        problem = std::string("has no ") + (record.epoch ? kRaanName : kEpochName);
    } else {
        RecordValues values{record.epoch->In(text), record.raan->In(text), std::nullopt, std::nullopt};
        if (record.tleLine1) values.tleLine1 = record.tleLine1->In(text);
        if (record.tleLine2) values.tleLine2 = record.tleLine2->In(text);
        try {
            return ShiftRecord(values, plan);
        } catch (const RecordError& error) {
            problem = error.what();
        }
    }
    return std::nullopt;
}

}  // namespace

std::string NameRecord(const OmmRecord& record, std::size_t number, std::size_t line) {
    std::string name = "record " + std::to_string(number) + " (line " + std::to_string(line);
    if (!record.objectName.empty()) name += std::string(", ") + kObjectNameName + " " + record.objectName;
    if (!record.noradCatId.empty()) name += std::string(", ") + kNoradCatIdName + " " + record.noradCatId;
    return name + ")";
}

DocumentShift ShiftDocument(std::string_view text, const OmmRecords& records, const ShiftPlan& plan) {
    DocumentShift result;
    result.records.reserve(records.size());
    // The records come in the order of the text, so their lines are counted on from the
    // last one named: a catalog of bad records is read once, not once per record.
    std::size_t countedTo = 0;
    std::size_t line = 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const OmmRecord& record = records[i];
        std::string problem;
        std::optional<ShiftedValues> shifted = ShiftOne(text, record, plan, problem);
        if (!shifted) {
            const std::size_t start = std::min(record.start, text.size());
            if (start < countedTo) {
                countedTo = 0;
                line = 1;
            }
            line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(countedTo),
                                                        text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
            countedTo = start;
            result.problems.push_back(NameRecord(record, i + 1, line) + ": " + problem);
            continue;
        }
        result.records.push_back(RecordSummary{i + 1, record.objectName, record.noradCatId, record.epoch->In(text),
                                               record.raan->In(text), std::move(*shifted)});
    }
    if (!result.problems.empty()) return result;

    // The summaries are complete, so the texts they hold no longer move in memory.
    result.edits.reserve(records.size() * 2);
    for (const RecordSummary& summary : result.records) {
        const OmmRecord& record = records[summary.number - 1];
        result.edits.push_back(ValueEdit{*record.epoch, summary.shifted.epoch});
        result.edits.push_back(ValueEdit{*record.raan, summary.shifted.raan});
        if (record.tleLine1) {
            result.edits.push_back(ValueEdit{*record.tleLine1, summary.shifted.tleLine1});
            result.edits.push_back(ValueEdit{*record.tleLine2, summary.shifted.tleLine2});
        }
    }
    // Within a record the fields may come in any order; the records follow one another.
    // No two values share an offset. Most catalogs write the fields in one order, and
    // checking costs far less than sorting what is already sorted.
    const auto before = [](const ValueEdit& a, const ValueEdit& b) { return a.span.offset < b.span.offset; };
    if (!std::is_sorted(result.edits.begin(), result.edits.end(), before)) {
        std::sort(result.edits.begin(), result.edits.end(), before);
    }
    return result;
}

std::string DocumentShift::Adjusted(std::string_view text) const {
    std::size_t size = text.size();
    for (const ValueEdit& edit : edits) size = size - edit.span.length + edit.replacement.size();
    std::string adjusted;
    adjusted.reserve(size);
    ForEachPiece(text, [&adjusted](std::string_view piece) { adjusted.append(piece); });
    return adjusted;
}

}  // namespace velmora::omm
