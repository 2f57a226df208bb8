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
    "usage: velmora-cli [--hours H] [--minutes M] [--seconds S | --from T0 --to T1]\n"
    "                   [--now UTC | --real-time] [--all] [--fix-checksums] [--check]\n"
    "                   [--format tle|json|csv|xml|kvn] [--json] [-o OUT] FILE|-\n"
    "Try 'velmora-cli --help' for more information.\n";

constexpr char kInstantExample[] = "2024-02-13T23:31:30Z";
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;

// A --now, --from or --to value; prints the usage error and gives nothing when malformed.
std::optional<std::int64_t> ReadInstant(const char* option, const std::string& text) {
    std::optional<std::int64_t> instant = ParseUtcInstant(text);
    if (!instant) {
        std::cerr << "velmora-cli: " << option << ": '" << text << "' is not a UTC instant like " << kInstantExample
                  << '\n'
                  << kUsage;
    }
    return instant;
}

}  // namespace

std::variant<CliOptions, int> ParseCliOptions(int argc, const char* const* argv) {
    CliOptions options;
    std::string nowText, fromText, toText;
    CLI::App app{kDescription, "velmora-cli"};
    app.set_version_flag("--version", std::string("velmora-cli ") + VELMORA_VERSION);
    auto* hours = app.add_option("--hours", options.hours, "hours of the time change (signed 32-bit)");
    auto* minutes = app.add_option("--minutes", options.minutes, "minutes of the time change (signed 32-bit)");
    auto* seconds = app.add_option("--seconds", options.seconds, "seconds of the time change (signed 32-bit)");
    auto* from = app.add_option("--from", fromText,
                                "with --to: the time change is T1 - T0 (UTC instants YYYY-MM-DDTHH:MM:SSZ), "
                                "as if typed as hours, minutes and seconds");
    auto* to = app.add_option("--to", toText, "the launch instant the set is moved to, with --from");
    auto* now = app.add_option("--now", nowText,
                               "after the shift above, move the set to this UTC instant (YYYY-MM-DDTHH:MM:SSZ) "
                               "as the real-time command of the desktop does");
    auto* realTime = app.add_flag("--real-time", options.realTime, "as --now, with the system clock");
    now->excludes(realTime);
    from->needs(to);
    to->needs(from);
    for (CLI::Option* other : {hours, minutes, seconds, now, realTime}) {
        from->excludes(other);
        to->excludes(other);
    }
    app.add_flag("--all", options.all,
                 "adjust every element set of the input, in order, each keeping its line ends "
                 "(with --json: a JSON array, one object per set)");
    app.add_flag("--fix-checksums", options.fixChecksums,
                 "recompute the checksum (column 69) of line 1 and line 2 of every adjusted set");
    app.add_flag("--check", options.check,
                 "warn on standard error about each loaded set whose line checksums are wrong");
    app.add_option("--format", options.format,
                   "read FILE as this form instead of telling it by its content: tle (element sets), or a "
                   "mean-elements message (OMM) as json, csv, xml or kvn")
        ->check(CLI::IsMember({"tle", "json", "csv", "xml", "kvn"}));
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
        options.nowUtc = ReadInstant("--now", nowText);
        if (!options.nowUtc) return kExitUsage;
    }
    if (from->count() > 0) {
        const std::optional<std::int64_t> start = ReadInstant("--from", fromText);
        if (!start) return kExitUsage;
        const std::optional<std::int64_t> end = ReadInstant("--to", toText);
        if (!end) return kExitUsage;
        // Whole hours, minutes and seconds with the sign of the change, as a user would type
        // them; four-digit years keep the hours far inside 32 bits.
        const std::int64_t change = *end - *start;
        options.hours = static_cast<std::int32_t>(change / kSecondsPerHour);
        options.minutes = static_cast<std::int32_t>(change % kSecondsPerHour / kSecondsPerMinute);
        options.seconds = static_cast<std::int32_t>(change % kSecondsPerMinute);
    }
    return options;
}

}  // namespace velmora::cli
