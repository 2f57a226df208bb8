#pragma once
// Where a run of velmora-cli reads and writes: FILE or standard input, and OUT or
// standard output through an OutputFile, which never leaves a half-written file.

#include <optional>
#include <ostream>
#include <string>

#include "cli/cli_options.h"
#include "conversion/clock_reading.h"
#include "files/file_reading.h"
#include "files/output_file.h"

namespace velmora::cli {

constexpr char kProgram[] = "velmora-cli: ";
constexpr char kWarning[] = "velmora-cli: warning: ";

// "standard input" for "-", else the path.
std::string InputDisplayName(const std::string& path);

// The input's descriptor: FILE opened for reading, or standard input (not owned). Throws
// FileError when FILE cannot be opened.
class RunInput {
public:
    explicit RunInput(const std::string& path);
    int Descriptor() const { return m_file.IsOpen() ? m_file.Descriptor() : 0; }

private:
    OpenFile m_file;
};

// Where the adjusted text goes: OUT (-o) or standard output. Any input kind writes
// through this; throws OutputError when OUT cannot be written.
OutputFile OpenTextOutput(const CliOptions& options);

// The clock reading that --now or --real-time moves the sets to; nothing without them.
// False, after a message, when the instant cannot be shown as a UTC date.
bool ReadTargetClock(const CliOptions& options, const UtcTimeSource& clock, std::optional<ClockReading>& reading,
                     std::ostream& err);

}  // namespace velmora::cli
