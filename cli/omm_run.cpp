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

static_assert(MappedText::kZeroBytesAfter >= omm::kZeroPaddingBytes, "the JSON reader reads a mapped text in place");

// A message read whole, followed by zero bytes: its records are all checked before
// anything is written. A regular file is mapped, other input read into memory.
struct WholeMessage {
    std::optional<MappedText> mapped;
    PrefaultedBuffer buffer;
    std::size_t size = 0;
    omm::MessageText Text() const {
        return omm::MessageText{mapped ? mapped->Text() : std::string_view(buffer.Data(), size), true};
    }
};

// Reads the rest of the input into one allocation that doubles as it fills, and puts
// zero bytes after the text.
void ReadIntoMemory(RunInput& input, WholeMessage& message) {
    constexpr std::size_t kFirstCapacity = 1 << 20;
    message.buffer = PrefaultedBuffer(kFirstCapacity);
    for (;;) {
        if (message.buffer.Capacity() - message.size < kReadBlockBytes + omm::kZeroPaddingBytes) {
            PrefaultedBuffer larger(2 * message.buffer.Capacity());
            std::memcpy(larger.Data(), message.buffer.Data(), message.size);
            message.buffer = std::move(larger);
        }
        const std::size_t count = input.Source().ReadSome(
            message.buffer.Data() + message.size, message.buffer.Capacity() - message.size - omm::kZeroPaddingBytes);
        if (count == 0) break;
        message.size += count;
        if (message.size > kMaxOmmFileBytes) throw FileError(TooLargeMessage(input.DisplayName()));
    }
    std::memset(message.buffer.Data() + message.size, 0, omm::kZeroPaddingBytes);
}

WholeMessage ReadWholeMessage(RunInput& input) {
    struct stat status {};
    if (::fstat(input.Descriptor(), &status) == 0 && S_ISREG(status.st_mode)) {
        if (static_cast<std::uint64_t>(status.st_size) > kMaxOmmFileBytes) {
            throw FileError(TooLargeMessage(input.DisplayName()));
        }
        if (std::optional<MappedText> mapped = input.MapWhole(status)) return WholeMessage{std::move(mapped), {}, 0};
    }
    WholeMessage message;
    ReadIntoMemory(input, message);
    return message;
}

omm::ShiftPlan PlanOf(const CliOptions& options, const UtcTimeSource& clock) {
    omm::ShiftPlan plan;
    plan.shiftSeconds = UserShiftSecondsOf(options);
    plan.fixChecksums = options.fixChecksums;
    if (options.nowUtc) plan.targetInstant = *options.nowUtc;
    if (options.realTime) plan.targetInstant = clock();
    return plan;
}

int MoveMessage(omm::OmmForm form, omm::MessageText message, const std::string& name, const CliOptions& options,
                std::ostream& err, const UtcTimeSource& clock) {
    const std::string_view text = message.text;
    const omm::ShiftPlan plan = PlanOf(options, clock);
    omm::DocumentShift shift;
    try {
        shift = omm::ShiftDocument(form, message, plan, options.json);
    } catch (const omm::OmmFormatError& error) {
        err << kProgram << name << ": not a mean-elements message in " << omm::FormName(form) << ": " << error.what()
            << '\n';
        return kExitFailure;
    }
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
    // The text's own bytes and the shift's new values stay in place until the commit.
    shift.ForEachPiece(text, [&output](std::string_view piece) { output.WriteLasting(piece); });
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
