#include "omm/document_shift.h"

#include <algorithm>
#include <array>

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

// Moves the records as the reader hands them over, and keeps what the output needs.
class DocumentShifter {
public:
    DocumentShifter(std::string_view text, const ShiftPlan& plan, bool summarize)
        : m_text(text), m_plan(plan), m_summarize(summarize) {
        // Room for a typical catalog (about 500 bytes and two edits of some ten new bytes
        // a record): memory reserved and never written costs nothing.
        m_shift.edits.reserve(text.size() / 128);
        m_shift.replacements.reserve(text.size() / 16);
    }

    void Add(const OmmRecord& record) {
        ++m_number;
        std::string problem;
        std::optional<ShiftedValues> shifted = ShiftOne(m_text, record, m_plan, problem);
        if (!shifted) {
            m_shift.problems.push_back(NameRecord(record, m_number, LineOf(record.start)) + ": " + problem);
            m_shift.edits.clear();
            m_shift.records.clear();
            return;
        }
        if (!m_shift.problems.empty()) return;  // nothing will be written
        std::array<std::pair<ValueSpan, std::string_view>, 4> values{};
        std::size_t count = 0;
        values[count++] = {*record.epoch, shifted->epoch};
        values[count++] = {*record.raan, shifted->raan};
        if (record.tleLine1) {
            values[count++] = {*record.tleLine1, shifted->tleLine1};
            values[count++] = {*record.tleLine2, shifted->tleLine2};
        }
        // Within a record the fields may come in any order; the records follow one another.
        for (std::size_t i = 1; i < count; ++i) {
            for (std::size_t j = i; j > 0 && values[j - 1].first.offset > values[j].first.offset; --j) {
                std::swap(values[j - 1], values[j]);
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const auto& [span, replacement] = values[i];
            AddEdit(span, replacement);
        }
        if (m_summarize) {
            m_shift.records.push_back(RecordSummary{m_number, record.objectName, record.noradCatId,
                                                    record.epoch->In(m_text), record.raan->In(m_text),
                                                    std::move(*shifted)});
        }
    }

    DocumentShift Finish() {
        // No two values share bytes, and the readers give records in the order of the
        // text; checking costs far less than sorting what is already sorted.
        const auto before = [](const ValueEdit& a, const ValueEdit& b) { return a.offset < b.offset; };
        if (!std::is_sorted(m_shift.edits.begin(), m_shift.edits.end(), before)) {
            std::sort(m_shift.edits.begin(), m_shift.edits.end(), before);
        }
        return std::move(m_shift);
    }

private:
    // Keeps only the bytes that change: an EPOCH moved by an hour keeps its date, its
    // seconds and its fraction. A catalog's edits then take far less memory.
    void AddEdit(ValueSpan span, std::string_view replacement) {
        std::string_view original = span.In(m_text);
        std::size_t same = 0;
        while (same < original.size() && same < replacement.size() && original[same] == replacement[same]) ++same;
        original.remove_prefix(same);
        replacement.remove_prefix(same);
        std::size_t sameEnd = 0;
        while (sameEnd < original.size() && sameEnd < replacement.size() &&
               original[original.size() - 1 - sameEnd] == replacement[replacement.size() - 1 - sameEnd]) {
            ++sameEnd;
        }
        original.remove_suffix(sameEnd);
        replacement.remove_suffix(sameEnd);
        if (original.empty() && replacement.empty()) return;
        m_shift.edits.push_back(ValueEdit{static_cast<std::uint32_t>(span.offset + same),
                                          static_cast<std::uint32_t>(original.size()),
                                          static_cast<std::uint32_t>(m_shift.replacements.size()),
                                          static_cast<std::uint32_t>(replacement.size())});
        m_shift.replacements += replacement;
    }

    // The line of an offset. Records come in the order of the text, so lines are counted
    // on from the last one named: a catalog of bad records is read once, not once per record.
    std::size_t LineOf(std::size_t offset) {
        offset = std::min(offset, m_text.size());
        if (offset < m_countedTo) {
            m_countedTo = 0;
            m_line = 1;
        }
        m_line += static_cast<std::size_t>(std::count(m_text.begin() + static_cast<std::ptrdiff_t>(m_countedTo),
                                                      m_text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
        m_countedTo = offset;
        return m_line;
    }

    std::string_view m_text;
    const ShiftPlan& m_plan;
    bool m_summarize;
    DocumentShift m_shift;
    std::size_t m_number = 0;
    std::size_t m_countedTo = 0;
    std::size_t m_line = 1;
};

}  // namespace

std::string NameRecord(const OmmRecord& record, std::size_t number, std::size_t line) {
    std::string name = "record " + std::to_string(number) + " (line " + std::to_string(line);
    if (!record.objectName.empty()) name += std::string(", ") + kObjectNameName + " " + record.objectName;
    if (!record.noradCatId.empty()) name += std::string(", ") + kNoradCatIdName + " " + record.noradCatId;
    return name + ")";
}

DocumentShift ShiftDocument(OmmForm form, MessageText text, const ShiftPlan& plan, bool summarize) {
    if (text.text.size() > kMaxShiftedTextBytes) {
        throw OmmFormatError("larger than " + std::to_string(kMaxShiftedTextBytes) + " bytes");
    }
    DocumentShifter shifter(text.text, plan, summarize);
    ReadOmmRecords(form, text, [&shifter](const OmmRecord& record) { shifter.Add(record); });
    return shifter.Finish();
}

std::string DocumentShift::Adjusted(std::string_view text) const {
    std::size_t size = text.size();
    for (const ValueEdit& edit : edits) size = size - edit.length + edit.replacementLength;
    std::string adjusted;
    adjusted.reserve(size);
    ForEachPiece(text, [&adjusted](std::string_view piece) { adjusted.append(piece); });
    return adjusted;
}

}  // namespace velmora::omm
