#include "cli/cli_io.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/quoting.h"
#include "core/set_shift.h"
#include "files/file_errors.h"

namespace velmora::cli {
namespace {

constexpr char kStandardInput[] = "-";
constexpr char kStandardInputName[] = "standard input";
constexpr int kNoDescriptor = -1;

}  // namespace

std::string InputDisplayName(const std::string& path) {
    return path == kStandardInput ? kStandardInputName : EscapedText(path);
}

RunInput::RunInput(const std::string& path)
    : m_file(path == kStandardInput ? OpenFile(kNoDescriptor) : OpenForReading(path)),
      m_displayName(InputDisplayName(path)),
      m_descriptor(Descriptor(), m_displayName) {
    if (path != kStandardInput && !m_file.IsOpen()) throw FileError("cannot open " + DescribeFileProblem(path, errno));
}

std::optional<std::uint64_t> RunInput::WholeFileStart(const struct stat& status) {
    if (m_source.HasRead()) return std::nullopt;
    // The descriptor stands past what was read ahead; standard input may have been
    // opened anywhere in its file.
    const auto position = static_cast<std::int64_t>(::lseek(Descriptor(), 0, SEEK_CUR));
    if (position < 0 || static_cast<std::uint64_t>(position) < m_start.size() || status.st_size < position) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(position) - m_start.size();
}

std::optional<MappedText> RunInput::MapWhole([[maybe_unused]] const struct stat& status) {
#ifdef _WIN32
    return std::nullopt;
#else
    const std::optional<std::uint64_t> first = WholeFileStart(status);
    if (!first) return std::nullopt;
    const auto size = static_cast<std::size_t>(static_cast<std::uint64_t>(status.st_size) - *first);
    return MappedText::Map(Descriptor(), *first, size);
#endif
}

std::size_t RunInput::ReplayingSource::ReadSome(char* buffer, std::size_t capacity) {
    m_read = true;
    const std::string& start = m_input.m_start;
    if (m_replayed < start.size()) {
        const std::size_t count = std::min(capacity, start.size() - m_replayed);
        std::memcpy(buffer, start.data() + m_replayed, count);
        m_replayed += count;
        return count;
    }
    return m_input.m_descriptor.ReadSome(buffer, capacity);
}

OutputFile OpenTextOutput(const CliOptions& options) {
    return options.outputPath ? OutputFile::Open(*options.outputPath) : OutputFile::StandardOutput();
}

std::int64_t UserShiftSecondsOf(const CliOptions& options) {
    return ShiftSecondsOf(options.hours, options.minutes, options.seconds);
}

std::optional<ClockReading> TargetClock(const CliOptions& options, const UtcTimeSource& clock) {
    if (!options.nowUtc && !options.realTime) return std::nullopt;
    return ComposeClockReading(options.nowUtc ? *options.nowUtc : clock());
}

}  // namespace velmora::cli
