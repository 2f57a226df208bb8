#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "core/calendar.h"

namespace velmora::cli {
namespace {

constexpr char kUsage[] =
    "usage: velmora-cli [--hours H] [--minutes M] [--seconds S | --from T0 --to T1]\n"
    "         [--now UTC | --real-time] [--form] [--fix-checksums] [--check]\n"
    "         [--format tle|json|csv|xml|kvn] [--json] [-o OUT] FILE|-\n";
constexpr char kTryHelp[] = "Try 'velmora-cli --help' for more information.\n";

// Every line within 80 columns.
constexpr char kHelp[] =
    "\n"
    "Moves two-line element sets in time for a launch that slipped: shifts the epoch\n"
    "of line 1 by the time change and turns the RAAN of line 2 with the Earth at the\n"
    "sidereal rate. Every other character stays. Every set of FILE (- for standard\n"
    "input) is adjusted and written to standard output, or to OUT.\n"
    "\n"
    "Time change (whole decimal numbers, signed 32-bit, added with their signs):\n"
    "  --hours H, --minutes M, --seconds S\n"
    "  --from T0 --to T1   the change is T1 - T0, rounded to whole seconds\n"
    "  --now UTC           then move each set to this instant, as the desktop's\n"
    "                      real-time command does\n"
    "  --real-time         as --now, with the system clock\n"
    "  UTC, T0 and T1 are instants like 2024-02-13T23:31:30Z (fractions of a second\n"
    "  and +00:00 allowed; leap seconds are not counted).\n"
    "\n"
    "Input and output:\n"
    "  --form              the desktop form's conversion of the whole text: only the\n"
    "                      first set, the bytes the desktop saves (64 MiB at most);\n"
    "                      without it every set is converted, streamed\n"
    "  --all               every set (the default; kept for scripts)\n"
    "  --format F          read FILE as F (tle, or an orbit mean-elements message in\n"
    "                      json, csv, xml or kvn) instead of telling it by content\n"
    "  --fix-checksums     recompute column 69 of line 1 and line 2\n"
    "  --check             warn about loaded lines whose checksum is wrong\n"
    "  --json              print JSON to standard output instead of the text: one\n"
    "                      object per set in an array (one object with --form)\n"
    "  -o, --output OUT    write the text to OUT: a file is replaced only once all\n"
    "                      is written; /dev/stdout and /dev/fd/N are written as\n"
    "                      they are, so >> keeps appending\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done, 1 input refused or output not written, 2 bad usage.\n";

constexpr char kInstantExample[] = "2024-02-13T23:31:30Z";
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;

int UsageError(const std::string& message) {
    std::cerr << "velmora-cli: " << message << '\n' << kUsage << kTryHelp;
    return kExitUsage;
}

// A time entry: an optional sign and decimal digits, nothing else, within 32 bits.
std::optional<std::int32_t> ReadWholeNumber(const std::string& text) {
    std::size_t at = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (at == text.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > std::int64_t{1} << 31) return std::nullopt;
    }
    const std::int64_t value = text[0] == '-' ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A --now, --from or --to value; nothing after the usage error when malformed.
std::optional<UtcInstant> ReadInstant(const char* option, const std::string& text) {
    const IsoReading reading = ReadIsoDateTime(text);
    if (reading.leapSecond) {
        UsageError(std::string(option) + ": '" + text +
                   "' is a leap second; leap seconds are not counted, use second 59 or the next minute");
        return std::nullopt;
    }
    // An instant names its time zone, and only UTC is taken.
    if (!reading.dateTime || reading.dateTime->zone == IsoDateTime::Zone::None) {
        UsageError(std::string(option) + ": '" + text + "' is not a UTC instant like " + kInstantExample);
        return std::nullopt;
    }
    return InstantOf(*reading.dateTime);
}

// T1 - T0 rounded to whole seconds, half a second away from zero.
std::int64_t WholeSecondsBetween(const UtcInstant& start, const UtcInstant& end) {
    const std::int64_t nanoseconds =
        (end.seconds - start.seconds) * kNanosecondsPerSecond + (end.nanoseconds - start.nanoseconds);
    const std::int64_t half = kNanosecondsPerSecond / 2;
    return nanoseconds >= 0 ? (nanoseconds + half) / kNanosecondsPerSecond
                            : -((-nanoseconds + half) / kNanosecondsPerSecond);
}

}  // namespace

std::variant<CliOptions, int> ParseCliOptions(int argc, const char* const* argv) {
    CliOptions options;
    std::string hoursText, minutesText, secondsText, nowText, fromText, toText;
    bool all = false;
    CLI::App app{"", "velmora-cli"};
    // The same options on every system: on Windows too a word starting with "/" is a
    // path (as under Wine), never an option, so scripts move between systems unchanged.
    app.allow_windows_style_options(false);
    app.set_help_flag();  // --help prints the text above
    bool help = false;
    app.add_flag("--help", help);
    app.set_version_flag("--version", std::string("velmora-cli ") + VELMORA_VERSION);
    auto* hours = app.add_option("--hours", hoursText);
    auto* minutes = app.add_option("--minutes", minutesText);
    auto* seconds = app.add_option("--seconds", secondsText);
    auto* from = app.add_option("--from", fromText);
    auto* to = app.add_option("--to", toText);
    auto* now = app.add_option("--now", nowText);
    auto* realTime = app.add_flag("--real-time", options.realTime);
    now->excludes(realTime);
    from->needs(to);
    to->needs(from);
    for (CLI::Option* other : {hours, minutes, seconds, now, realTime}) {
        from->excludes(other);
        to->excludes(other);
    }
    auto* form = app.add_flag("--form", options.form);
    auto* allFlag = app.add_flag("--all", all);
    form->excludes(allFlag);
    app.add_flag("--fix-checksums", options.fixChecksums);
    app.add_flag("--check", options.check);
    auto* format = app.add_option("--format", options.format)->check(CLI::IsMember({"tle", "json", "csv", "xml", "kvn"}));
    // The form converts element sets; a message has no desktop counterpart.
    form->excludes(format);
    app.add_flag("--json", options.json);
    app.add_option("-o,--output", options.outputPath);
    app.add_option("FILE", options.inputPath);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << '\n';
        return kExitSuccess;
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }
    if (help) {
        std::cout << kUsage << kHelp;
        return kExitSuccess;
    }
    if (app.count("FILE") == 0) return UsageError("FILE is required (- for standard input)");

