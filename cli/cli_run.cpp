#include "cli/cli_run.h"

#include "cli/cli_io.h"
#include "core/quoting.h"

namespace velmora::cli {

namespace {

// The --json report goes to standard output; OUT naming the same file (/dev/stdout, or
// the file standard output is sent to) would mix the text into the report.
bool ReportMeetsOut(const CliOptions& options, System& system) {
    if (!options.json || !options.outputPath) return false;
    const std::optional<FileIdentity> out = system.Identify(*options.outputPath);
    const std::optional<FileIdentity> report = system.StandardOutput()->WrittenInPlace();
    return out && report && out->SameFile(*report);
}

}  // namespace

int RunCli(const CliOptions& options, ErrorStream& err, System& system) {
    const std::optional<ClockReading> reading = TargetClock(options, system);
    try {
        if (ReportMeetsOut(options, system)) {
            err << kProgram << "OUT " << EscapedText("'" + *options.outputPath + "'")
                << " is standard output, where --json writes its report; write the text elsewhere or leave out -o "
                   "(the report holds it); nothing was written\n";
            return kExitUsage;
        }
        RunInput input(system, options.inputPath);
        if (options.form) return RunFormConversion(options, input, reading, err, system);
        if (const std::optional<int> status = RunIfMeanElementsMessage(input, options, err, system)) return *status;
        return RunCatalogConversion(options, input, reading, err, system);
    } catch (const FileError& error) {
        // The message names the file as the user gave it, which may hold anything.
        err << kProgram << EscapedText(error.what()) << '\n';
        return kExitFailure;
    }
}

}  // namespace velmora::cli
