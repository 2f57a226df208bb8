#include "omm/document_shift.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>

#include "core/quoting.h"
#include "omm/json_records.h"

namespace velmora::omm {
namespace {

// Reads the record's values and moves them; the problem as a message otherwise.
std::optional<ShiftedValues> ShiftOne(const OmmRecord& record, const ShiftPlan& plan, std::string& problem) {
    if (!record.problem.empty()) {
        problem = record.problem;
    } else if (!record.epoch || !record.raan) {
        problem = std::string("has no ") + (record.epoch ? kRaanName : kEpochName);
    } else {
        RecordValues values{record.ValueOf(*record.epoch), record.ValueOf(*record.raan), std::nullopt, std::nullopt};
        if (record.tleLine1) values.tleLine1 = record.ValueOf(*record.tleLine1);
        if (record.tleLine2) values.tleLine2 = record.ValueOf(*record.tleLine2);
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
    OmmRecord record;  // without its values
    std::size_t number;
    std::string message;
};

OmmRecord NamesOf(const OmmRecord& record) {
    OmmRecord named;
    named.start = record.start;
    named.objectName = record.objectName;
    named.noradCatId = record.noradCatId;
    return named;
}

// Moves the records as the reader hands them over, and keeps what the output needs.
// Parts of a message read at once each have one, written by their own thread: a cache
// line of its own keeps one thread's writes from stalling the other's.
class alignas(kCacheLineBytes) DocumentShifter {
public:
    // For `bytes` of the text.
    DocumentShifter(std::size_t bytes, const ShiftPlan& plan, bool summarize) : m_plan(plan), m_summarize(summarize) {
        // Room for a typical catalog (about 500 bytes and two edits of some ten bytes a
        // record): memory reserved and never written costs nothing.
        m_run.Reserve(bytes / 16);
    }

    void Add(const OmmRecord& record) {
        ++m_number;
        std::string problem;
        std::optional<ShiftedValues> shifted = ShiftOne(record, m_plan, problem);
        if (!shifted) {
            m_problems.push_back(RecordProblem{NamesOf(record), m_number, std::move(problem)});
            m_run = EditRun{};
            m_records.clear();
            return;
        }
        for (const std::string& warning : shifted->warnings) {
            m_warnings.push_back(RecordProblem{NamesOf(record), m_number, warning});
        }
        if (!m_problems.empty()) return;  // nothing will be written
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
            AddEdit(span, record.ValueOf(span), replacement);
        }
        if (m_summarize) {
            m_records.push_back(RecordSummary{m_number, record.objectName, record.noradCatId,
                                              std::string(record.ValueOf(*record.epoch)),
                                              std::string(record.ValueOf(*record.raan)),
                                              std::move(*shifted)});
        }
    }

    std::size_t RecordCount() const { return m_number; }

    // Puts the shifts of parts read one after another together, numbering the records
    // on, and names the records that cannot be moved.
    static DocumentShift Merge(std::vector<DocumentShifter>& parts, const MessagePieces& pieces) {
        DocumentShift merged;
        std::vector<RecordProblem> problems;
        std::vector<RecordProblem> warnings;
        std::size_t numbered = 0;
        for (DocumentShifter& part : parts) {
            for (RecordProblem& problem : part.m_problems) {
                problem.number += numbered;
                problems.push_back(std::move(problem));
            }
            for (RecordProblem& warning : part.m_warnings) {
                warning.number += numbered;
                warnings.push_back(std::move(warning));
            }
            for (RecordSummary& summary : part.m_records) {
                summary.number += numbered;
                merged.records.push_back(std::move(summary));
            }
            merged.runs.push_back(std::move(part.m_run));
            numbered += part.m_number;
        }
        if (!problems.empty()) {
            merged.runs.clear();
            merged.records.clear();
        }
        LineCounter lines(pieces);
        for (const RecordProblem& problem : problems) {
            merged.problems.push_back(NameRecord(problem.record, problem.number, lines.LineOf(problem.record.start)) +
                                      ": " + problem.message);
        }
        LineCounter warningLines(pieces);
        for (const RecordProblem& warning : warnings) {
            merged.warnings.push_back(NameRecord(warning.record, warning.number,
                                                 warningLines.LineOf(warning.record.start)) +
                                      ": " + warning.message);
        }
        return merged;
    }

private:
    // Keeps only the bytes that change: an EPOCH moved by an hour keeps its date, its
    // seconds and its fraction. A catalog's edits then take far less memory.
    void AddEdit(ValueSpan span, std::string_view original, std::string_view replacement) {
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
        m_run.Add(span.offset + same, original.size(), replacement);
    }

    const ShiftPlan& m_plan;
    bool m_summarize;
    EditRun m_run;
    std::vector<RecordSummary> m_records;
    std::vector<RecordProblem> m_problems;
    std::vector<RecordProblem> m_warnings;
    std::size_t m_number = 0;
};

}  // namespace

void EditRun::Add(std::size_t offset, std::size_t length, std::string_view replacement) {
    // The readers hand records over in the order of the text, and a record's values are
    // put in order before they are added.
    if (offset < m_end) throw std::logic_error("an edit before the end of the one before");
    Pack(offset - m_end);
    Pack(length);
    Pack(replacement.size());
    m_packed += replacement;
    m_end = offset + length;
}

void EditRun::Pack(std::size_t value) {
    while (value >= 0x80) {
        m_packed += static_cast<char>(0x80 | (value & 0x7F));
        value >>= 7;
    }
    m_packed += static_cast<char>(value);
}

std::string NameRecord(const OmmRecord& record, std::size_t number, std::size_t line) {
    std::string name = "record " + std::to_string(number) + " (line " + std::to_string(line);
    if (!record.objectName.empty()) name += std::string(", ") + kObjectNameName + " " + InputExcerpt(record.objectName);
    if (!record.noradCatId.empty()) name += std::string(", ") + kNoradCatIdName + " " + InputExcerpt(record.noradCatId);
    return name + ")";
}

DocumentShift ShiftDocument(OmmForm form, const MessagePieces& pieces, const ShiftPlan& plan, bool summarize,
                            std::size_t parts) {
    std::vector<DocumentShifter> shifters;
    if (form != OmmForm::Json) {
        const std::optional<MessageText> whole = pieces.Whole();
        if (!whole) throw std::invalid_argument("only a message in JSON is read piece by piece");
        shifters.emplace_back(pieces.Size(), plan, summarize);
        ReadOmmRecords(form, *whole, [&shifters](const OmmRecord& record) { shifters[0].Add(record); });
        return DocumentShifter::Merge(shifters, pieces);
    }
    shifters.reserve(std::max<std::size_t>(parts, 1));
    const std::size_t counted = ReadJsonRecords(pieces, parts, [&](std::size_t) {
        DocumentShifter& shifter = shifters.emplace_back(pieces.Size() / std::max<std::size_t>(parts, 1), plan, summarize);
        return RecordSink([&shifter](const OmmRecord& record) { shifter.Add(record); });
    });
    while (shifters.size() > counted) shifters.pop_back();
    std::size_t records = 0;
    for (const DocumentShifter& shifter : shifters) records += shifter.RecordCount();
    if (records == 0) throw OmmFormatError("no mean-elements record found");
    return DocumentShifter::Merge(shifters, pieces);
}

DocumentShift ShiftDocument(OmmForm form, MessageText text, const ShiftPlan& plan, bool summarize) {
    return ShiftDocument(form, TextPieces(text), plan, summarize, 1);
}

std::string DocumentShift::Adjusted(std::string_view text) const {
    std::size_t size = text.size();
    ForEachEdit([&size](const ValueEdit& edit) { size = size - edit.length + edit.replacement.size(); });
    std::string adjusted;
    adjusted.reserve(size);
    ForEachPiece(text, [&adjusted](std::string_view piece) { adjusted.append(piece); });
    return adjusted;
}

void DocumentShift::ForEachPiece(const MessagePieces& pieces, const std::function<void(std::string_view)>& put,
                                 const std::function<void()>& blockDone) const {
    // The text is read a block at a time; the bytes between two values are mostly in the
    // block already read.
    constexpr std::size_t kBlockBytes = 64 * 1024;
    std::vector<char> block(std::min(kBlockBytes, pieces.Size()));
    std::size_t blockStart = 0;
    std::size_t blockEnd = 0;
    const auto copy = [&](std::size_t from, std::size_t to) {
        while (from < to) {
            if (from < blockStart || from >= blockEnd) {
                if (blockEnd > 0) blockDone();
                blockStart = from;
                blockEnd = from + std::min(block.size(), pieces.Size() - from);
                pieces.CopyAt(blockStart, block.data(), blockEnd - blockStart);
            }
            const std::size_t end = std::min(to, blockEnd);
            put(std::string_view(block.data() + (from - blockStart), end - from));
            from = end;
        }
    };
    std::size_t copied = 0;
    ForEachEdit([&](const ValueEdit& edit) {
        copy(copied, edit.offset);
        put(edit.replacement);
        copied = edit.offset + edit.length;
    });
    copy(copied, pieces.Size());
    blockDone();
}

}  // namespace velmora::omm
