// What the refit costs: one deep-space fit, one SDP4 initialisation with its propagation
// to the epoch (a fit does dozens), and a catalogue of near-Earth sets shifted with and
// without the refit, where the refit only decides to leave each set alone.
// Run: cmake -B build-bench -DVELMORA_BUILD_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release &&
//      cmake --build build-bench --target velmora_orbit_bench && build-bench/bench/velmora_orbit_bench

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/orbit_refit_cases.h"

namespace {

using namespace velmora::orbit;

constexpr std::int64_t kDelaySeconds = 10800;

void RefitDeepSpaceSet(benchmark::State& run) {
    const testing::RefitSet& set = testing::kDeepSpaceSets[run.range(0)];
    const testing::Lines original{set.line1, set.line2};
    const testing::Lines shifted = testing::PlainShift(original, kDelaySeconds);
    const MeanElements originalElements = ReadTleLines(original.line1, original.line2).value();
    const MeanElements shiftedElements = ReadTleLines(shifted.line1, shifted.line2).value();
    for (auto _ : run) {
        RefitResult r = RefitShiftedSet(originalElements, shiftedElements, kDelaySeconds);
        benchmark::DoNotOptimize(r);
    }
    run.SetLabel(set.name);
}
BENCHMARK(RefitDeepSpaceSet)->DenseRange(0, std::size(testing::kDeepSpaceSets) - 1)->Unit(benchmark::kMicrosecond);

void InitialiseDeepSpaceAndPropagateToEpoch(benchmark::State& run) {
    const testing::RefitSet& geostationary = testing::kDeepSpaceSets[3];
    const MeanElements elements = ReadTleLines(geostationary.line1, geostationary.line2).value();
    for (auto _ : run) {
        Propagation p = Propagator(elements).At(0.0);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(InitialiseDeepSpaceAndPropagateToEpoch);

// 30,000 near-Earth sets with their inclinations, nodes, eccentricities and mean motions
// spread over the catalogue's range.
std::vector<testing::Lines> NearEarthCatalogue() {
    constexpr int kSets = 30000;
    std::vector<testing::Lines> catalogue;
    catalogue.reserve(kSets);
    for (int i = 0; i < kSets; ++i) {
        char line1[80], line2[80];
        std::snprintf(line1, sizeof line1, "1 %05dU 98067A   24%03d.%08d  .00016717  00000-0  10270-3 0  9990",
                      10000 + i, 1 + i % 365, (i * 7919) % 100000000);
        const double n = i;
        std::snprintf(line2, sizeof line2, "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f563530", 10000 + i,
                      std::fmod(n * 0.37, 180.0), std::fmod(n * 1.3, 360.0), (i * 13) % 200000, std::fmod(n * 2.1, 360.0),
                      std::fmod(n * 0.7, 360.0), 11.0 + (i % 5500) * 0.001);
        catalogue.push_back({line1, line2});
    }
    return catalogue;
}

void Shift(testing::Lines& set) {
    velmora::ShiftElementSet(set.line1, set.line2, velmora::TimeChange::Of(60), velmora::FieldReading::Strict);
}

void PlainShiftNearEarthCatalogue(benchmark::State& run) {
    std::vector<testing::Lines> catalogue = NearEarthCatalogue();
    for (auto _ : run) {
        for (testing::Lines& set : catalogue) Shift(set);
        benchmark::ClobberMemory();
    }
    run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(catalogue.size()));
}
BENCHMARK(PlainShiftNearEarthCatalogue)->Unit(benchmark::kMillisecond);

// The refit's part for a near-Earth set: the deep-space test from line 2. Only a
// deep-space set goes on to read both sets and fit.
void PlainShiftAndRefitNearEarthCatalogue(benchmark::State& run) {
    std::vector<testing::Lines> catalogue = NearEarthCatalogue();
    std::int64_t deepSpace = 0;
    for (auto _ : run) {
        for (testing::Lines& set : catalogue) {
            Shift(set);
            if (IsDeepSpaceLine2(set.line2).value_or(false)) ++deepSpace;
        }
        benchmark::ClobberMemory();
    }
    if (deepSpace != 0) run.SkipWithError("a set of the near-Earth catalogue was taken for deep space");
    run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(catalogue.size()));
}
BENCHMARK(PlainShiftAndRefitNearEarthCatalogue)->Unit(benchmark::kMillisecond);

// The same through the refit's own entry, with both sets read as a caller that does not
// look at line 2 first would: the decision is the refit's first step.
void PlainShiftAndRefitCallNearEarthCatalogue(benchmark::State& run) {
    std::vector<testing::Lines> catalogue = NearEarthCatalogue();
    std::int64_t refitted = 0;
    for (auto _ : run) {
        for (testing::Lines& set : catalogue) {
            const auto original = ReadTleLines(set.line1, set.line2);
            Shift(set);
            const auto shifted = ReadTleLines(set.line1, set.line2);
            if (!original || !shifted) continue;
            refitted += RefitShiftedSet(*original, *shifted, 60).outcome != RefitOutcome::NearEarth;
        }
        benchmark::ClobberMemory();
    }
    if (refitted != 0) run.SkipWithError("a set of the near-Earth catalogue was not left to the plain shift");
    run.SetItemsProcessed(run.iterations() * static_cast<std::int64_t>(catalogue.size()));
}
BENCHMARK(PlainShiftAndRefitCallNearEarthCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
