#pragma once
// Where a run of velmora-cli reads and writes: FILE or standard input, and OUT or
// standard output through an OutputFile, which never leaves a half-written file.
//
// How input is read. A mean-elements message (JSON, CSV, XML or KVN, up to
// kMaxMessageBytes) and the text of --form (up to kMaxElementSetFileBytes, as the
// desktop loads it) are read whole, from a file, a pipe or standard input alike, and
// parsed once: every record is checked before a byte is written, and moved values are
// written into the text, which is then written out. Element sets stream instead, a block
// at a time, in a few MiB whatever the catalog's size. On a large JSON catalog, reading
// in parts on threads and reading through windows were both slower than one pass over
// the whole text, so they were dropped, and so was memory mapping, which ended a run
// with SIGBUS when the file was cut short meanwhile. On virtual machines whose first
// touch of a fresh page is slow, touching the text dominates, as it does for the floor
// of reading the file, checking it with RapidJSON and writing it out
// (bench/omm_throughput.sh measures a run against that floor). A regular file is
// compared before and after the read, and refused if it changed.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli_options.h"
#include "files/file_identity.h"
#include "files/file_reading.h"
#include "files/output_file.h"
#include "form/clock_reading.h"

namespace velmora::cli {

constexpr char kProgram[] = "velmora-cli: ";
constexpr char kWarning[] = "velmora-cli: warning: ";

// A mean-elements message is read whole; larger inputs are refused.
constexpr std::uint64_t kMaxMessageBytes = 256ull * 1024 * 1024;

// "standard input" for "-", else the path.
std::string InputDisplayName(const std::string& path);

// The input: FILE opened for reading, or standard input (not owned). Its first bytes may
// be read ahead to tell what kind of text it is; Source() still gives every byte from
// the first, so a pipe streams as it would without the look ahead. Throws FileError when
// FILE cannot be opened. `read` replaces the system's read, for tests.
class RunInput {
public:
    explicit RunInput(const std::string& path, ReadFunction read = nullptr);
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
    // Instead of Source(): the whole input, what was read ahead and the rest. Throws
    // FileTooLarge when it holds more than `maxBytes` (the message says it cannot be
    // `kind`, "a mean-elements message"), FileError when reading fails or a regular file
    // changed while it was read.
    std::string ReadWhole(std::uint64_t maxBytes, const char* kind);
    // Throws FileError when the input, a regular file, is no longer what it was when it
    // was opened: written meanwhile, or another file put in its place.
    void CheckUnchanged() const;
    // Throws FileError when `output` writes in place (a descriptor, a pipe, a device) the
    // very file that is read; a terminal may be both.
    void CheckNotWrittenBy(const OutputFile& output) const;

private:
    class ReplayingSource : public TextSource {
    public:
        explicit ReplayingSource(RunInput& input) : m_input(input) {}
        std::size_t ReadSome(char* buffer, std::size_t capacity) override;

    private:
        RunInput& m_input;
        std::size_t m_replayed = 0;
    };

    // "'PATH'", or "standard input".
    std::string QuotedName() const;

    OpenFile m_file;
    std::string m_path;  // empty for standard input
    std::string m_displayName;
    ReadFunction m_read;
    std::optional<FileIdentity> m_opened;  // the file as it was when opened
    DescriptorSource m_descriptor;
    std::string m_start;
    ReplayingSource m_source{*this};
};

// Where the adjusted text goes: OUT (-o) or standard output. Any input kind writes
// through this; throws OutputError when OUT cannot be written, and FileError when it is
// the input written in place.
OutputFile OpenTextOutput(const CliOptions& options, const RunInput& input);
// Standard output for a --json report, refused likewise.
OutputFile OpenReportOutput(const RunInput& input);

// The whole-second time change of --hours, --minutes and --seconds (or --from/--to), as
// the form adds its three entries.
std::int64_t UserShiftSecondsOf(const CliOptions& options);

// The clock reading that --now or --real-time moves the sets to; nothing without them.
std::optional<ClockReading> TargetClock(const CliOptions& options, const UtcTimeSource& clock);

}  // namespace velmora::cli
