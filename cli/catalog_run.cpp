/*
 * Streams the input one element set at a time: each set is shifted in memory, optionally refitted,
 * then sent out as text, as an element of a JSON array, or both. The first refused set or
 * malformed part stops all further writing, but reading goes on so that later faults are reported
 * in the same run. Warnings and errors are collected by line and finished after the loop. The
 * outputs are committed only at the end, once the input has been found unchanged, no error was
 * counted and at least one set was seen.
 */
#include "cli/cli_run.h"

#include "cli/cli_io.h"
#include "cli/json_report.h"
#include "cli/line_messages.h"
#include "core/catalog.h"
#include "core/epoch_text.h"
#include "core/fixed_format.h"
#include "core/quoting.h"
#include "core/tle_checksum.h"
#include "form/tle_conversion.h"
#include "orbit/set_refit.h"

namespace velmora::cli {
namespace {

constexpr char kNoSetMessage[] =
    ": no element set found (a title line, then a line beginning with \"1 \" and one beginning with \"2 \")";

std::string LineOf(const std::string& name, std::size_t line) { return name + ": line " + std::to_string(line) + ": "; }
std::string SetAt(const std::string& name, std::size_t firstLine) {
    return name + ": element set at line " + std::to_string(firstLine) + ": ";
}

// The time change of every set: the user's, or with a clock up to the clock's instant,
// measured from each set's own epoch as the desktop's real-time command measures.
TimeChange ChangeOfRun(const CliOptions& options, const std::optional<ClockReading>& reading) {
    // A clock reading takes the place of the user's hours, minutes and seconds. The resulting
    // shift then differs from set to set, which is why later steps use shift.shiftSeconds and not
    // the change itself.
    if (reading) return TimeChange::ToInstant(reading->instant);
    return TimeChange::Of(UserShiftSecondsOf(options));
}

// The --json object of a set: the texts that the form would show after converting it alone.
SetReport ReportOfSet(const TleSet& set, std::string_view adjusted, const SetShift& shift,
                      const TimeChange& change) {
    SetReport report;
    report.adjustedTle = std::string(adjusted);
    report.originalEpoch = EpochText(AfterEpochDisplay(shift.epochDayRead));
    report.modifiedEpoch = EpochText(AfterEpochDisplay(shift.epochDay));
    report.userDelta = FormatFixed(static_cast<double>(change.seconds) * kDaysPerSecond, kDeltaDaysFormat);
    report.realTimeDelta = kDeltaNotComputed;
    report.mode = ConversionMode::User;
    // Only a move to an instant has a real-time delta to show; a change in seconds keeps the "not
    // computed" text set above.
    if (change.kind != TimeChange::Kind::Seconds) {
        report.realTimeDelta = FormatFixed(shift.realTimeDeltaDays, kDeltaDaysFormat);
        report.mode = ConversionMode::RealTime;
    }
    report.shiftSeconds = shift.shiftSeconds;
    report.line = set.firstLine;
    return report;
}

}  // namespace

int RunCatalogConversion(const CliOptions& options, RunInput& input, const std::optional<ClockReading>& reading,
                         ErrorStream& err, System& system) {
    const std::string& name = input.DisplayName();
    TextSource& source = input.Source();
    RunOutputs outputs(system, options, input);

    const TimeChange change = ChangeOfRun(options, reading);
    LineMessages errors(err, kProgram);
    LineMessages warnings(err, kWarning);
    std::string adjusted;  // the set being adjusted
    std::size_t sets = 0;

    CatalogReader reader(source);
    TleSet set;
    for (CatalogReader::Step step; (step = reader.Next(set)) != CatalogReader::Step::End;) {
        // Taken before this step can add an error of its own. Once it is false it stays false, so
        // later sets are only examined for faults.
        const bool writing = errors.Count() == 0;
        if (step == CatalogReader::Step::Blank) {
            if (writing && outputs.WritesText()) outputs.WriteText(reader.BlankLine());
            continue;
        }
        // A file that changed while it is streamed shows faults of its own making: once it
        // has, that is the one thing to tell.
        const auto checkUnchanged = [&] {
            // Past the number of messages that are shown, the file is not queried again for each
            // fault; the check after the loop still covers the whole read.
            if (errors.Count() < LineMessages::kMaxShown) input.CheckUnchanged();
        };
        if (step == CatalogReader::Step::Problem) {
            checkUnchanged();
            errors.Report(LineOf(name, reader.ProblemLine()) + reader.ProblemMessage());
            continue;
        }
        ++sets;
        const std::size_t line1Number = set.firstLine + (set.title.empty() ? 0 : 1);
        if (options.check) {
            const std::string problems = DescribeChecksumProblems(set.lines);
            if (!problems.empty()) {
                warnings.Report(SetAt(name, set.firstLine) + problems);
            }
        }
        // The copy has exactly the length of the set's text, so a position in the set is the same
        // position in the copy. The pointer holds until the next resize, which comes with the next
        // set.
        adjusted.resize(set.Text().size());
        char* const out = adjusted.data();
        const SetShift shift = AdjustCatalogSet(set, change, options.fixChecksums, out);
        if (shift.refusedField) {
            checkUnchanged();
            const bool onLine2 = shift.refusedField == std::string_view("RAAN");
            errors.Report(LineOf(name, onLine2 ? line1Number + 1 : line1Number) + "the " + shift.refusedField +
                          " field '" + InputExcerpt(shift.refusedText) + "' " + shift.refusedBecause);
            continue;
        }
        for (const std::string& warning : CalendarWarnings(shift)) {
            warnings.Report(LineOf(name, set.firstLine) + warning);
        }
        if (!writing) continue;  // nothing will be written, refitted or not
        std::optional<orbit::SetRefit> refit;
        if (options.refit) {
            const std::string_view text = set.Text();
            // The refit gets the original lines and their counterparts in the adjusted copy, so it
            // must run before the copy is reported or written. The near-Earth distance is measured
            // only when there is a JSON report to put it in.
            refit = orbit::RefitShiftedLines(
                set.lines, InCopy(text, set.lines.line1, out), InCopy(text, set.lines.line2, out), shift.shiftSeconds,
                options.json ? orbit::NearEarthDistance::Measure : orbit::NearEarthDistance::Skip);
            if (!refit->warning.empty()) warnings.Report(SetAt(name, set.firstLine) + refit->warning, true);
        }
        if (outputs.WritesReport()) {
            SetReport setReport = ReportOfSet(set, adjusted, shift, change);
            setReport.refit = std::move(refit);
            // The flag marks the first element of the array. Refused sets are counted too, but
            // nothing is written after one, so the first element written always belongs to set 1.
            outputs.WriteReport(JsonArrayElement(setReport, sets == 1));
        }
        if (outputs.WritesText()) {
            outputs.WriteText(adjusted);
            outputs.WriteText(set.line2End);
        }
    }
    // Comes before the commit, so a file that changed during the read throws here and OUT is not
    // replaced.
    input.CheckUnchanged();
    // Warnings first, without those about a refit that is not written; the errors last.
    warnings.Finish(errors.Count() == 0);
    errors.Finish();
    if (errors.Count() > 0) {
        // A pipe, device or terminal cannot be replaced whole: say what it already got.
        const OutputFile* text = outputs.Text();
        if (text && text->Sent() > 0 && text->WrittenInPlace()) {
            err << kProgram << std::to_string(text->Sent()) << " bytes of the text had already gone to "
                << text->Name() << ", which is written as the text comes and cannot be taken back\n";
        }
        return kExitFailure;
    }
    if (sets == 0) {
        err << kProgram << name << kNoSetMessage << '\n';
        return kExitFailure;
    }
    // The array must be closed before the commit, which ends the output.
    if (outputs.WritesReport()) outputs.WriteReport(kJsonArrayEnd);
    outputs.Commit();
    return kExitSuccess;
}

}  // namespace velmora::cli