    const struct {
        CLI::Option* option;
        const std::string& text;
        std::int32_t& value;
    } kEntries[] = {{hours, hoursText, options.hours}, {minutes, minutesText, options.minutes},
                    {seconds, secondsText, options.seconds}};
    for (const auto& entry : kEntries) {
        if (entry.option->count() == 0) continue;
        const std::optional<std::int32_t> value = ReadWholeNumber(entry.text);
        if (!value) {
            return UsageError(entry.option->get_name() + ": '" + entry.text +
                              "' is not a whole decimal number within 32 bits");
        }
        entry.value = *value;
    }
    if (now->count() > 0) {
        const std::optional<UtcInstant> instant = ReadInstant("--now", nowText);
        if (!instant) return kExitUsage;
        options.nowUtc = instant->seconds;  // the clock shows the second that has begun
        options.nowNanoseconds = instant->nanoseconds;
    }
    if (from->count() > 0) {
        const std::optional<UtcInstant> start = ReadInstant("--from", fromText);
        if (!start) return kExitUsage;
        const std::optional<UtcInstant> end = ReadInstant("--to", toText);
        if (!end) return kExitUsage;
        // Whole hours, minutes and seconds with the sign of the change, as a user would type
        // them; four-digit years keep the hours far inside 32 bits.
        const std::int64_t change = WholeSecondsBetween(*start, *end);
        options.hours = static_cast<std::int32_t>(change / kSecondsPerHour);
        options.minutes = static_cast<std::int32_t>(change % kSecondsPerHour / kSecondsPerMinute);
        options.seconds = static_cast<std::int32_t>(change % kSecondsPerMinute);
    }
    return options;
}

}  // namespace velmora::cli
