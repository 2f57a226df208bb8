#include "cli/omm_run.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cli/omm_report.h"
#include "cli/standard_input.h"
#include "conversion/conversion_state.h"
#include "conversion/tle_conversion.h"
#include "files/file_errors.h"
#include "files/file_reading.h"
#include "files/tle_saving.h"
#include "omm/document_shift.h"
#include "omm/form_detection.h"

namespace velmora::cli {
namespace {

constexpr char kProgram[] = "velmora-cli: ";
constexpr char kStandardInput[] = "-";
constexpr char kStandardInputName[] = "standard input";
constexpr char kMessageKind[] = "a mean-elements message";
// Far more than the first line of any message or element set; past it the input is
// taken as an element-set text.
constexpr std::size_t kDetectionBytes = 64 * 1024;

std::optional<omm::OmmForm> FormNamed(const std::string& name) {
    for (omm::OmmForm form : {omm::OmmForm::Json, omm::OmmForm::Csv, omm::OmmForm::Xml, omm::OmmForm::Kvn}) {
        if (name == omm::FormName(form)) return form;
    }
    return std::nullopt;
}

// Reads the start of the input until its form can be told.
void ReadStart(int descriptor, const std::string& name, std::string& text) {
    while (text.size() < kDetectionBytes && !omm::CanTellForm(text) &&
           AppendChunk(descriptor, name, kDetectionBytes - text.size(), text)) {
    }
}

omm::ShiftPlan PlanOf(const CliOptions& options, const UtcTimeSource& clock) {
    ConversionState entered;
    entered.m_nHours = options.hours;
    entered.m_nMinutes = options.minutes;
    entered.m_nSeconds = options.seconds;
    omm::ShiftPlan plan;
    plan.shiftSeconds = UserShiftSeconds(entered);
    plan.fixChecksums = options.fixChecksums;
    if (options.nowUtc) plan.targetInstant = *options.nowUtc;
    if (options.realTime) plan.targetInstant = clock();
    return plan;
}

int MoveMessage(omm::OmmForm form, std::string_view text, const std::string& name, const CliOptions& options,
                std::ostream& out, std::ostream& err, const UtcTimeSource& clock) {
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
        for (const std::string& problem : shift.problems) err << kProgram << name << ": " << problem << '\n';
        return kExitFailure;
    }
    if (options.outputPath) {
        try {
            SaveTextToFile(*options.outputPath, shift.Adjusted(text));
        } catch (const FileError& error) {
            err << kProgram << error.what() << '\n';
            return kExitFailure;
        }
    }
    if (options.json) {
        out << OmmJsonReport(form, plan.targetInstant.has_value(), shift, shift.Adjusted(text));
    } else if (!options.outputPath) {
        shift.ForEachPiece(
            text, [&out](std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
    }
    out.flush();
    return out ? kExitSuccess : kExitFailure;
}

// Reads the input from the descriptor and moves it if it is a message; `form` is known
// with --format.
std::optional<int> RunOnInput(int descriptor, const std::string& name, std::optional<omm::OmmForm> form,
                              const CliOptions& options, std::ostream& out, std::ostream& err,
                              const UtcTimeSource& clock) {
    std::string text;
    try {
        if (!form) {
            ReadStart(descriptor, name, text);
            form = omm::DetectOmmForm(text);
            if (!form) {
                if (descriptor == STDIN_FILENO && !PutBackOnStandardInput(std::move(text))) {
                    err << kProgram << "cannot read " << name << " again after its first line: " << std::strerror(errno)
                        << '\n';
                    return kExitFailure;
                }
                return std::nullopt;
            }
        }
        // A catalog of many MiB goes into large pages, as an element-set catalog does.
        const TextBuffer message = ReadRestIntoBuffer(descriptor, name, text, kMaxOmmFileBytes, kMessageKind);
        return MoveMessage(*form, message.View(), name, options, out, err, clock);
    } catch (const FileError& error) {
        err << kProgram << error.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace

std::optional<int> RunIfMeanElementsMessage(const CliOptions& options, std::ostream& out, std::ostream& err,
                                            const UtcTimeSource& clock) {
    if (options.format && !FormNamed(*options.format)) return std::nullopt;  // tle
    const std::optional<omm::OmmForm> form = options.format ? FormNamed(*options.format) : std::nullopt;
    if (options.inputPath == kStandardInput) {
        return RunOnInput(STDIN_FILENO, kStandardInputName, form, options, out, err, clock);
    }
    const OpenFile file = OpenForReading(options.inputPath);
    if (!file.IsOpen()) {
        if (!form) return std::nullopt;  // the element-set reader tells why
        err << kProgram << "cannot open " << DescribeFileProblem(options.inputPath, errno) << '\n';
        return kExitFailure;
    }
    return RunOnInput(file.Descriptor(), options.inputPath, form, options, out, err, clock);
}

}  // namespace velmora::cli
