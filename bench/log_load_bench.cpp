// A log of another receiver loaded as the window loads it before drawing:
// LoadMeasurement (recognition, reading, kind, stamp, times, the simplified
// table, the results text) and ComputeMeasurementFigures. A day's NMEA 0183
// log at 1 Hz (86,400 fixes, an RMC and a GGA sentence each) and a
// 100,000-point GPX track.
// Run: build/bench/log_load_bench --benchmark_repetitions=10
//        --benchmark_report_aggregates_only=true   (Release, -DOSTREL_BENCH=ON)
// The median is the figure to quote. "Reused" keeps one value for every
// load, as the window does from its second import on; "Fresh" takes a new
// value each time, as its first import does, memory from the system
// included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "load_measurement.hpp"
#include "measurement_figures.hpp"
#include "nmea_day_log.hpp"
#include "ogr_log_tracks.hpp"

namespace {

// A log in the system's temporary folder, written once, removed at exit.
std::string WrittenOnce(const char* name, void (*write)(const std::string& path)) {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/ostrel-load-bench-" +
                       std::to_string(getpid()) + "-" + name;
    write(path);
    return path;
}

const std::string& DayNmea() {
    static const std::string path = WrittenOnce("day.log", [](const std::string& at) {
        std::FILE* out = std::fopen(at.c_str(), "wb");
        ostrel::bench::WriteDayLog(out, 1, 0);
        std::fclose(out);
    });
    return path;
}

const std::string& LongGpx() {
    static const std::string path = WrittenOnce("walk.gpx", [](const std::string& at) {
        std::ofstream(at, std::ios::binary) << ostrel::bench::GpxTrack(100000);
    });
    return path;
}

void LoadWithFigures(benchmark::State& state, const std::string& path, std::size_t points, bool reuse) {
    auto kept = std::make_unique<ostrel::LoadedMeasurement>();
    for (auto _ : state) {
        std::unique_ptr<ostrel::LoadedMeasurement> fresh;
        if (!reuse) fresh = std::make_unique<ostrel::LoadedMeasurement>();
        ostrel::LoadedMeasurement& m = reuse ? *kept : *fresh;
        const ostrel::LoadState load = ostrel::LoadMeasurement(path, m);
        if (load.status != ostrel::LoadStatus::Loaded) {
            state.SkipWithError(ostrel::DescribeLoadFailure(load).c_str());
            break;
        }
        const ostrel::MeasurementFigures figures = ostrel::ComputeMeasurementFigures(m);
        benchmark::DoNotOptimize(figures.trackLength);
        if (m.AllPoints().size() != points) state.SkipWithError("not every point was loaded");
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_DayNmeaReused(benchmark::State& state) { LoadWithFigures(state, DayNmea(), 86400, true); }
void BM_DayNmeaFresh(benchmark::State& state) { LoadWithFigures(state, DayNmea(), 86400, false); }
void BM_Gpx100kReused(benchmark::State& state) { LoadWithFigures(state, LongGpx(), 100000, true); }
void BM_Gpx100kFresh(benchmark::State& state) { LoadWithFigures(state, LongGpx(), 100000, false); }
BENCHMARK(BM_DayNmeaReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayNmeaFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gpx100kReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gpx100kFresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(DayNmea().c_str());
    std::remove(LongGpx().c_str());
    return 0;
}
