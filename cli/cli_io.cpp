#include "cli/cli_io.h"

#include <cerrno>

#include "files/file_errors.h"

namespace velmora::cli {
namespace {

constexpr char kStandardInput[] = "-";
constexpr char kStandardInputName[] = "standard input";
constexpr int kNoDescriptor = -1;

}  // namespace

std::string InputDisplayName(const std::string& path) { return path == kStandardInput ? kStandardInputName : path; }

RunInput::RunInput(const std::string& path)
    : m_file(path == kStandardInput ? OpenFile(kNoDescriptor) : OpenForReading(path)) {
    if (path != kStandardInput && !m_file.IsOpen()) throw FileError("cannot open " + DescribeFileProblem(path, errno));
}

OutputFile OpenTextOutput(const CliOptions& options) {
    return options.outputPath ? OutputFile::Open(*options.outputPath) : OutputFile::StandardOutput();
}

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

}  // namespace velmora::cli
