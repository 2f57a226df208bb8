/*
 * Turns the command line into CliOptions, or into an exit status when the run ends at once.
 * ReadWords goes through the words in order, finds each option in one of two tables, marks it as
 * given and lets the table's reader store its value. Only then are a missing FILE and options that
 * exclude each other looked for, so a bad word is reported before a bad combination. Last, the
 * flags are copied over and a --from/--to interval is turned into hours, minutes and seconds. The
 * first fault found ends the parsing with one message.
 */
#include "cli/cli_options.h"

#include <string_view>

#include "cli/error_stream.h"
#include "core/calendar.h"
#include "core/quoting.h"
#include "files/system.h"

namespace velmora::cli {
namespace {

constexpr char kUsage[] =
    "usage: velmora-cli [--hours H] [--minutes M] [--seconds S | --from T0 --to T1]\n"
    "         [--now UTC | --real-time] [--refit] [--form] [--fix-checksums]\n"
    "         [--check] [--format tle|json|csv|xml|kvn] [--json] [-o OUT] FILE|-\n";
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
    "  --now UTC           instead of a change: move each set to this instant, as\n"
    "                      the desktop's real-time command does\n"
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
    "  --refit             after the shift, fit the mean elements of deep-space\n"
    "                      sets and records (periods of 225 minutes or more) so\n"
    "                      that each starts where the delayed launch puts the\n"
    "                      satellite; one that cannot be fitted keeps the shift,\n"
    "                      with a warning\n"
    "  --json              print JSON to standard output instead of the text: one\n"
    "                      object per set in an array (one object with --form)\n"
    "  -o, --output OUT    write the text to OUT (- for standard output): a file is\n"
    "                      replaced only once all is written; /dev/stdout and\n"
    "                      /dev/fd/N are written as they are, so >> keeps appending\n"
    "  --help, --version\n"
    "\n"
    "An option's value follows it as the next word or after '='; -- ends the options.\n"
    "\n"
    "Exit status: 0 done, 1 input refused or output not written, 2 bad usage.\n";

constexpr char kVersion[] = "velmora-cli " VELMORA_VERSION "\n";
constexpr char kProgramPrefix[] = "velmora-cli: ";
constexpr std::string_view kStandardStreamName = "-";
// Also the prefix by which ReadWords recognises a long option.
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kShortOutput = "-o";
constexpr char kInstantExample[] = "2024-02-13T23:31:30Z";
constexpr const char* kFormats[] = {"tle", "json", "csv", "xml", "kvn"};
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;

// The command line as read so far: which options were given, and their values.
struct GivenOptions {
    // Kept apart from the values, since a value cannot tell whether it was given: --hours 0 still
    // counts as a time change and excludes --now.
    bool hours = false, minutes = false, seconds = false, from = false, to = false, now = false, format = false,
         output = false, realTime = false, form = false, all = false, fixChecksums = false, check = false, json = false,
         refit = false;
    std::optional<std::string> file;
    UtcInstant start, end;  // of --from and --to
    CliOptions options;
};

// Reads an option's value into `given`; the reason when it cannot.
using ValueReader = std::optional<std::string> (*)(const std::string& value, GivenOptions& given);

// One row per option with a value: its name, the mark to set in GivenOptions, and the function
// that checks and stores the value. ReadWords needs no code of its own for a new row.
struct ValueOption {
    std::string_view name;
    bool GivenOptions::*given;
    ValueReader read;
};

struct FlagOption {
    std::string_view name;
    bool GivenOptions::*given;
};

// Where help, version and usage errors go.
struct Printer {
    System& system;
    ErrorStream& err;

    // The message comes first, then the usage. Returning the status lets callers report and leave
    // in one statement.
    int UsageError(const std::string& message) const {
        // An option's value is the user's own, but shown to a terminal all the same.
        err << kProgramPrefix << EscapedText(message) << '\n' << kUsage << kTryHelp;
        return kExitUsage;
    }

