#include "cli/cli_run.h"

#include <string>

#include "cli/json_report.h"
#include "cli/line_messages.h"
#include "omm/document_shift.h"
#include "omm/format_detection.h"

namespace velmora::cli {
namespace {

// Far more than the first line of any message or element set; past it the input is
// taken as an element-set text.
constexpr std::size_t kDetectionBytes = 64 * 1024;
constexpr char kMessageKind[] = "a mean-elements message";

std::optional<omm::OmmFormat> FormatNamed(const std::string& name) {
    for (omm::OmmFormat format : {omm::OmmFormat::Json, omm::OmmFormat::Csv, omm::OmmFormat::Xml, omm::OmmFormat::Kvn}) {
        if (name == omm::FormatName(format)) return format;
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
    if (options.realTime) plan.targetInstant = system.Now();  // with its fraction, as --now takes it
    return plan;
}

int MoveMessage(omm::OmmFormat format, std::string& text, const RunInput& input, const CliOptions& options,
                ErrorStream& err, System& system) {
    const std::string& name = input.DisplayName();
    const omm::ShiftPlan plan = PlanOf(options, system);
    omm::DocumentShift shift;
    try {
        shift = omm::ShiftDocument(format, text, plan, options.json);
    } catch (const omm::OmmFormatError& error) {
        err << kProgram << name << ": not a mean-elements message in " << omm::FormatName(format) << ": " << error.what()
            << '\n';
        return kExitFailure;
    }
    LineMessages warnings(err, kWarning + name + ": ");
    for (const std::string& warning : shift.warnings) warnings.Report(warning);
    warnings.Finish();
    if (!shift.problems.empty()) {
        LineMessages messages(err, kProgram + name + ": ");
        for (const std::string& problem : shift.problems) messages.Report(problem);
        messages.Finish();
        return kExitFailure;
    }
    RunOutputs outputs(system, options, input);
    if (outputs.WritesReport()) {
        // The report holds the adjusted text.
        const std::string adjusted = shift.Adjusted(text);
        if (outputs.WritesText()) outputs.WriteText(adjusted);
        outputs.WriteReport(OmmJsonReport(format, plan.targetInstant.has_value(), shift, adjusted));
    } else {
        shift.ForEachFragment(text, [&outputs](std::string_view fragment) { outputs.WriteText(fragment); });
    }
    outputs.Commit();
    return kExitSuccess;
}

}  // namespace

std::optional<int> RunIfMeanElementsMessage(RunInput& input, const CliOptions& options, ErrorStream& err,
                                            System& system) {
    std::optional<omm::OmmFormat> format;
    if (options.format) {
        format = FormatNamed(*options.format);
        if (!format) return std::nullopt;  // tle
    } else {
        format = omm::DetectOmmFormat(input.ReadAhead(kDetectionBytes, omm::CanTellFormat));
        if (!format) return std::nullopt;
    }
    std::string text = input.ReadWhole(kMaxMessageBytes, kMessageKind);
    return MoveMessage(*format, text, input, options, err, system);
}

}  // namespace velmora::cli
