// The measurement core against the reference libraries, per point and per
// file. Run: build/bench/core_bench (built with -DOSTREL_BENCH=ON).
#include <GeographicLib/TransverseMercator.hpp>
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fixed_text.hpp"
#include "line_reader.hpp"
#include "load_measurement.hpp"
#include "loaded_measurement.hpp"
#include "map_datum.hpp"
#include "measurement_reader.hpp"
#include "plane_projection.hpp"

namespace {

using ostrel::TrackPoint;

// A walk over a field near Wuhan, one point a metre or so apart.
std::vector<TrackPoint> FieldPoints(int count) {
    std::vector<TrackPoint> points;
    for (int i = 0; i < count; ++i) {
        // Longitude comes first in a TrackPoint. Sixty points run east, then the next row starts
        // one step north at the first longitude: i = 61 gives 114.31001, 30.52001. A count of 3600
        // fills a square grid of 60 by 60.
        points.push_back(TrackPoint{114.31 + (i % 60) * 1e-5, 30.52 + (i / 60) * 1e-5, 202500});
    }
    return points;
}

// Turns the same points into the text the reader parses, so the file benchmarks and the per-point
// ones work on the same positions.
std::string DeviceFile(int count) {
    std::string bytes;
    char line[96];
    for (const TrackPoint& p : FieldPoints(count)) {
        // Latitude is written before longitude here, the reverse of the struct's order. Seven
        // decimals keep the 1e-5 degree steps, and a line takes 44 characters, well inside the
        // buffer.
        std::snprintf(line, sizeof line, "2015-04-09,20:25:01,%.7f,%.7f\r\n", p.latitude, p.longitude);
        bytes += line;
    }
    // Hex escapes fix these bytes whatever the encoding of the source. Such an escape swallows any
    // hex digits after it, so the character that follows one must not be a hex digit.
    bytes += "\xC3\xE6\xBB\xFD: 6001.45\xC6\xBD\xB7\xBD\xC3\xD7(9.00\xC4\xB6)\r\n";
    return bytes;
}

void BM_ProjectToPlane(benchmark::State& state) {
    const auto points = FieldPoints(3600);
    for (auto _ : state) {
        for (const TrackPoint& p : points) benchmark::DoNotOptimize(ostrel::ProjectToPlane(p));
    }
    // Counting points rather than passes makes the report give points per second, comparable
    // across the projection benchmarks.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_ProjectToPlane);

void ProjTransverseMercator(benchmark::State& state, const char* definition) {
    PJ_CONTEXT* context = proj_context_create();
    // The context and the projection are made before the loop, so their set-up stays out of the
    // timing.
    PJ* zone = proj_create(context, definition);
    const auto points = FieldPoints(3600);
    for (auto _ : state) {
        for (const TrackPoint& p : points) {
            // PROJ takes radians here, longitude first, so the conversion from degrees is timed as
            // part of the cost of each point.
            const PJ_COORD in = proj_coord(proj_torad(p.longitude), proj_torad(p.latitude), 0, 0);
            benchmark::DoNotOptimize(proj_trans(zone, PJ_FWD, in));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    // The projection belongs to the context and must go before it.
    proj_destroy(zone);
    proj_context_destroy(context);
}
BENCHMARK_CAPTURE(ProjTransverseMercator, proj_default,
                  "+proj=tmerc +lon_0=114 +k=1 +x_0=500000 +ellps=WGS84");
// Same projection with PROJ's faster, less exact algorithm, to set beside the default one.
BENCHMARK_CAPTURE(ProjTransverseMercator, proj_approx,
                  "+proj=tmerc +approx +lon_0=114 +k=1 +x_0=500000 +ellps=WGS84");

void BM_GeographicLibTransverseMercator(benchmark::State& state) {
    const GeographicLib::TransverseMercator tm(GeographicLib::Constants::WGS84_a(),
                                               GeographicLib::Constants::WGS84_f(), 1.0);
    const auto points = FieldPoints(3600);
    double x = 0, y = 0;
    for (auto _ : state) {
        for (const TrackPoint& p : points) {
            // Takes degrees, with the central meridian first and latitude before longitude. Unlike
            // the PROJ definitions, it adds no 500000 m false easting to x.
            tm.Forward(114.0, p.latitude, p.longitude, x, y);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_GeographicLibTransverseMercator);

void BM_ConvertToMapDatum(benchmark::State& state) {
    const auto points = FieldPoints(3600);
    double lat = 0, lon = 0;
    for (auto _ : state) {
        for (const TrackPoint& p : points) {
            ostrel::ConvertToMapDatum(p.latitude, p.longitude, lat, lon);
            benchmark::DoNotOptimize(lat);
            benchmark::DoNotOptimize(lon);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_ConvertToMapDatum);

// Starts the records of a load, as the loader does for each file.
void Begin(ostrel::LoadedMeasurement& m) {
    // The name and the stamp given here agree, and the points' time, 20:25:01, is one second
    // later.
    ostrel::BeginLoad(m, "面积测量2015年04月09日20时25分00秒.nmea", ostrel::SourceFormat::DeviceFile,
                      ostrel::MeasurementKind::Area, {2015, 4, 9, 20, 25, 0});
}

// Reading a 3,600-point file from memory, per file: points, text lines and
// each point's own time.
void BM_ReadMeasurementFile(benchmark::State& state) {
    const std::string bytes = DeviceFile(3600);
    // One value serves all passes, so its allocation is not timed.
    auto m = std::make_unique<ostrel::LoadedMeasurement>();
    for (auto _ : state) {
        // Runs inside the timed loop because the records must be started afresh before each read.
        Begin(*m);
        ostrel::LineReader lines(bytes);
        ostrel::ReadMeasurementFile(lines, *m);
        benchmark::DoNotOptimize(m->records.table.count);
    }
    // Must match the count given to DeviceFile; the closing results line is not counted.
    state.SetItemsProcessed(state.iterations() * 3600);
}
BENCHMARK(BM_ReadMeasurementFile)->Unit(benchmark::kMicrosecond);

// The same file loaded from the disk (the page cache, after the first run)
// as every road loads it: the name's rules, the open and its checks, the read.
void BM_LoadMeasurement(benchmark::State& state) {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char folder[] = "/tmp/ostrel-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/面积测量2015年04月09日20时25分00秒.nmea";
    const std::string bytes = DeviceFile(3600);
    // If the file cannot be opened, nothing is written and the status check in the loop ends the
    // benchmark.
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    auto m = std::make_unique<ostrel::LoadedMeasurement>();
    for (auto _ : state) {
        if (ostrel::LoadMeasurement(path, *m).status != ostrel::LoadStatus::Loaded) {
            state.SkipWithError("not loaded");
            // Leaves the loop rather than the function, so the temporary file and folder are still
            // removed.
            break;
        }
        benchmark::DoNotOptimize(m->records.table.count);
    }
    state.SetItemsProcessed(state.iterations() * 3600);
    // The file goes first, as a folder can only be removed once empty.
    std::remove(path.c_str());
    std::remove(folder);
}
BENCHMARK(BM_LoadMeasurement)->Unit(benchmark::kMicrosecond);

// The whole core road of one file: read, convert every point for the map,
// print its two texts, project every point for the plot.
void BM_CoreRoad(benchmark::State& state) {
    const std::string bytes = DeviceFile(3600);
    auto m = std::make_unique<ostrel::LoadedMeasurement>();
    // Static storage keeps a full table's worth of points off the stack.
    static ostrel::PlanePoint pccbuf[ostrel::kTrackCapacity];
    char latstr[ostrel::kFixedTextSize], lonstr[ostrel::kFixedTextSize];
    for (auto _ : state) {
        Begin(*m);
        ostrel::LineReader lines(bytes);
        ostrel::ReadMeasurementFile(lines, *m);
        const ostrel::TrackTable& table = m->records.table;
        for (int i = 0; i < table.count; ++i) {
            double lat = 0, lon = 0;
            ostrel::ConvertToMapDatum(table.points[i].latitude, table.points[i].longitude, lat, lon);
            ostrel::FormatFixed6(lat, latstr);
            ostrel::FormatFixed6(lon, lonstr);
            benchmark::DoNotOptimize(latstr);
        }
        // Projects the points as read, not the converted ones, in a second pass after all the
        // texts are made.
        for (int i = 0; i < table.count; ++i) pccbuf[i] = ostrel::ProjectToPlane(table.points[i]);
        benchmark::DoNotOptimize(pccbuf);
    }
}
// No item count is set, so the figure is the time of one whole file.
BENCHMARK(BM_CoreRoad)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
