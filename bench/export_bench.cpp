// Timing of the summary's per-file work: our geodesic figures and the
// self-crossing test of an outline of up to the table's 3600 points.
// Built with -DOSTREL_BENCH=ON; run build-bench/bench/export_bench.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "batch_summary.hpp"
#include "load_measurement.hpp"
#include "field_geometry.hpp"

namespace ostrel {
namespace {

// A field walked round: a rough circle of `n` points some 100 m across,
// with the device's jitter of a few centimetres.
std::unique_ptr<TrackTable> WalkedField(int n) {
    auto table = std::make_unique<TrackTable>();
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * i / n;
        const double jitter = 2e-7 * std::sin(i * 12.9898);
        table->points[i] = TrackPoint{114.31 + 6e-4 * std::cos(angle) + jitter,
                                      30.52 + 5e-4 * std::sin(angle) - jitter, 0};
    }
    table->count = n;
    return table;
}

// The sweep's hard case: a simple serpentine whose long teeth all span the
// same longitudes, so every tooth overlaps every other one along x and only
// the latitude test tells them apart; it closes round its left side.
std::unique_ptr<TrackTable> Serpentine(int n) {
    auto table = std::make_unique<TrackTable>();
    const int teeth = (n - 2) / 2;
    int k = 0;
    for (int i = 0; i < teeth; ++i) {
        const double latitude = 30.52 + i * 1e-6;
        table->points[k++] = TrackPoint{(i % 2) ? 114.311 : 114.310, latitude, 0};
        table->points[k++] = TrackPoint{(i % 2) ? 114.310 : 114.311, latitude, 0};
    }
    table->points[k++] = TrackPoint{114.309, 30.52 + teeth * 1e-6, 0};
    table->points[k++] = TrackPoint{114.309, 30.52 - 1e-6, 0};
    table->count = k;
    return table;
}

void BM_SelfIntersectionWalkedField(benchmark::State& state) {
    const auto table = WalkedField(static_cast<int>(state.range(0)));
    const std::vector<GeoPosition> outline = FieldOutline(*table);
    for (auto _ : state) benchmark::DoNotOptimize(IsOutlineSelfIntersecting(outline));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelfIntersectionWalkedField)->Arg(100)->Arg(1000)->Arg(3600)->Complexity();

void BM_SelfIntersectionSerpentine(benchmark::State& state) {
    const auto table = Serpentine(static_cast<int>(state.range(0)));
    const std::vector<GeoPosition> outline = FieldOutline(*table);
    if (IsOutlineSelfIntersecting(outline) != false) state.SkipWithError("the serpentine must be simple");
    for (auto _ : state) benchmark::DoNotOptimize(IsOutlineSelfIntersecting(outline));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelfIntersectionSerpentine)->Arg(100)->Arg(1000)->Arg(3600)->Complexity();

void BM_GeodesicFigures(benchmark::State& state) {
    const auto table = WalkedField(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::vector<GeoPosition> outline = FieldOutline(*table);
        benchmark::DoNotOptimize(GeodesicOutlineMeasures(outline));
        benchmark::DoNotOptimize(GeodesicTrackLength(*table));
    }
}
BENCHMARK(BM_GeodesicFigures)->Arg(161)->Arg(3600);

// A summary's work for one file: read once with its hash, then its row.
void BM_SummarizeSampleFile(benchmark::State& state) {
    const std::string path = std::string(OSTREL_SAMPLES) + "/面积测量2015年04月09日20时25分00秒.nmea";
    auto scratch = std::make_unique<LoadedMeasurement>();
    ReadOptions options;
    options.sha256 = true;
    for (auto _ : state) {
        LoadMeasurement(path, *scratch, options);
        benchmark::DoNotOptimize(SummaryRecordOf(*scratch));
    }
}
BENCHMARK(BM_SummarizeSampleFile);

}  // namespace
}  // namespace ostrel

BENCHMARK_MAIN();
