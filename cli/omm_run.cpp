/*
 * Settles whether the input is a mean-elements message, from --format or else from its first
 * bytes, and if so reads it whole, shifts it under one plan built from the options and writes the
 * result. An empty result hands the input back to the caller as element sets, before the whole
 * read has begun. Warnings and problems go to the error stream before an output is opened, so a
 * message with a problem ends in a failure status with nothing written.
 */
#include "cli/omm_run.h"

#include <string>

#include "cli/line_messages.h"
#include "cli/omm_report.h"
#include "omm/document_shift.h"
#include "omm/form_detection.h"

namespace velmora::cli {
namespace {

// Far more than the first line of any message or element set; past it the input is
// taken as an element-set text.
constexpr std::size_t kDetectionBytes = 64 * 1024;
constexpr char kMessageKind[] = "a mean-elements message";

// A name that matches none of the four forms gives nothing, which the caller takes as a request
// for element sets.
std::optional<omm::OmmForm> FormNamed(const std::string& name) {
    for (omm::OmmForm form : {omm::OmmForm::Json, omm::OmmForm::Csv, omm::OmmForm::Xml, omm::OmmForm::Kvn}) {
        if (name == omm::FormName(form)) return form;
    }
    return std::nullopt;
}

omm::ShiftPlan PlanOf(const CliOptions& options, System& system) {
    omm::ShiftPlan plan;
    plan.shiftSeconds = UserShiftSecondsOf(options);
    plan.fixChecksums = options.fixChecksums;
    plan.refit = options.refit;
    plan.nearEarth = options.json ? orbit::NearEarthDistance::Measure : orbit::NearEarthDistance::Skip;
    if (options.nowUtc) plan.targetInstant = UtcInstant{*options.nowUtc, options.nowNanoseconds};
    // Comes after the --now line, so the system clock wins if both are set; its instant carries
    // whole seconds only.
    if (options.realTime) plan.targetInstant = UtcInstant{system.Now().seconds, 0};
    return plan;
}

int MoveMessage(omm::OmmForm form, std::string& text, const RunInput& input, const CliOptions& options,
                ErrorStream& err, System& system) {
    const std::string& name = input.DisplayName();
    const omm::ShiftPlan plan = PlanOf(options, system);
    omm::DocumentShift shift;
    try {
        shift = omm::ShiftDocument(form, text, plan, options.json);
    } catch (const omm::OmmFormatError& error) {
        err << kProgram << name << ": not a mean-elements message in " << omm::FormName(form) << ": " << error.what()
            << '\n';
        return kExitFailure;
    }
    LineMessages warnings(err, kWarning + name + ": ");
    for (const std::string& warning : shift.warnings) warnings.Report(warning);
    warnings.Finish();
    // One problem is enough to refuse the whole message, while warnings alone let the run go on.
    if (!shift.problems.empty()) {
        LineMessages messages(err, kProgram + name + ": ");
        for (const std::string& problem : shift.problems) messages.Report(problem);
        messages.Finish();
        return kExitFailure;
    }
    if (options.json) {
        // The report holds the adjusted text, and is written only once OUT is.
        const std::unique_ptr<OutputFile> report = OpenReportOutput(system, input);
        const std::string adjusted = shift.Adjusted(text);
        // Without OUT the adjusted text appears only inside the report.
        if (options.outputPath) {
            const std::unique_ptr<OutputFile> output = OpenTextOutput(system, options, input);
            output->Write(adjusted);
            output->Commit();
        }
        report->Write(OmmJsonReport(form, plan.targetInstant.has_value(), shift, adjusted));
        report->Commit();
        return kExitSuccess;
    }
    const std::unique_ptr<OutputFile> output = OpenTextOutput(system, options, input);
    // No report needs the adjusted text as one string here, so it is written piece by piece;
    // Commit comes after the last piece.
    shift.ForEachFragment(text, [&output](std::string_view fragment) { output->Write(fragment); });
    output->Commit();
    return kExitSuccess;
}

}  // namespace

std::optional<int> RunIfMeanElementsMessage(RunInput& input, const CliOptions& options, ErrorStream& err,
                                            System& system) {
    std::optional<omm::OmmForm> form;
    if (options.format) {
        form = FormNamed(*options.format);
        if (!form) return std::nullopt;  // tle
    } else {
        // Looks ahead only until the form can be told, or up to the limit.
        form = omm::DetectOmmForm(input.ReadAhead(kDetectionBytes, omm::CanTellForm));
        if (!form) return std::nullopt;
    }
    std::string text = input.ReadWhole(kMaxMessageBytes, kMessageKind);
    return MoveMessage(*form, text, input, options, err, system);
}

}  // namespace velmora::cli
