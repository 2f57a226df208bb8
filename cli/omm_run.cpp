#include "cli/omm_run.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "cli/line_messages.h"
#include "cli/omm_report.h"
#include "files/file_errors.h"
#include "files/output_file.h"
#include "files/prefaulted_buffer.h"
#include "omm/document_shift.h"
#include "omm/form_detection.h"

namespace velmora::cli {
namespace {

// Far more than the first line of any message or element set; past it the input is
// taken as an element-set text.
constexpr std::size_t kDetectionBytes = 64 * 1024;
constexpr std::size_t kReadBlockBytes = 1 << 16;
constexpr char kMessageKind[] = "a mean-elements message";

std::optional<omm::OmmForm> FormNamed(const std::string& name) {
    for (omm::OmmForm form : {omm::OmmForm::Json, omm::OmmForm::Csv, omm::OmmForm::Xml, omm::OmmForm::Kvn}) {
        if (name == omm::FormName(form)) return form;
    }
    return std::nullopt;
}

std::string TooLargeMessage(const std::string& name) {
    return "'" + name + "' is larger than " + std::to_string(kMaxOmmFileBytes / (1024 * 1024)) +
           " MiB and cannot be " + kMessageKind + "; nothing was written.";
}

// A message read whole, in memory whose pages are in place before it is filled.
struct WholeMessage {
    PrefaultedBuffer buffer;
    std::size_t size = 0;
    std::string_view Text() const { return std::string_view(buffer.Data(), size); }
};

// A message is read whole: its records are checked before anything is written. A file
// is read into one allocation of its size, filled once; a pipe into one that doubles.
WholeMessage ReadWholeMessage(RunInput& input) {
    constexpr std::size_t kFirstPipeCapacity = 1 << 20;
    WholeMessage message;
    std::size_t capacity = kFirstPipeCapacity;
    struct stat status {};
    if (::fstat(input.Descriptor(), &status) == 0 && S_ISREG(status.st_mode)) {
        if (static_cast<std::uint64_t>(status.st_size) > kMaxOmmFileBytes) {
            throw FileError(TooLargeMessage(input.DisplayName()));
        }
        // Room for the bytes read ahead too (at most kDetectionBytes), so the text never moves.
        capacity = static_cast<std::size_t>(status.st_size) + kDetectionBytes + kReadBlockBytes;
    }
    message.buffer = PrefaultedBuffer(capacity);
    for (;;) {
        if (message.buffer.Capacity() - message.size < kReadBlockBytes) {
            PrefaultedBuffer larger(2 * message.buffer.Capacity());
            std::memcpy(larger.Data(), message.buffer.Data(), message.size);
            message.buffer = std::move(larger);
        }
        const std::size_t count = input.Source().ReadSome(message.buffer.Data() + message.size,
                                                          message.buffer.Capacity() - message.size);
        if (count == 0) return message;
        message.size += count;
        if (message.size > kMaxOmmFileBytes) throw FileError(TooLargeMessage(input.DisplayName()));
    }
}

omm::ShiftPlan PlanOf(const CliOptions& options, const UtcTimeSource& clock) {
    omm::ShiftPlan plan;
    plan.shiftSeconds = UserShiftSecondsOf(options);
    plan.fixChecksums = options.fixChecksums;
    if (options.nowUtc) plan.targetInstant = *options.nowUtc;
    if (options.realTime) plan.targetInstant = clock();
    return plan;
}

int MoveMessage(omm::OmmForm form, std::string_view text, const std::string& name, const CliOptions& options,
                std::ostream& err, const UtcTimeSource& clock) {
    omm::OmmRecords records;
    try {
        records = omm::ReadOmmRecords(form, text);
    } catch (const omm::OmmFormatError& error) {
        err << kProgram << name << ": not a mean-elements message in " << omm::FormName(form) << ": " << error.what()
            << '\n';
        return kExitFailure;
    }
    const omm::ShiftPlan plan = PlanOf(options, clock);
    const omm::DocumentShift shift = omm::ShiftDocument(text, records, plan);
    if (!shift.problems.empty()) {
        LineMessages messages(err, kProgram + name + ": ");
        for (const std::string& problem : shift.problems) messages.Report(problem);
        messages.Finish();
        return kExitFailure;
    }
    if (options.json) {
        const std::string adjusted = shift.Adjusted(text);
        if (options.outputPath) {
            OutputFile output = OpenTextOutput(options);
            output.Write(adjusted);
            output.Commit();
        }
        OutputFile report = OutputFile::StandardOutput();
        report.Write(OmmJsonReport(form, plan.targetInstant.has_value(), shift, adjusted));
        report.Commit();
        return kExitSuccess;
    }
    OutputFile output = OpenTextOutput(options);
    shift.ForEachPiece(text, [&output](std::string_view piece) { output.Write(piece); });
    output.Commit();
    return kExitSuccess;
}

}  // namespace

std::optional<int> RunIfMeanElementsMessage(RunInput& input, const CliOptions& options, std::ostream& err,
                                            const UtcTimeSource& clock) {
    std::optional<omm::OmmForm> form;
    if (options.format) {
        form = FormNamed(*options.format);
        if (!form) return std::nullopt;  // tle
    } else {
        form = omm::DetectOmmForm(input.ReadAhead(kDetectionBytes, omm::CanTellForm));
        if (!form) return std::nullopt;
    }
    const WholeMessage message = ReadWholeMessage(input);
    return MoveMessage(*form, message.Text(), input.DisplayName(), options, err, clock);
}

}  // namespace velmora::cli
