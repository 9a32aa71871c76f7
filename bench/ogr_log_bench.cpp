// The GPX, KML and GeoJSON reader on long tracks read from files.
// Run: build/bench/ogr_log_bench --benchmark_repetitions=5 (built with
// -DOSTREL_BENCH=ON); the median is the figure to quote.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ogr_log.hpp"
#include "ogr_log_tracks.hpp"

namespace {

// A file in the system's temporary folder, removed when the object goes.
class TrackFile {
public:
    TrackFile(const std::string& name, const std::string& bytes) {
        const char* folder = std::getenv("TMPDIR");
        m_path = std::string(folder != nullptr ? folder : "/tmp") + "/ostrel-bench-" +
                std::to_string(getpid()) + "-" + name;
        std::ofstream(m_path, std::ios::binary) << bytes;
        m_size = bytes.size();
    }
    ~TrackFile() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }
    std::size_t size() const { return m_size; }

private:
    std::string m_path;
    std::size_t m_size = 0;
};

// The whole file, as the loader reads it before GDAL parses it.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReadTrack(benchmark::State& state, const TrackFile& file, ostrel::SourceFormat format) {
    std::size_t fixes = 0;
    for (auto _ : state) {
        ostrel::LogFile log;
        ostrel::ReadOgrLog(ReadFileBytes(file.path()), format, log);
        if (!log.error.empty()) state.SkipWithError(log.error.c_str());
        fixes = 0;
        for (const ostrel::LogTrack& track : log.tracks) fixes += track.fixes.size();
        benchmark::DoNotOptimize(log.tracks.data());
    }
    state.counters["fixes"] = static_cast<double>(fixes);
    state.counters["MB"] = static_cast<double>(file.size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(fixes));
}

void BM_ReadGpx(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count. Being
    // static, the file is written on the first call only and removed at exit, so a second Arg size
    // would still read the first one's file.
    static const TrackFile file("track.gpx", ostrel::bench::GpxTrack(static_cast<int>(state.range(0))));
    ReadTrack(state, file, ostrel::SourceFormat::Gpx);
}
// At one fix a second this is longer than a day: fix 86,400 gets hour (86400 / 3600) % 24 = 0, so
// the times start again from 00:00:00 on the same date.
BENCHMARK(BM_ReadGpx)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadKmlTrack(benchmark::State& state) {
    static const TrackFile file("track.kml", ostrel::bench::KmlTrack(static_cast<int>(state.range(0))));
    ReadTrack(state, file, ostrel::SourceFormat::Kml);
}
BENCHMARK(BM_ReadKmlTrack)->Arg(100000)->Unit(benchmark::kMillisecond);

// These points carry no height or time, unlike those of the GPX track, so the two figures measure
// different work per fix.
void BM_ReadGeoJson(benchmark::State& state) {
    static const TrackFile file("track.geojson",
                                ostrel::bench::GeoJsonLine(static_cast<int>(state.range(0))));
    ReadTrack(state, file, ostrel::SourceFormat::GeoJson);
}
BENCHMARK(BM_ReadGeoJson)->Arg(100000)->Unit(benchmark::kMillisecond);

// The recognition of a file's head, done for every file a user opens.
void BM_RecognizeGpxHead(benchmark::State& state) {
    // Cut before the loop, so only the recognition is timed.
    const std::string head = ostrel::bench::GpxTrack(100).substr(0, ostrel::kOgrLogHeadSize);
    for (auto _ : state) benchmark::DoNotOptimize(ostrel::RecognizeOgrLog(head));
}
BENCHMARK(BM_RecognizeGpxHead);

}  // namespace

BENCHMARK_MAIN();
