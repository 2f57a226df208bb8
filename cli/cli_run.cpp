/*
 * Builds one input and hands it to one of three conversions, turning a FileError from any of them
 * into a message and the failure status.
 */
#include "cli/cli_run.h"

#include "cli/catalog_run.h"
#include "cli/cli_io.h"
#include "cli/form_run.h"
#include "cli/omm_run.h"
#include "core/quoting.h"

namespace velmora::cli {

int RunCli(const CliOptions& options, ErrorStream& err, System& system) {
    const std::optional<ClockReading> reading = TargetClock(options, system);
    try {
        RunInput input(system, options.inputPath);
        if (options.form) return RunFormConversion(options, input, reading, err, system);
        // An empty status means the input was not handled as a mean-elements message, so the same
        // input goes on to the catalog conversion.
        if (const std::optional<int> status = RunIfMeanElementsMessage(input, options, err, system)) return *status;
        return RunCatalogConversion(options, input, reading, err, system);
    } catch (const FileError& error) {
        // The message names the file as the user gave it, which may hold anything.
        err << kProgram << EscapedText(error.what()) << '\n';
        return kExitFailure;
    }
}

}  // namespace velmora::cli
