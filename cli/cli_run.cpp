#include "cli/cli_run.h"

#include "cli/catalog_run.h"
#include "cli/cli_io.h"
#include "cli/form_run.h"
#include "files/file_errors.h"

namespace velmora::cli {

int RunCli(const CliOptions& options, std::ostream& err, const UtcTimeSource& clock) {
    std::optional<ClockReading> reading;
    if (!ReadTargetClock(options, clock, reading, err)) return kExitFailure;
    try {
        return options.form ? RunFormConversion(options, reading, err) : RunCatalogConversion(options, reading, err);
    } catch (const FileError& error) {
        err << kProgram << error.what() << '\n';
        return kExitFailure;
    }
}

}  // namespace velmora::cli
