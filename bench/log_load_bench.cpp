// A log of another receiver loaded with its figures: LoadMeasurement
// (recognition, reading, kind, stamp, times, the geodesic figures, the
// simplified table, the results text that shows the figures), which is all
// the window does before drawing ("Window"), and then
// ComputeMeasurementFigures, which the summary, the exports and the report
// add (the outline's self-crossing test). A day's NMEA 0183 log at 1 Hz
// (86,400 fixes, an RMC and a GGA sentence each) and a 100,000-point GPX
// track.
// Run: build/bench/log_load_bench --benchmark_repetitions=10
//        --benchmark_report_aggregates_only=true   (Release, -DOSTREL_BENCH=ON)
// The median is the figure to quote. "Reused" keeps one value for every
// load, as the window does from its second import on; "Fresh" takes a new
// value each time, as its first import does, memory from the system
// included. The Walk100k benchmarks time the parts of the GPX's load one by
// one (--benchmark_filter=Walk).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "field_geometry.hpp"
#include "load_measurement.hpp"
#include "measurement_figures.hpp"
#include "nmea_day_log.hpp"
#include "ogr_log_tracks.hpp"
#include "plane_projection.hpp"
#include "track_simplification.hpp"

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

void LoadWithFigures(benchmark::State& state, const std::string& path, std::size_t points, bool reuse,
                     bool measurementFigures = true) {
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
        if (measurementFigures) benchmark::DoNotOptimize(ostrel::ComputeMeasurementFigures(m).trackLength);
        if (m.AllPoints().size() != points) state.SkipWithError("not every point was loaded");
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_DayNmeaReused(benchmark::State& state) { LoadWithFigures(state, DayNmea(), 86400, true); }
void BM_DayNmeaFresh(benchmark::State& state) { LoadWithFigures(state, DayNmea(), 86400, false); }
void BM_Gpx100kReused(benchmark::State& state) { LoadWithFigures(state, LongGpx(), 100000, true); }
void BM_Gpx100kFresh(benchmark::State& state) { LoadWithFigures(state, LongGpx(), 100000, false); }
void BM_DayNmeaWindow(benchmark::State& state) { LoadWithFigures(state, DayNmea(), 86400, true, false); }
void BM_Gpx100kWindow(benchmark::State& state) { LoadWithFigures(state, LongGpx(), 100000, true, false); }
BENCHMARK(BM_DayNmeaWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gpx100kWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayNmeaReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayNmeaFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gpx100kReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gpx100kFresh)->Unit(benchmark::kMillisecond);

// The parts of the GPX's load after GDAL's reading (ogr_log_bench times
// that), each on the same 100,000 points: the geodesic figures, the
// simplification for the map, and the figures' self-crossing test.
const std::vector<ostrel::TrackPoint>& WalkPoints() {
    static const std::vector<ostrel::TrackPoint> points = [] {
        std::vector<ostrel::TrackPoint> walk(100000);
        for (int i = 0; i < static_cast<int>(walk.size()); ++i) {
            int hour, minute, second;
            ostrel::bench::FixAt(i, walk[i].latitude, walk[i].longitude, hour, minute, second);
        }
        return walk;
    }();
    return points;
}

void BM_Walk100kGeodesicFigures(benchmark::State& state) {
    const ostrel::TrackView walk(WalkPoints().data(), WalkPoints().size());
    for (auto _ : state) benchmark::DoNotOptimize(ostrel::GeodesicTrackFigures(walk).area);
}
BENCHMARK(BM_Walk100kGeodesicFigures)->Unit(benchmark::kMillisecond);

// The same figures of the walk's first points: one pass up to
// kTwoThreadTrackPoints, then two halves at once. Wall time, as the second
// thread's work is not the calling thread's CPU time.
void BM_WalkGeodesicFigures(benchmark::State& state) {
    const ostrel::TrackView walk(WalkPoints().data(), static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ostrel::GeodesicTrackFigures(walk).area);
}
BENCHMARK(BM_WalkGeodesicFigures)
    ->Arg(3600)->Arg(10000)->Arg(19999)->Arg(20000)->Arg(40000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Walk100kSimplifyToCount(benchmark::State& state) {
    std::vector<ostrel::PlanePoint> plane;
    for (const ostrel::TrackPoint& point : WalkPoints()) {
        const ostrel::GaussKruegerCoordinates c = ostrel::ProjectToGaussKrueger(point, ostrel::ThreeDegreeZone(114.31));
        plane.push_back(ostrel::PlanePoint{c.northing, c.easting});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ostrel::SimplifyToCount(plane, ostrel::kTrackCapacity, ostrel::TrackShape::Ring));
    }
}
BENCHMARK(BM_Walk100kSimplifyToCount)->Unit(benchmark::kMillisecond);

void BM_Walk100kSelfCrossing(benchmark::State& state) {
    const std::vector<ostrel::GeoPosition> outline =
        ostrel::FieldOutline(ostrel::TrackView(WalkPoints().data(), WalkPoints().size()));
    for (auto _ : state) benchmark::DoNotOptimize(ostrel::IsOutlineSelfIntersecting(outline));
}
BENCHMARK(BM_Walk100kSelfCrossing)->Unit(benchmark::kMillisecond);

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
