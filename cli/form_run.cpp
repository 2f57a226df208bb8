#include "cli/form_run.h"

#include <algorithm>

#include "cli/cli_io.h"
#include "cli/json_report.h"
#include "core/fixed_format.h"
#include "core/tle_checksum.h"
#include "core/tle_layout.h"
#include "form/tle_conversion.h"

namespace velmora::cli {
namespace {

constexpr char kElementSetKind[] = "an element-set file";

struct Conversion {
    ConversionState state;
    ConversionMode mode = ConversionMode::User;
    std::int64_t shiftSeconds = 0;
    SetShift shift;  // of the conversion whose result is written
};

// What the desktop form does when `text` is loaded with the user's time change, then,
// with a clock reading, the real-time command. The text is one the split takes.
Conversion ConvertLoadedText(std::string text, const CliOptions& options, const std::optional<ClockReading>& reading) {
    Conversion result;
    SilentForm form;
    ConversionState& state = result.state;
    state.m_strOriginalTle = std::move(text);
    state.m_bTleLoaded = 1;
    state.m_nHours = options.hours;
    state.m_nMinutes = options.minutes;
    state.m_nSeconds = options.seconds;
    result.shift = *ConvertTle(state, form);
    if (reading) {
        PublishClockReading(*reading);
        result.shift = *AdjustUsingRealTime(state, form);
        result.mode = ConversionMode::RealTime;
    }
    result.shiftSeconds = result.mode == ConversionMode::RealTime ? RoundToWholeSeconds(state.m_dRealTimeDeltaSeconds)
                                                                  : UserShiftSeconds(state);
    return result;
}

void WarnAboutTheCalendar(const std::string& name, const Conversion& conversion, ErrorStream& err) {
    for (const std::string& warning : CalendarWarnings(conversion.shift)) {
        err << kWarning << name << ": " << warning << '\n';
    }
}

}  // namespace

int RunFormConversion(const CliOptions& options, RunInput& input, const std::optional<ClockReading>& reading,
                      ErrorStream& err, System& system) {
    const std::string& name = input.DisplayName();
    std::string text = input.ReadWhole(kMaxElementSetFileBytes, kElementSetKind);
    text.resize(std::min(text.find('\0'), text.size()));  // as the desktop loads it: up to a zero byte
    std::string refusal;
    const std::optional<ElementLines> loaded = FindElementLines(text, refusal);  // refused as the conversion would
    if (!loaded) {
        err << kProgram << name << ": " << refusal << '\n';
        return kExitFailure;
    }
    if (options.check) {
        const std::string problems = DescribeChecksumProblems(*loaded);
        if (!problems.empty()) err << kWarning << name << ": element set at line 1: " << problems << '\n';
    }
    Conversion conversion = ConvertLoadedText(std::move(text), options, reading);
    WarnAboutTheCalendar(name, conversion, err);
    if (options.fixChecksums) FixChecksums(conversion.state.m_strModifiedTle, conversion.state.m_strOriginalTle);

    // Both outputs are checked before either is written; the report follows OUT.
    std::unique_ptr<OutputFile> report;
    if (options.json) report = OpenReportOutput(system, input);
    if (!options.json || options.outputPath) {
        const std::unique_ptr<OutputFile> out = OpenTextOutput(system, options, input);
        out->Write(conversion.state.m_strModifiedTle);
        out->Commit();
    }
    if (report) {
        report->Write(JsonReport(ReportOfForm(conversion.state, conversion.shiftSeconds, conversion.mode)));
        report->Commit();
    }
    return kExitSuccess;
}

}  // namespace velmora::cli
