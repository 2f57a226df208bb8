#include "cli/cli_run.h"

#include <cerrno>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <unistd.h>

#include "cli/json_report.h"
#include "cli/omm_run.h"
#include "conversion/catalog.h"
#include "conversion/catalog_conversion.h"
#include "conversion/tle_checksum.h"
#include "conversion/tle_conversion.h"
#include "conversion/tle_layout.h"
#include "files/file_errors.h"
#include "files/file_reading.h"
#include "files/tle_saving.h"

namespace velmora::cli {
namespace {

constexpr char kProgram[] = "velmora-cli: ";
constexpr char kWarning[] = "velmora-cli: warning: ";
constexpr char kStandardInput[] = "-";
constexpr char kStandardInputName[] = "standard input";

std::string DisplayName(const std::string& path) { return path == kStandardInput ? kStandardInputName : path; }

// Reads the input with `read` (ReadElementSetText or ReadCatalogText); nothing when it
// cannot be read, after a message.
template <typename Read>
auto ReadInput(const std::string& path, std::ostream& err, Read read)
    -> std::optional<decltype(read(STDIN_FILENO, path))> {
    try {
        if (path == kStandardInput) return read(STDIN_FILENO, kStandardInputName);
        const OpenFile file = OpenForReading(path);
        if (!file.IsOpen()) {
            err << kProgram << "cannot open " << DescribeFileProblem(path, errno) << '\n';
            return std::nullopt;
        }
        return read(file.Descriptor(), path);
    } catch (const FileError& error) {
        err << kProgram << error.what() << '\n';
        return std::nullopt;
    }
}

// The clock reading that --now or --real-time moves the sets to; nothing without them.
// Fails (false) when the instant cannot be shown as a UTC date.
bool ReadTargetClock(const CliOptions& options, const UtcTimeSource& clock, std::optional<ClockReading>& reading,
                     std::ostream& err) {
    if (!options.nowUtc && !options.realTime) return true;
    const std::int64_t now = options.nowUtc ? *options.nowUtc : clock();
    reading = ComposeClockReading(now);
    if (!reading) {
        err << kProgram << "the instant " << now << " cannot be shown as a UTC date\n";
        return false;
    }
    return true;
}

struct Conversion {
    ConversionState state;
    ConversionMode mode = ConversionMode::User;
    std::int64_t shiftSeconds = 0;
};

// What the desktop form does when `text` is loaded with the user's time change, then,
// with a clock reading, the real-time command. Throws std::invalid_argument when the
// text is too short for an element set.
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

void WarnAboutChecksums(const std::string& name, std::size_t firstLine, const ElementLines& lines, std::ostream& err) {
    const std::string problems = DescribeChecksumProblems(lines);
    if (!problems.empty()) err << kWarning << name << ": element set at line " << firstLine << ": " << problems << '\n';
}

// What a run produces before it is written: the adjusted bytes, and the JSON text with --json.
struct RunOutput {
    std::string text;            // the adjusted bytes when they are not in the input's buffer
    std::string_view adjusted;   // the adjusted bytes: `text`, or a part of the input's buffer
    std::string json;
};

int ConvertFirstSet(const CliOptions& options, std::string text, const std::optional<ClockReading>& reading,
                    RunOutput& output, std::ostream& err) {
    const std::string name = DisplayName(options.inputPath);
    Conversion conversion;
    try {
        const ElementLines loaded = FindElementLines(text);  // throws as the conversion would
        if (options.check) WarnAboutChecksums(name, 1, loaded, err);
        conversion = ConvertLoadedText(std::move(text), options, reading);
    } catch (const std::invalid_argument& error) {
        err << kProgram << name << ": " << error.what() << '\n';
        return kExitFailure;
    }
    if (options.fixChecksums) FixChecksums(conversion.state.m_strModifiedTle);
    if (options.json) output.json = JsonReport(conversion.state, conversion.shiftSeconds, conversion.mode);
    output.text = std::move(conversion.state.m_strModifiedTle);
    output.adjusted = output.text;
    return kExitSuccess;
}

// --all: every set in input order, blank lines between them kept. Nothing is produced
// unless every set converts. The adjusted catalog is written over the input in its
// buffer: no set comes out longer than it went in.
int ConvertEverySet(const CliOptions& options, TextBuffer& input, const std::optional<ClockReading>& reading,
                    RunOutput& output, std::ostream& err) {
    const std::string name = DisplayName(options.inputPath);
    // Without a report per set or a clock, each set takes the light route that writes
    // straight into the output; it gives the same bytes as the conversion of the form.
    const bool lightRoute = !options.json && !reading;
    ConversionState entered;
    entered.m_nHours = options.hours;
    entered.m_nMinutes = options.minutes;
    entered.m_nSeconds = options.seconds;
    const std::int64_t shiftSeconds = UserShiftSeconds(entered);

    InPlaceCatalogWriter adjusted(input.Data());
    nlohmann::ordered_json reports = nlohmann::ordered_json::array();
    std::size_t sets = 0;
    bool failed = false;
    CatalogReader reader(input.View());
    CatalogSet set;
    for (CatalogReader::Step step; (step = reader.Next(set)) != CatalogReader::Step::End;) {
        if (step == CatalogReader::Step::Problem) {
            err << kProgram << name << ": line " << reader.ProblemLine() << ": " << reader.ProblemMessage() << '\n';
            failed = true;
            continue;
        }
        ++sets;
        if (options.check) WarnAboutChecksums(name, set.firstLine, {PieceContent(set.line1), set.line2}, err);
        adjusted.Put(set.before);
        if (lightRoute && adjusted.PutShiftedSet(set, shiftSeconds, options.fixChecksums)) {
            adjusted.Put(set.line2End);
            continue;
        }
        try {
            Conversion conversion = ConvertLoadedText(LoadedSetText(set), options, reading);
            if (options.fixChecksums) FixChecksums(conversion.state.m_strModifiedTle);
            conversion.state.m_strModifiedTle = std::string(AdjustedSetText(conversion.state, set));
            adjusted.Put(conversion.state.m_strModifiedTle);
            adjusted.Put(set.line2End);
            if (options.json) {
                nlohmann::ordered_json report = JsonObject(conversion.state, conversion.shiftSeconds, conversion.mode);
                report["line"] = set.firstLine;
                reports.push_back(std::move(report));
            }
        } catch (const std::invalid_argument& error) {
            err << kProgram << name << ": element set at line " << set.firstLine << ": " << error.what() << '\n';
            failed = true;
        }
    }
    if (failed) return kExitFailure;
    if (sets == 0) {
        err << kProgram << name
            << ": no element set found (a title line, then a line beginning with \"1 \" and one beginning with "
               "\"2 \")\n";
        return kExitFailure;
    }
    adjusted.Put(reader.Rest());
    output.adjusted = adjusted.Written();
    if (options.json) output.json = reports.dump(kJsonIndent) + "\n";
    return kExitSuccess;
}

}  // namespace

int RunCli(const CliOptions& options, std::ostream& out, std::ostream& err, const UtcTimeSource& clock) {
    if (const std::optional<int> status = RunIfMeanElementsMessage(options, out, err, clock)) return *status;
    // A catalog is read into a buffer that its conversion writes over; a single set as text.
    std::optional<TextBuffer> catalog;
    std::optional<std::string> text;
    if (options.all) {
        catalog = ReadInput(options.inputPath, err, ReadCatalogText);
        if (!catalog) return kExitFailure;
    } else {
        text = ReadInput(options.inputPath, err, ReadElementSetText);
        if (!text) return kExitFailure;
    }
    std::optional<ClockReading> reading;
    if (!ReadTargetClock(options, clock, reading, err)) return kExitFailure;

    RunOutput output;
    const int status = options.all ? ConvertEverySet(options, *catalog, reading, output, err)
                                   : ConvertFirstSet(options, std::move(*text), reading, output, err);
    if (status != kExitSuccess) return status;

    if (options.outputPath) {
        try {
            SaveTextToFile(*options.outputPath, output.adjusted);
        } catch (const FileError& error) {
            err << kProgram << error.what() << '\n';
            return kExitFailure;
        }
    }
    if (options.json) {
        out << output.json;
    } else if (!options.outputPath) {
        out.write(output.adjusted.data(), static_cast<std::streamsize>(output.adjusted.size()));
    }
    out.flush();
    return out ? kExitSuccess : kExitFailure;
}

}  // namespace velmora::cli
