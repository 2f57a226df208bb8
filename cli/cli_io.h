#pragma once
// Where a run of velmora-cli reads and writes: FILE or standard input, and OUT or
// standard output through an OutputFile, which never leaves a half-written file.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "cli/cli_options.h"
#include "form/clock_reading.h"
#include "files/file_reading.h"
#include "files/mapped_text.h"
#include "files/output_file.h"

namespace velmora::cli {

constexpr char kProgram[] = "velmora-cli: ";
constexpr char kWarning[] = "velmora-cli: warning: ";

// "standard input" for "-", else the path.
std::string InputDisplayName(const std::string& path);

// The input: FILE opened for reading, or standard input (not owned). Its first bytes may
// be read ahead to tell what kind of text it is; Source() still gives every byte from
// the first, so a pipe streams as it would without the look ahead. Throws FileError when
// FILE cannot be opened.
class RunInput {
public:
    explicit RunInput(const std::string& path);
    int Descriptor() const { return m_file.IsOpen() ? m_file.Descriptor() : 0; }
    const std::string& DisplayName() const { return m_displayName; }

    // Reads ahead until `enough` holds for what was read, `limit` bytes are read, or the
    // input ends; returns what was read ahead. Throws FileError on a read error.
    template <typename Enough>
    std::string_view ReadAhead(std::size_t limit, Enough enough) {
        char buffer[4096];
        while (m_start.size() < limit && !enough(std::string_view(m_start))) {
            const std::size_t count = m_descriptor.ReadSome(buffer, std::min(sizeof buffer, limit - m_start.size()));
            if (count == 0) break;
            m_start.append(buffer, count);
        }
        return m_start;
    }

    // The input from its first byte: what was read ahead, then the rest.
    TextSource& Source() { return m_source; }
    // The input, a regular file whose `status` the caller has read, mapped into memory
    // from its first byte to its end instead of read; nothing once Source() has been
    // read, or where the system cannot map it.
    std::optional<MappedText> MapWhole(const struct stat& status);
    // Where the input starts in that file, for reading it at offsets: nothing once
    // Source() has been read, or where the descriptor's position cannot be told.
    std::optional<std::uint64_t> WholeFileStart(const struct stat& status);

private:
    class ReplayingSource : public TextSource {
    public:
        explicit ReplayingSource(RunInput& input) : m_input(input) {}
        std::size_t ReadSome(char* buffer, std::size_t capacity) override;
        bool HasRead() const { return m_read; }

    private:
        RunInput& m_input;
        std::size_t m_replayed = 0;
        bool m_read = false;
    };

    OpenFile m_file;
    std::string m_displayName;
    DescriptorSource m_descriptor;
    std::string m_start;
    ReplayingSource m_source{*this};
};

// Where the adjusted text goes: OUT (-o) or standard output. Any input kind writes
// through this; throws OutputError when OUT cannot be written.
OutputFile OpenTextOutput(const CliOptions& options);

// The whole-second time change of --hours, --minutes and --seconds (or --from/--to), as
// the form adds its three entries.
std::int64_t UserShiftSecondsOf(const CliOptions& options);

// The clock reading that --now or --real-time moves the sets to; nothing without them.
std::optional<ClockReading> TargetClock(const CliOptions& options, const UtcTimeSource& clock);

}  // namespace velmora::cli
