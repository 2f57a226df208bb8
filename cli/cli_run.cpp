#include "cli/cli_run.h"

#include "cli/catalog_run.h"
#include "cli/cli_io.h"
#include "cli/form_run.h"
#include "cli/omm_run.h"
#include "core/quoting.h"
#include "files/file_errors.h"

namespace velmora::cli {

int RunCli(const CliOptions& options, ErrorStream& err, const UtcTimeSource& clock, ReadFunction read) {
    const std::optional<ClockReading> reading = TargetClock(options, clock);
    try {
        RunInput input(options.inputPath, read);
        if (options.form) return RunFormConversion(options, input, reading, err);
        if (const std::optional<int> status = RunIfMeanElementsMessage(input, options, err, clock)) return *status;
        return RunCatalogConversion(options, input, reading, err);
    } catch (const FileError& error) {
        // The message names the file as the user gave it, which may hold anything.
        err << kProgram << EscapedText(error.what()) << '\n';
        return kExitFailure;
    }
}

}  // namespace velmora::cli
