#pragma once
// The command line of velmora-cli.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "cli/error_stream.h"
#include "files/system.h"

namespace velmora::cli {

struct CliOptions {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;  // --from T0 --to T1 fills these three with T1 - T0
    bool json = false;
    std::optional<std::string> outputPath;  // -o OUT
    std::string inputPath;                  // FILE, or "-" for standard input
    std::optional<std::int64_t> nowUtc;     // --now, or the system clock with --real-time
    std::int32_t nowNanoseconds = 0;        // --now's fraction of its second, for mean-elements records
    bool realTime = false;
    bool form = false;          // --form: the desktop form's single conversion of the whole text
    bool fixChecksums = false;  // --fix-checksums: rewrite column 69 of the adjusted lines
    bool check = false;         // --check: warn about loaded lines whose checksum is wrong
    bool refit = false;         // --refit: deep-space sets fitted to where the delayed launch puts them
    std::optional<std::string> format;  // --format: tle, json, csv, xml or kvn instead of telling by content
};

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // input unreadable or refused, output not written
constexpr int kExitUsage = 2;    // bad options

// Either the options to run with, or the exit status after --help, --version or a usage
// error (the text has then been printed: help and version on the standard output of
// `system`, errors on `err`).
std::variant<CliOptions, int> ParseCliOptions(int argc, const char* const* argv, System& system, ErrorStream& err);

}  // namespace velmora::cli
