#include "cli/cli_io.h"

#include <cerrno>
#include <cstring>

#include "core/quoting.h"
#include "core/set_shift.h"
#include "files/file_errors.h"

namespace velmora::cli {
namespace {

constexpr char kStandardInput[] = "-";
constexpr char kStandardInputName[] = "standard input";
constexpr int kNoDescriptor = -1;
constexpr std::uint64_t kBytesPerMiB = 1024 * 1024;

}  // namespace

std::string InputDisplayName(const std::string& path) {
    return path == kStandardInput ? kStandardInputName : EscapedText(path);
}

RunInput::RunInput(const std::string& path, ReadFunction read)
    : m_file(path == kStandardInput ? OpenFile(kNoDescriptor) : OpenForReading(path)),
      m_path(path == kStandardInput ? "" : path),
      m_displayName(InputDisplayName(path)),
      m_read(read ? read : SystemRead),
      m_descriptor(Descriptor(), m_displayName, m_read) {
    if (!m_path.empty() && !m_file.IsOpen()) throw FileError("cannot open " + DescribeFileProblem(path, errno));
    m_opened = IdentityOf(Descriptor());
}

std::string RunInput::QuotedName() const { return m_path.empty() ? m_displayName : "'" + m_displayName + "'"; }

std::string RunInput::ReadWhole(std::uint64_t maxBytes, const char* kind) {
    std::string text = std::move(m_start);
    m_start.clear();
    if (!ReadToEnd(Descriptor(), m_displayName, maxBytes, text, m_read)) {
        throw FileTooLarge(QuotedName() + " is larger than " + std::to_string(maxBytes / kBytesPerMiB) +
                           " MiB and cannot be " + kind + "; nothing was written.");
    }
    CheckUnchanged();
    return text;
}

void RunInput::CheckUnchanged() const {
    if (!m_opened || m_opened->kind != FileKind::Regular) return;
    const std::optional<FileIdentity> now = IdentityOf(Descriptor());
    const std::optional<FileIdentity> named = m_path.empty() ? now : IdentityOfPath(m_path);
    if (!now || !now->Unchanged(*m_opened) || !named || !named->SameFile(*m_opened)) {
        throw FileError(QuotedName() + " changed while it was read; run again once it is written.");
    }
}

void RunInput::CheckNotWrittenBy(const OutputFile& output) const {
    const std::optional<FileIdentity> written = output.WrittenInPlace();
    if (!m_opened || !written || written->kind == FileKind::Stream || !written->SameFile(*m_opened)) return;
    throw FileError("cannot write " + output.DisplayName() + ": it is the file being read (" + m_displayName +
                    "), and writing it in place would overwrite the text still to be read; nothing was written.");
}

std::size_t RunInput::ReplayingSource::ReadSome(char* buffer, std::size_t capacity) {
    const std::string& start = m_input.m_start;
    if (m_replayed < start.size()) {
        const std::size_t count = std::min(capacity, start.size() - m_replayed);
        std::memcpy(buffer, start.data() + m_replayed, count);
        m_replayed += count;
        return count;
    }
    return m_input.m_descriptor.ReadSome(buffer, capacity);
}

OutputFile OpenTextOutput(const CliOptions& options, const RunInput& input) {
    OutputFile output = options.outputPath ? OutputFile::Open(*options.outputPath) : OutputFile::StandardOutput();
    input.CheckNotWrittenBy(output);
    return output;
}

OutputFile OpenReportOutput(const RunInput& input) {
    OutputFile output = OutputFile::StandardOutput();
    input.CheckNotWrittenBy(output);
    return output;
}

std::int64_t UserShiftSecondsOf(const CliOptions& options) {
    return ShiftSecondsOf(options.hours, options.minutes, options.seconds);
}

std::optional<ClockReading> TargetClock(const CliOptions& options, const UtcTimeSource& clock) {
    if (!options.nowUtc && !options.realTime) return std::nullopt;
    return ComposeClockReading(options.nowUtc ? *options.nowUtc : clock());
}

}  // namespace velmora::cli
