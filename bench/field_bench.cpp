// The field fitter's speed: the field of a walk as long as a device's file
// holds (3,600 fixes, an hour round a 1.3 km by 1 km field), and of a day's
// log (86,400 fixes, 2.4 hours at 10 fixes a second round a 3.1 km by 2.5 km
// field), each with 0.35 m of noise; and the same day's log cleaned only.
#include <benchmark/benchmark.h>

#include "fitted_field.hpp"
#include "walk_cleaning.hpp"
#include "walked_fields.hpp"

namespace {

using namespace ostrel;
using namespace ostrel::testing;

const WalkedField& DeviceWalk() {
    static const WalkedField walk = WalkRound(Scaled(ShapeNamed("rectangle"), 15.8), WhiteNoise(0.35), 7);
    return walk;
}

const WalkedField& DayLog() {
    static const WalkedField walk = WalkRound(Scaled(ShapeNamed("rectangle"), 37.9), WhiteNoise(0.35), 7, WalkPace{1.3, 10.0});
    return walk;
}

void FitOf(benchmark::State& state, const WalkedField& walked) {
    const Walk walk = walked.AsWalk();
    for (auto _ : state) {
        const FittedField field = FitField(walk);
        benchmark::DoNotOptimize(field.area);
    }
    state.counters["fixes"] = static_cast<double>(walked.points.size());
}

void BM_FieldOfDeviceWalk(benchmark::State& state) { FitOf(state, DeviceWalk()); }
BENCHMARK(BM_FieldOfDeviceWalk)->Unit(benchmark::kMillisecond);

void BM_FieldOfDayLog(benchmark::State& state) { FitOf(state, DayLog()); }
BENCHMARK(BM_FieldOfDayLog)->Unit(benchmark::kMillisecond);

void BM_CleaningOfDayLog(benchmark::State& state) {
    const Walk walk = DayLog().AsWalk();
    for (auto _ : state) {
        const CleanedWalk cleaned = CleanWalk(walk);
        benchmark::DoNotOptimize(cleaned.points.data());
    }
}
BENCHMARK(BM_CleaningOfDayLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
