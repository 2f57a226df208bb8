#pragma once
// Where a run of velmora-cli reads and writes: FILE or standard input, and OUT or
// standard output, each through the System it is given, which never leaves a
// half-written file.
//
// How input is read. A mean-elements message (JSON, CSV, XML or KVN, up to
// kMaxMessageBytes) and the text of --form (up to kMaxElementSetFileBytes, as the desktop
// loads it) are read whole, from a file, a pipe or standard input alike, and parsed once:
// every record is checked before a byte is written, and moved values are written into
// the text, which is then written out. Element sets stream instead, a block at a time,
// in a few MiB whatever the catalog's size. Reading a message in parts on threads,
// through windows, or mapped into memory was measured against the one pass over the
// whole text and dropped (docs/DEVELOPING.md): none paid, and mapping ended a run with
// SIGBUS when the file was cut short meanwhile. A regular file is compared before and
// after the read, and refused if it changed.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli_options.h"
#include "core/catalog.h"
#include "files/system.h"
#include "form/clock_reading.h"

namespace velmora::cli {

constexpr char kProgram[] = "velmora-cli: ";
constexpr char kWarning[] = "velmora-cli: warning: ";

// A mean-elements message is read whole; larger inputs are refused.
constexpr std::uint64_t kMaxMessageBytes = 256ull * 1024 * 1024;

// "standard input" for "-", else the path.
std::string InputDisplayName(const std::string& path);

// An element-set file is a few hundred bytes; a catalog of every tracked object is a
// few megabytes. --form takes no more than this.
constexpr std::uint64_t kMaxElementSetFileBytes = 64ull * 1024 * 1024;

// The input: FILE opened through `system`, or standard input. Its first bytes may be
// read ahead to tell what kind of text it is; Source() still gives every byte from the
// first, so a pipe streams as it would without the look ahead. Throws FileError when
// FILE cannot be opened.
class RunInput {
public:
    RunInput(System& system, const std::string& path);
    const std::string& DisplayName() const { return m_displayName; }

    // Reads ahead until `enough` holds for what was read, `limit` bytes are read, or the
    // input ends; returns what was read ahead. Throws FileError on a read error.
    template <typename Enough>
    std::string_view ReadAhead(std::size_t limit, Enough enough) {
        char buffer[4096];
        while (m_start.size() < limit && !enough(std::string_view(m_start))) {
            const std::size_t count = m_file->Read(buffer, std::min(sizeof buffer, limit - m_start.size()));
            if (count == 0) break;
            m_start.append(buffer, count);
        }
        return m_start;
    }

    // The input from its first byte: what was read ahead, then the rest.
    TextSource& Source() { return m_source; }
    // Instead of Source(): the whole input, what was read ahead and the rest. Throws
    // FileError when it holds more than `maxBytes` (the message says it cannot be `kind`,
    // "a mean-elements message"), when reading fails or a regular file changed while it
    // was read.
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

    System& m_system;
    std::string m_path;  // empty for standard input
    std::string m_displayName;
    std::unique_ptr<InputFile> m_file;
    std::optional<FileIdentity> m_opened;  // the file as it was when opened
    std::string m_start;
    ReplayingSource m_source{*this};
};

// Where the adjusted text goes: OUT (-o) or standard output. Any input kind writes
// through this; throws FileError when OUT cannot be written, or when it is the input
// written in place.
std::unique_ptr<OutputFile> OpenTextOutput(System& system, const CliOptions& options, const RunInput& input);
// Standard output for a --json report, refused likewise.
std::unique_ptr<OutputFile> OpenReportOutput(System& system, const RunInput& input);

// The whole-second time change of --hours, --minutes and --seconds (or --from/--to), as
// the form adds its three entries.
std::int64_t UserShiftSecondsOf(const CliOptions& options);

// The clock reading that --now or --real-time (the system's clock) moves the sets to;
// nothing without them.
std::optional<ClockReading> TargetClock(const CliOptions& options, System& system);

}  // namespace velmora::cli
