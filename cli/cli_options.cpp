#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "conversion/clock_reading.h"

namespace velmora::cli {
namespace {

constexpr char kDescription[] =
    "Moves a two-line element set in time for a launch that slipped: shifts the epoch of "
    "line 1 by the time change and turns the RAAN of line 2 with the Earth at the sidereal "
    "rate. Every other character stays. The adjusted element set goes to standard output.";

constexpr char kUsage[] =
    "usage: velmora-cli [--hours H] [--minutes M] [--seconds S] [--now UTC | --real-time]\n"
    "                   [--json] [-o OUT] FILE|-\n"
    "Try 'velmora-cli --help' for more information.\n";

}  // namespace

std::variant<CliOptions, int> ParseCliOptions(int argc, const char* const* argv) {
    CliOptions options;
    std::string nowText;
    CLI::App app{kDescription, "velmora-cli"};
    app.set_version_flag("--version", std::string("velmora-cli ") + VELMORA_VERSION);
    app.add_option("--hours", options.hours, "hours of the time change (signed 32-bit)");
    app.add_option("--minutes", options.minutes, "minutes of the time change (signed 32-bit)");
    app.add_option("--seconds", options.seconds, "seconds of the time change (signed 32-bit)");
    auto* now = app.add_option("--now", nowText,
                               "after the shift above, move the set to this UTC instant (YYYY-MM-DDTHH:MM:SSZ) "
                               "as the real-time command of the desktop does");
    auto* realTime = app.add_flag("--real-time", options.realTime, "as --now, with the system clock");
    now->excludes(realTime);
    app.add_flag("--json", options.json, "print one JSON object with the adjusted set, epochs and deltas");
    app.add_option("-o,--output", options.outputPath, "write the adjusted set to OUT instead of standard output");
    app.add_option("FILE", options.inputPath, "element-set file, or - for standard input")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return kExitSuccess;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << '\n';
        return kExitSuccess;
    } catch (const CLI::ParseError& error) {
        std::cerr << "velmora-cli: " << error.what() << '\n' << kUsage;
        return kExitUsage;
    }
    if (!nowText.empty() || now->count() > 0) {
        options.nowUtc = ParseUtcInstant(nowText);
        if (!options.nowUtc) {
            std::cerr << "velmora-cli: --now: '" << nowText << "' is not a UTC instant like 2024-02-13T23:31:30Z\n"
                      << kUsage;
            return kExitUsage;
        }
    }
    return options;
}

}  // namespace velmora::cli
