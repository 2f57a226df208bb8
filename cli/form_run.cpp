#include "cli/form_run.h"

#include <algorithm>

#include "cli/cli_io.h"
#include "cli/json_report.h"
#include "core/fixed_format.h"
#include "core/tle_checksum.h"
#include "form/tle_conversion.h"
#include "core/tle_layout.h"
#include "files/file_reading.h"

namespace velmora::cli {
namespace {

constexpr char kElementSetKind[] = "an element-set file";

struct Conversion {
    ConversionState state;
    ConversionMode mode = ConversionMode::User;
    std::int64_t shiftSeconds = 0;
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
    ConvertTle(state, form);
    if (reading) {
        PublishClockReading(*reading);
        AdjustUsingRealTime(state, form);
        result.mode = ConversionMode::RealTime;
    }
    result.shiftSeconds = result.mode == ConversionMode::RealTime ? RoundToWholeSeconds(state.m_dRealTimeDeltaSeconds)
                                                                  : UserShiftSeconds(state);
    return result;
}

// The conversion's shift once more on the loaded pieces, to learn where the epoch landed.
void WarnAboutTheCalendar(const std::string& name, const Conversion& conversion, std::ostream& err) {
    std::string refusal;
    TlePieces pieces = *SplitTle(conversion.state.m_strOriginalTle, refusal);  // converted before
    const SetShift shift =
        ShiftElementSet(SetLines{pieces.line1.data(), pieces.line1.size(), pieces.line2.data(), pieces.line2.size()},
                        TimeChange::Of(conversion.shiftSeconds), FieldReading::AsTheForm);
    if (!shift.outsideItsYear) return;
    err << kWarning << name << ": the shifted epoch, day " << FormatFixed(shift.epochDay, kEpochDayFormat)
        << " of year " << FormatFixed(shift.year, kTwoDigitFormat)
        << ", lies outside its year: a change of more than a year crosses one year boundary only\n";
}

}  // namespace

int RunFormConversion(const CliOptions& options, RunInput& input, const std::optional<ClockReading>& reading,
                      std::ostream& err) {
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
    std::optional<OutputFile> report;
    if (options.json) report.emplace(OpenReportOutput(input));
    if (!options.json || options.outputPath) {
        OutputFile out = OpenTextOutput(options, input);
        out.Write(conversion.state.m_strModifiedTle);
        out.Commit();
    }
    if (report) {
        report->Write(JsonReport(ReportOfForm(conversion.state, conversion.shiftSeconds, conversion.mode)));
        report->Commit();
    }
    return kExitSuccess;
}

}  // namespace velmora::cli
