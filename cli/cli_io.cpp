/*
 * Opens the input and the outputs of a run and guards the one against the other. Bytes read ahead
 * to recognise the input are kept, and are given back first whether the input is then streamed or
 * read whole. The file's identity is recorded at opening; later checks compare against it to
 * refuse a file that changed meanwhile, or an output that would overwrite it.
 */
#include "cli/cli_io.h"

#include <cstring>

#include "core/quoting.h"
#include "core/set_shift.h"

namespace velmora::cli {
namespace {

constexpr char kStandardInput[] = "-";
constexpr char kStandardInputName[] = "standard input";
constexpr std::uint64_t kBytesPerMiB = 1024 * 1024;

}  // namespace

std::string InputDisplayName(const std::string& path) {
    return path == kStandardInput ? kStandardInputName : EscapedText(path);
}

// An empty m_path stands for standard input from here on. The file is opened from m_path and
// identified through m_file, so these members must stay declared in this order.
RunInput::RunInput(System& system, const std::string& path)
    : m_system(system),
      m_path(path == kStandardInput ? "" : path),
      m_displayName(InputDisplayName(path)),
      m_file(m_path.empty() ? system.StandardInput() : system.OpenInput(m_path)),
      m_opened(m_file->Identity()) {}

std::string RunInput::QuotedName() const { return m_path.empty() ? m_displayName : "'" + m_displayName + "'"; }

std::string RunInput::ReadWhole(std::uint64_t maxBytes, const char* kind) {
    // Takes over the bytes read ahead, and the rest of the file is read in behind them.
    std::string text = std::move(m_start);
    m_start.clear();
    if (!ReadToEnd(*m_file, maxBytes, text)) {
        const std::string reason = "larger than " + std::to_string(maxBytes / kBytesPerMiB) + " MiB";
        throw FileError(QuotedName() + " is " + reason + " and cannot be " + kind + "; nothing was written.", reason);
    }
    CheckUnchanged();
    return text;
}

// Two comparisons are needed. The open file shows whether it was written to, but if another file
// is renamed over the path the open one stays as it was, so the path is identified again too.
// Standard input has no path and is compared only with itself.
void RunInput::CheckUnchanged() const {
    if (!m_opened || m_opened->kind != FileKind::Regular) return;
    const std::optional<FileIdentity> now = m_file->Identity();
    const std::optional<FileIdentity> named = m_path.empty() ? now : m_system.Identify(m_path);
    if (!now || !now->Unchanged(*m_opened) || !named || !named->SameFile(*m_opened)) {
        const std::string reason = "changed while it was read";
        throw FileError(QuotedName() + " " + reason + "; run again once it is written.", reason);
    }
}

void RunInput::CheckNotWrittenBy(const OutputFile& output) const {
    const std::optional<FileIdentity> written = output.WrittenInPlace();
    if (!m_opened || !written || written->kind == FileKind::Stream || !written->SameFile(*m_opened)) return;
    const std::string reason = "it is the file being read (" + m_displayName + ")";
    throw FileError("cannot write " + output.Name() + ": " + reason +
                        ", and writing it in place would overwrite the text still to be read; nothing was written.",
                    reason);
}

// Gives out the bytes read ahead before touching the file, never mixing the two in one call. With
// 4096 bytes ahead and a larger buffer, the first call returns 4096 and the next reads the file.
std::size_t RunInput::ReplayingSource::ReadSome(char* buffer, std::size_t capacity) {
    const std::string& start = m_input.m_start;
    if (m_replayed < start.size()) {
        const std::size_t count = std::min(capacity, start.size() - m_replayed);
        std::memcpy(buffer, start.data() + m_replayed, count);
        m_replayed += count;
        return count;
    }
    return m_input.m_file->Read(buffer, capacity);
}

std::unique_ptr<OutputFile> OpenTextOutput(System& system, const CliOptions& options, const RunInput& input) {
    std::unique_ptr<OutputFile> output =
        options.outputPath ? system.OpenOutput(*options.outputPath) : system.StandardOutput();
    input.CheckNotWrittenBy(*output);
    return output;
}

std::unique_ptr<OutputFile> OpenReportOutput(System& system, const RunInput& input) {
    std::unique_ptr<OutputFile> output = system.StandardOutput();
    input.CheckNotWrittenBy(*output);
    return output;
}

std::int64_t UserShiftSecondsOf(const CliOptions& options) {
    return ShiftSecondsOf(options.hours, options.minutes, options.seconds);
}

std::optional<ClockReading> TargetClock(const CliOptions& options, System& system) {
    // Nothing is returned without either option, and the user's time change then applies.
    if (!options.nowUtc && !options.realTime) return std::nullopt;
    return ComposeClockReading(options.nowUtc ? *options.nowUtc : system.Now().seconds);
}

}  // namespace velmora::cli
