// The NMEA 0183 log reader on a 24-hour 1 Hz log (86,400 epochs, an RMC and a
// GGA sentence each, about 13 MB) read from a file, as a load reads it.
// Run: build/bench/nmea_log_bench --benchmark_repetitions=10
//        --benchmark_report_aggregates_only=true   (built with -DOSTREL_BENCH=ON)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "nmea_day_log.hpp"
#include "nmea_log.hpp"

namespace {

// The log is written once, beside the system's other temporary files.
const std::string& DayLogPath() {
    static const std::string path = [] {
        std::string pattern = "/tmp/ostrel-nmea-bench-XXXXXX";
        const int fd = mkstemp(pattern.data());
        std::FILE* out = fdopen(fd, "wb");
        ostrel::bench::WriteDayLog(out, 1, 0);
        std::fclose(out);
        std::atexit([] { std::remove(DayLogPath().c_str()); });
        return pattern;
    }();
    return path;
}

// Reads the day's log `state.iterations()` times; `reuse` keeps one track for
// all reads, so that only the first pays for the memory of its fixes.
void ReadDayLog(benchmark::State& state, bool reuse) {
    const std::string& path = DayLogPath();
    long bytes = 0;
    std::size_t fixes = 0;
    ostrel::LogTrack kept;
    for (auto _ : state) {
        ostrel::LogTrack fresh;
        ostrel::LogTrack& track = reuse ? kept : fresh;
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        ostrel::ReadNmeaLog(stream, track);
        bytes = std::ftell(stream);
        std::fclose(stream);
        fixes = track.fixes.size();
        benchmark::DoNotOptimize(track.fixes.data());
    }
    if (fixes != 86400) state.SkipWithError("the log did not give 86,400 fixes");
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["fixes"] = static_cast<double>(fixes);
    state.counters["MB"] = bytes / 1e6;
}

// As a load reads a file: a new track, its memory taken from the system.
void BM_ReadDayLogFromFile(benchmark::State& state) { ReadDayLog(state, false); }
BENCHMARK(BM_ReadDayLogFromFile)->Unit(benchmark::kMillisecond);

// The reading alone: the track's memory is there from the read before.
void BM_ReadDayLogIntoReusedTrack(benchmark::State& state) { ReadDayLog(state, true); }
BENCHMARK(BM_ReadDayLogIntoReusedTrack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
