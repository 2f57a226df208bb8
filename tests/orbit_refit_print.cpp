// Prints every set and delay of the refit table, and the hard cases, as they would be
// written, for a judge that shares no code with the refit. Each case is six lines:
//   # name | delay s | refitted or kept | plain shift m | written m  warning
//   original line 1, original line 2, delay in seconds, written line 1, written line 2
// With --sets it prints the table itself instead, for a judge of velmora-cli --refit:
//   # delays: 600 -2400 ...
//   then each set as a catalog holds it: its name as the title, line 1, line 2

#include <cstdio>
#include <string>

#include "orbit_refit_cases.h"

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
    const auto print = [](const RefitSet& set, std::int64_t delay) {
        const auto written = RefitElementSet(set.line1, set.line2, delay);
        if (!written) return false;
        const SetRefit& r = written->refit;
        std::printf("# %s | %lld s | %s | %.1f | %.1f %s\n%s\n%s\n%lld\n%s\n%s\n", set.name,
                    static_cast<long long>(delay), r.refitted ? "refitted" : "kept", r.plainDistanceM,
                    r.writtenDistanceM, r.warning.c_str(), set.line1, set.line2, static_cast<long long>(delay),
                    written->line1.c_str(), written->line2.c_str());
        return true;
    };
    for (const RefitSet& set : kDeepSpaceSets) {
        for (const std::int64_t delay : kDelaysSeconds) {
            if (!print(set, delay)) return 1;
        }
    }
    for (const HardCase& hard : kHardCases) {
        if (!print(hard.set, hard.delay)) return 1;
    }
    return 0;
}