    // Help and version go to standard output; a failed write is told like any other.
    int PrintOut(std::string_view text) const {
        // The commit belongs inside the try block: a failure that shows only when the output is
        // finished must also end in a message and exit status 1.
        try {
            const std::unique_ptr<OutputFile> out = system.StandardOutput();
            out->Write(text);
            out->Commit();
            return kExitSuccess;
        } catch (const FileError& error) {
            err << kProgramPrefix << error.what() << '\n';
            return kExitFailure;
        }
    }
};

// "'text'" as a message shows an option's value.
std::string Quoted(std::string_view text) { return std::string(1, '\'').append(text) + '\''; }

// A time entry: an optional sign and decimal digits, nothing else, within 32 bits.
std::optional<std::int32_t> ReadWholeNumber(const std::string& text) {
    std::size_t at = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Refuses an empty text and a sign with no digits, which also makes the later look at text[0]
    // valid.
    if (at == text.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        magnitude = magnitude * 10 + (text[at] - '0');
        // Testing after each digit keeps the 64-bit magnitude from overflowing, however long the
        // text is. The bound lets 2147483648 itself through because -2147483648 is a valid 32-bit
        // value.
        if (magnitude > std::int64_t{1} << 31) return std::nullopt;
    }
    const std::int64_t value = text[0] == '-' ? -magnitude : magnitude;
    // Here 2147483648 without a minus sign is refused, having passed the bound in the loop.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A --now, --from or --to value; the reason when it is none.
std::optional<std::string> ReadInstant(const std::string& text, UtcInstant& instant) {
    const IsoReading reading = ReadIsoDateTime(text);
    // Asked first so that a leap second gets its own explanation instead of the general message
    // below.
    if (reading.leapSecond) {
        return Quoted(text) + " is a leap second; leap seconds are not counted, use second 59 or the next minute";
    }
    // An instant names its time zone, and only UTC is taken.
    if (!reading.dateTime || reading.dateTime->zone == IsoDateTime::Zone::None) {
        return Quoted(text) + " is not a UTC instant like " + kInstantExample;
    }
    instant = InstantOf(*reading.dateTime);
    return std::nullopt;
}

// The entry to fill is a template argument, so each of the three options gets a plain function
// that fits ValueReader and can stand in the constant table.
template <std::int32_t CliOptions::*entry>
std::optional<std::string> ReadTimeEntry(const std::string& text, GivenOptions& given) {
    const std::optional<std::int32_t> value = ReadWholeNumber(text);
    if (!value) return Quoted(text) + " is not a whole decimal number within 32 bits";
    given.options.*entry = *value;
    return std::nullopt;
}

std::optional<std::string> ReadStart(const std::string& text, GivenOptions& given) {
    return ReadInstant(text, given.start);
}

std::optional<std::string> ReadEnd(const std::string& text, GivenOptions& given) {
    return ReadInstant(text, given.end);
}

std::optional<std::string> ReadNow(const std::string& text, GivenOptions& given) {
    UtcInstant instant;
    // The instant is read into a local first, so the options stay untouched when the text is
    // refused.
    if (std::optional<std::string> why = ReadInstant(text, instant)) return why;
    given.options.nowUtc = instant.seconds;  // the clock shows the second that has begun
    given.options.nowNanoseconds = instant.nanoseconds;
    return std::nullopt;
}

// The name must match exactly, in lower case: JSON is refused with the list "tle, json, csv, xml,
// kvn".
std::optional<std::string> ReadFormat(const std::string& text, GivenOptions& given) {
    for (const char* format : kFormats) {
        if (text == format) {
            given.options.format = text;
            return std::nullopt;
        }
    }
    std::string formats;
    for (const char* format : kFormats) formats += (formats.empty() ? "" : ", ") + std::string(format);
    return Quoted(text) + " is not one of " + formats;
}

std::optional<std::string> ReadOutput(const std::string& text, GivenOptions& given) {
    if (text.empty()) return "'' names no file (- for standard output)";
    // For "-" the path stays unset, which OpenTextOutput takes as standard output. The option
    // still counts as given, so a second --output is refused.
    if (text != kStandardStreamName) given.options.outputPath = text;
    return std::nullopt;
}

// The short form -o has no row: ReadWords turns it into --output first, so messages about it use
// the long name.
constexpr ValueOption kValueOptions[] = {
    {"--hours", &GivenOptions::hours, ReadTimeEntry<&CliOptions::hours>},
    {"--minutes", &GivenOptions::minutes, ReadTimeEntry<&CliOptions::minutes>},
    {"--seconds", &GivenOptions::seconds, ReadTimeEntry<&CliOptions::seconds>},
    {"--from", &GivenOptions::from, ReadStart},
    {"--to", &GivenOptions::to, ReadEnd},
    {"--now", &GivenOptions::now, ReadNow},
    {"--format", &GivenOptions::format, ReadFormat},
    {"--output", &GivenOptions::output, ReadOutput},
};

// Flags only set their mark here; ParseCliOptions copies them to the options. --all is not copied,
// as it is the default, and serves only to be refused together with --form.
constexpr FlagOption kFlags[] = {
    {"--real-time", &GivenOptions::realTime},
    {"--form", &GivenOptions::form},
    {"--all", &GivenOptions::all},
    {"--fix-checksums", &GivenOptions::fixChecksums},
    {"--check", &GivenOptions::check},
    {"--refit", &GivenOptions::refit},
    {"--json", &GivenOptions::json},
};

// T1 - T0 rounded to whole seconds, half a second away from zero.
std::int64_t WholeSecondsBetween(const UtcInstant& start, const UtcInstant& end) {
    // The difference of the nanoseconds may be negative and then takes from the seconds: from
    // 10.75 s to 12.25 s gives 2 s less 0.5 s, so 1.5 s.
    const std::int64_t nanoseconds =
        (end.seconds - start.seconds) * kNanosecondsPerSecond + (end.nanoseconds - start.nanoseconds);
    const std::int64_t half = kNanosecondsPerSecond / 2;
    // Integer division cuts toward zero, so half a second is added to the magnitude and the sign
    // put back afterwards: 10.5 s gives 11 and -10.5 s gives -11.
    return nanoseconds >= 0 ? (nanoseconds + half) / kNanosecondsPerSecond
                            : -((-nanoseconds + half) / kNanosecondsPerSecond);
}

// Reads the words of the command line into `given`; the exit status when the run ends
// here (help, version or a usage error).
std::optional<int> ReadWords(int argc, const char* const* argv, GivenOptions& given, const Printer& say) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Only the first "--" ends the options. After it a word is taken as FILE even if it begins
        // with a dash, so "-- -a.tle" reads -a.tle.
        if (!optionsEnded && word == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is FILE, meaning standard input. An empty word is taken as FILE too, both to
        // keep word[0] valid and so that ParseCliOptions can refuse it with a message of its own.
        if (optionsEnded || word == kStandardStreamName || word.empty() || word[0] != '-') {
            if (given.file) return say.UsageError("one FILE only: " + Quoted(*given.file) + " and " + Quoted(word));
            given.file = std::string(word);
            continue;
        }
        // Acts as soon as the word is reached: a fault in an earlier word is reported instead, and
        // later words are not looked at. No FILE is needed.
        if (word == "--help") return say.PrintOut(std::string(kUsage) + kHelp);
        if (word == "--version") return say.PrintOut(kVersion);

        // "--name value", "--name=value", "-o value" or "-ovalue".
        std::string_view name = word;
        std::optional<std::string_view> attached;
        if (word.substr(0, 2) == kEndOfOptions) {
            // Cuts at the first equals sign, so "--output=a=b" gives the value "a=b". "--output="
            // attaches an empty value, which is not the same as none: the next word is then left
            // alone.
            if (const std::size_t equals = word.find('='); equals != std::string_view::npos) {
                name = word.substr(0, equals);
                attached = word.substr(equals + 1);
            }
        } else if (word.substr(0, kShortOutput.size()) == kShortOutput) {
            name = "--output";
            // A bare -o leaves the value unattached, to be taken from the next word.
            if (word.size() > kShortOutput.size()) attached = word.substr(kShortOutput.size());
        }
        bool known = false;
        for (const ValueOption& option : kValueOptions) {
            if (name != option.name) continue;
            known = true;
            // A repeated option is an error; neither the first nor the last value wins silently.
            if (given.*option.given) return say.UsageError(std::string(name) + " is given twice");
            given.*option.given = true;
            std::string value;
            if (attached) {
                value = std::string(*attached);
            } else if (i + 1 < argc) {
                // The next word is taken whatever it looks like, which is what lets "--hours -3"
                // work. Advancing i keeps it from being read again as an option.
                value = argv[++i];
            } else {
                return say.UsageError(std::string(name) + " needs a value");
            }
            // The reader gives only the reason and the option's name is put before it, as in
            // "--hours: '1.5' is not a whole decimal number within 32 bits".
            if (const std::optional<std::string> why = option.read(value, given)) {
                return say.UsageError(std::string(name) + ": " + *why);
            }
        }
        for (const FlagOption& flag : kFlags) {
            if (name != flag.name) continue;
            known = true;
            // A flag is either there or not: "--json=1" is refused, not read as on.
            if (attached) return say.UsageError(std::string(name) + " takes no value");
            if (given.*flag.given) return say.UsageError(std::string(name) + " is given twice");
            given.*flag.given = true;
        }
        // Quotes the whole word as typed, with any attached value.
        if (!known) return say.UsageError("unknown option " + Quoted(word));
    }
    return std::nullopt;
}

// The first of `options` that was given, or nothing.
const char* FirstGiven(std::initializer_list<std::pair<const char*, bool>> options) {
    // The order of the list decides which name a message uses when several were given.
    for (const auto& [name, given] : options) {
        if (given) return name;
    }
    return nullptr;
}

// Options that cannot go together: the first pair found.
std::optional<int> CheckCombinations(const GivenOptions& given, const Printer& say) {
    // Each group is reduced to one name for the messages below: with --minutes and --now given,
    // the user reads "--now excludes --minutes".
    const char* const change =
        FirstGiven({{"--hours", given.hours}, {"--minutes", given.minutes}, {"--seconds", given.seconds}});
    const char* const clock = FirstGiven({{"--now", given.now}, {"--real-time", given.realTime}});
    const char* const interval = FirstGiven({{"--from", given.from}, {"--to", given.to}});
    // True when exactly one of the two was given. Past this line both or neither are there, so
    // ParseCliOptions need only ask for --from.
    if (given.from != given.to) return say.UsageError(given.from ? "--from needs --to" : "--to needs --from");
    // One time change at a time: the clock's instant replaces the hours, minutes and seconds.
    if (interval && (change || clock)) {
        return say.UsageError(std::string(interval) + " excludes " + (change ? change : clock));
    }
    if (clock && change) return say.UsageError(std::string(clock) + " excludes " + change);
    if (given.now && given.realTime) return say.UsageError("--now excludes --real-time");
    if (given.form && given.all) return say.UsageError("--form excludes --all");
    // The form converts element sets; a message has no desktop counterpart.
    if (given.form && given.format) return say.UsageError("--form excludes --format");
    // The form's conversion is the desktop's, which is the plain shift.
    if (given.form && given.refit) return say.UsageError("--form excludes --refit");
    return std::nullopt;
}

}  // namespace

std::variant<CliOptions, int> ParseCliOptions(int argc, const char* const* argv, System& system, ErrorStream& err) {
    const Printer say{system, err};
    GivenOptions given;
    // A status here is not always a failure: printed help or version text also ends the run, with
    // status 0.
    if (const std::optional<int> status = ReadWords(argc, argv, given, say)) return *status;
    if (!given.file) return say.UsageError("FILE is required (- for standard input)");
    if (given.file->empty()) return say.UsageError("FILE: '' names no file (- for standard input)");
    if (const std::optional<int> status = CheckCombinations(given, say)) return *status;

    // The readers have already stored their values in these options; what follows adds FILE, the
    // flags and the interval.
    CliOptions& options = given.options;
    options.inputPath = *given.file;
    options.realTime = given.realTime;
    options.form = given.form;
    options.fixChecksums = given.fixChecksums;
    options.check = given.check;
    options.refit = given.refit;
    options.json = given.json;
    // CheckCombinations has refused --from together with --hours, --minutes or --seconds, so no
    // entry of the user's is overwritten.
    if (given.from) {
        // Whole hours, minutes and seconds with the sign of the change, as a user would type
        // them; four-digit years keep the hours far inside 32 bits.
        const std::int64_t change = WholeSecondsBetween(given.start, given.end);
        // Division and remainder both keep the sign of the change, so the three parts add up to it
        // again in UserShiftSecondsOf. A change of -3725 s becomes -1 hour, -2 minutes and -5
        // seconds.
        options.hours = static_cast<std::int32_t>(change / kSecondsPerHour);
        options.minutes = static_cast<std::int32_t>(change % kSecondsPerHour / kSecondsPerMinute);
        options.seconds = static_cast<std::int32_t>(change % kSecondsPerMinute);
    }
    return options;
}

}  // namespace velmora::cli
