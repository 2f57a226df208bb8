#include "omm/document_shift.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/quoting.h"

namespace velmora::omm {
namespace {

// Reads the record's values and moves them; the problem as a message otherwise.
std::optional<ShiftedValues> ShiftOne(std::string_view text, const OmmRecord& record, const ShiftPlan& plan,
                                      std::string& problem) {
    const auto in = [text](const std::optional<ValueSpan>& span) {
        return span ? std::optional<std::string_view>(span->In(text)) : std::nullopt;
    };
    if (!record.problem.empty()) {
        problem = record.problem;
    } else if (plan.refit && !record.refitProblem.empty()) {
        problem = record.refitProblem;
    } else if (!record.epoch || !record.raan) {
        problem = std::string("has no ") + (record.epoch ? kRaanName : kEpochName);
    } else {
        const RecordValues values{record.epoch->In(text),    record.raan->In(text),   in(record.tleLine1),
                                  in(record.tleLine2),       in(record.inclination),  in(record.eccentricity),
                                  in(record.argPerigee),     in(record.meanAnomaly),  in(record.meanMotion),
                                  in(record.bstar),          in(record.meanMotionDot),   in(record.meanMotionDdot)};
        try {
            return ShiftRecord(values, plan);
        } catch (const RecordError& error) {
            problem = error.what();
        }
    }
    return std::nullopt;
}

// A record that cannot be moved, or a warning about one, named once the lines of the
// text are counted.
struct RecordProblem {
    OmmRecord record;
    std::size_t number;
    std::string message;
    bool aboutOutput = false;  // a refit's: unsaid when nothing is written
};

// A new value as long as the old is written into the text itself; any other becomes an
// edit. A catalog is edited in place rather than copied: where touching fresh memory is
// slow, a copy of a large one put the run beyond its guard rail (docs/DEVELOPING.md).
void Replace(std::string& text, const ValueSpan& span, const std::string& value, std::vector<ValueEdit>& edits) {
    if (value.size() == span.length) {
        value.copy(text.data() + span.offset, span.length);
    } else {
        edits.push_back(ValueEdit{span.offset, span.length, value});
    }
}

// The values of one record moved, in the order of the text (within a record the fields
// may come in any order), so that the edits stay in that order.
void ReplaceValues(std::string& text, const OmmRecord& record, const ShiftedValues& shifted,
                   std::vector<ValueEdit>& edits) {
    std::array<std::pair<ValueSpan, const std::string*>, 10> values{};
    std::size_t count = 0;
    values[count++] = {*record.epoch, &shifted.epoch};
    values[count++] = {*record.raan, &shifted.raan};
    if (record.tleLine1) {
        values[count++] = {*record.tleLine1, &shifted.tleLine1};
        values[count++] = {*record.tleLine2, &shifted.tleLine2};
    }
    if (shifted.fitted) {  // a refitted record has every one of these
        values[count++] = {*record.inclination, &shifted.fitted->inclination};
        values[count++] = {*record.eccentricity, &shifted.fitted->eccentricity};
        values[count++] = {*record.argPerigee, &shifted.fitted->argPerigee};
        values[count++] = {*record.meanAnomaly, &shifted.fitted->meanAnomaly};
        values[count++] = {*record.meanMotion, &shifted.fitted->meanMotion};
        if (shifted.fitted->bstar) values[count++] = {*record.bstar, &*shifted.fitted->bstar};
    }
    for (std::size_t i = 1; i < count; ++i) {  // an insertion sort of at most ten
        for (std::size_t j = i; j > 0 && values[j].first.offset < values[j - 1].first.offset; --j) {
            std::swap(values[j], values[j - 1]);
        }
    }
    for (std::size_t i = 0; i < count; ++i) Replace(text, values[i].first, *values[i].second, edits);
}

}  // namespace

std::string NameRecord(const OmmRecord& record, std::size_t number, std::size_t line) {
    std::string name = "record " + std::to_string(number) + " (line " + std::to_string(line);
    if (!record.objectName.empty()) name += std::string(", ") + kObjectNameName + " " + InputExcerpt(record.objectName);
    if (!record.noradCatId.empty()) name += std::string(", ") + kNoradCatIdName + " " + InputExcerpt(record.noradCatId);
    return name + ")";
}

DocumentShift ShiftDocument(OmmFormat format, std::string& text, const ShiftPlan& plan, bool summarize) {
    DocumentShift shift;
    std::vector<RecordProblem> problems;
    std::vector<RecordProblem> warnings;
    std::size_t number = 0;
    ReadOmmRecords(format, text, [&](const OmmRecord& record) {
        ++number;
        std::string problem;
        std::optional<ShiftedValues> shifted = ShiftOne(text, record, plan, problem);
        if (!shifted) {
            problems.push_back(RecordProblem{record, number, std::move(problem)});
            return;
        }
        for (const std::string& warning : shifted->warnings) warnings.push_back(RecordProblem{record, number, warning});
        if (shifted->refit && !shifted->refit->warning.empty()) {
            warnings.push_back(RecordProblem{record, number, shifted->refit->warning, true});
        }
        if (!problems.empty()) return;  // nothing will be written
        if (summarize) {
            shift.records.push_back(RecordSummary{number, record.objectName, record.noradCatId,
                                                  std::string(record.epoch->In(text)),
                                                  std::string(record.raan->In(text)), *shifted});
        }
        ReplaceValues(text, record, *shifted, shift.edits);
    });
    // Problems and warnings come in the order of the text: its lines are counted once for each.
    const auto name = [&text](const std::vector<RecordProblem>& list, std::vector<std::string>& named) {
        std::size_t line = 1;
        std::size_t counted = 0;
        for (const RecordProblem& problem : list) {
            const std::size_t start = std::min(problem.record.start, text.size());
            if (start < counted) {  // a reader that hands records on out of order
                line = 1;
                counted = 0;
            }
            line += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                                        text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
            counted = start;
            named.push_back(NameRecord(problem.record, problem.number, line) + ": " + problem.message);
        }
    };
    if (!problems.empty()) std::erase_if(warnings, [](const RecordProblem& w) { return w.aboutOutput; });
    name(warnings, shift.warnings);
    if (problems.empty()) return shift;
    shift.edits.clear();
    shift.records.clear();
    name(problems, shift.problems);
    return shift;
}

std::string DocumentShift::Adjusted(std::string_view text) const {
    std::string adjusted;
    ForEachFragment(text, [&adjusted](std::string_view fragment) { adjusted.append(fragment); });
    return adjusted;
}

}  // namespace velmora::omm
