// Prints every set and delay of the refit table as it would be written, for a judge
// that shares no code with the refit. Each case is six lines:
//   # name | delay s | outcome | plain shift m | written m | resolution m
//   original line 1, original line 2, delay in seconds, written line 1, written line 2
// With --sets it prints the table itself instead, for a judge of velmora-cli --refit:
//   # delays: 600 -2400 ...
//   then each set as a catalog holds it: its name as the title, line 1, line 2

#include <cstdio>
#include <string>

#include "orbit_refit_cases.h"

namespace {

const char* Name(velmora::orbit::RefitOutcome outcome) {
    using velmora::orbit::RefitOutcome;
    switch (outcome) {
    case RefitOutcome::NearEarth: return "near-Earth";
    case RefitOutcome::WithinResolution: return "within resolution";
    case RefitOutcome::Refitted: return "refitted";
    case RefitOutcome::FitFailed: return "fit failed";
    case RefitOutcome::NotImproved: return "not improved";
    case RefitOutcome::OriginalFails: return "original fails";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::orbit;
    using namespace velmora::orbit::testing;
    if (argc == 2 && std::string(argv[1]) == "--sets") {
        std::printf("# delays:");
        for (const std::int64_t delay : kDelaysSeconds) std::printf(" %lld", static_cast<long long>(delay));
        std::printf("\n");
        for (const RefitSet& set : kDeepSpaceSets) std::printf("%s\n%s\n%s\n", set.name, set.line1, set.line2);
        return 0;
    }
    for (const RefitSet& set : kDeepSpaceSets) {
        for (const std::int64_t delay : kDelaysSeconds) {
            const Lines original{set.line1, set.line2};
            Lines written = PlainShift(original, delay);
            const auto originalElements = ReadTleLines(original.line1, original.line2);
            const auto shiftedElements = ReadTleLines(written.line1, written.line2);
            if (!originalElements || !shiftedElements) return 1;
            const RefitResult r = RefitShiftedSet(*originalElements, *shiftedElements, delay);
            if (r.outcome == RefitOutcome::Refitted) written.line2 = WriteFields(written.line2, r.fields);
            std::printf("# %s | %lld s | %s | %.1f | %.1f | %.1f %s\n%s\n%s\n%lld\n%s\n%s\n", set.name,
                        static_cast<long long>(delay), Name(r.outcome), r.plainDistanceM, r.writtenDistanceM,
                        r.resolutionM, r.reason.c_str(), original.line1.c_str(), original.line2.c_str(),
                        static_cast<long long>(delay), written.line1.c_str(), written.line2.c_str());
        }
    }
    return 0;
}
