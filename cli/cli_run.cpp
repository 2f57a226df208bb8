#include "cli/cli_run.h"

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <unistd.h>

#include "cli/json_report.h"
#include "conversion/tle_conversion.h"
#include "files/file_errors.h"
#include "files/file_reading.h"
#include "files/tle_saving.h"

namespace velmora::cli {
namespace {

constexpr char kProgram[] = "velmora-cli: ";
constexpr char kStandardInput[] = "-";

std::optional<std::string> ReadInput(const std::string& path, std::ostream& err) {
    try {
        if (path == kStandardInput) return ReadElementSetText(STDIN_FILENO, "standard input");
        const OpenFile file = OpenForReading(path);
        if (!file.IsOpen()) {
            err << kProgram << "cannot open " << DescribeFileProblem(path, errno) << '\n';
            return std::nullopt;
        }
        return ReadElementSetText(file.Descriptor(), path);
    } catch (const FileError& error) {
        err << kProgram << error.what() << '\n';
        return std::nullopt;
    }
}

}  // namespace

int RunCli(const CliOptions& options, std::ostream& out, std::ostream& err, const UtcTimeSource& clock) {
    const std::optional<std::string> text = ReadInput(options.inputPath, err);
    if (!text) return kExitFailure;

    ConversionState state;
    SilentForm form;
    state.m_strOriginalTle = *text;
    state.m_bTleLoaded = 1;
    state.m_nHours = options.hours;
    state.m_nMinutes = options.minutes;
    state.m_nSeconds = options.seconds;
    ConversionMode mode = ConversionMode::User;
    try {
        ConvertTle(state, form);
        if (options.nowUtc || options.realTime) {
            const std::int64_t now = options.nowUtc ? *options.nowUtc : clock();
            const auto reading = ComposeClockReading(now);
            if (!reading) {
                err << kProgram << "the instant " << now << " cannot be shown as a UTC date\n";
                return kExitFailure;
            }
            PublishClockReading(*reading);
            AdjustUsingRealTime(state, form);
            mode = ConversionMode::RealTime;
        }
    } catch (const std::invalid_argument& error) {
        err << kProgram << (options.inputPath == kStandardInput ? "standard input" : options.inputPath) << ": "
            << error.what() << '\n';
        return kExitFailure;
    }

    const std::int64_t shiftSeconds = mode == ConversionMode::RealTime
                                          ? RoundToWholeSeconds(state.m_dRealTimeDeltaSeconds)
                                          : UserShiftSeconds(state);
    if (options.outputPath) {
        try {
            SaveTextToFile(*options.outputPath, state.m_strModifiedTle);
        } catch (const FileError& error) {
            err << kProgram << error.what() << '\n';
            return kExitFailure;
        }
    }
    if (options.json) {
        out << JsonReport(state, shiftSeconds, mode);
    } else if (!options.outputPath) {
        out.write(state.m_strModifiedTle.data(), static_cast<std::streamsize>(state.m_strModifiedTle.size()));
    }
    out.flush();
    return out ? kExitSuccess : kExitFailure;
}

}  // namespace velmora::cli
