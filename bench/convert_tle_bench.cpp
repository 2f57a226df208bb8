// How long one conversion of a typical element set takes, with a form that does nothing.
// Run: cmake -B build-bench -DVELMORA_BUILD_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release &&
//      cmake --build build-bench && build-bench/bench/velmora_bench --benchmark_repetitions=10

#include <benchmark/benchmark.h>

#include "core/fixed_format.h"
#include "form/tle_conversion.h"

namespace {

const char kIss[] =
    "ISS (ZARYA)\r\n"
    "1 25544U 98067A   08123.45678901  .00020137  00000-0  16538-3 0  9993\r\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\r\n";

void ConvertTypicalElementSet(benchmark::State& run) {
    velmora::ConversionState state;
    velmora::SilentForm form;
    state.m_strOriginalTle = kIss;
    state.m_bTleLoaded = 1;
    state.m_nHours = 1;
    state.m_nMinutes = 30;
    for (auto _ : run) {
        velmora::ConvertTle(state, form);
        benchmark::DoNotOptimize(state.m_strModifiedTle.data());
    }
}
BENCHMARK(ConvertTypicalElementSet);

void FormatEpochDay(benchmark::State& run) {
    double day = 123.45678901;
    for (auto _ : run) {
        benchmark::DoNotOptimize(velmora::FormatFixed(day, velmora::kEpochDayFormat));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FormatEpochDay);

}  // namespace
