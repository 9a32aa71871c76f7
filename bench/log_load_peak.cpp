// Peak memory of loading a log with its figures, as the window does: writes
// an NMEA 0183 log of DAYS days at 1 Hz with NOISE passed-over sentences
// after each epoch, loads it (LoadMeasurement, ComputeMeasurementFigures)
// and prints the file's size, the points, and the growth of the process's
// peak resident size. The growth must follow the points, not the file: the
// same day with more noise grows the same; two days grow twice as much.
// Run: build/bench/log_load_peak DAYS NOISE
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "load_measurement.hpp"
#include "measurement_figures.hpp"
#include "nmea_day_log.hpp"
#include "peak_memory.hpp"

using ostrel::bench::PeakResidentKiB;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: log_load_peak DAYS NOISE\n");
        return 2;
    }
    const char* folder = std::getenv("TMPDIR");
    const std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/ostrel-load-peak-" +
                             std::to_string(getpid()) + ".log";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::perror("log_load_peak");
        return 1;
    }
    ostrel::bench::WriteDayLog(out, std::atoi(argv[1]), std::atoi(argv[2]));
    const long bytes = std::ftell(out);
    std::fclose(out);

    auto m = std::make_unique<ostrel::LoadedMeasurement>();
    const long before = PeakResidentKiB();
    const ostrel::LoadState load = ostrel::LoadMeasurement(path, *m);
    const ostrel::MeasurementFigures figures = ostrel::ComputeMeasurementFigures(*m);
    const long after = PeakResidentKiB();
    std::remove(path.c_str());
    if (load.status != ostrel::LoadStatus::Loaded) {
        std::fprintf(stderr, "log_load_peak: %s\n", ostrel::DescribeLoadFailure(load).c_str());
        return 1;
    }
    std::printf("file %.1f MB, %zu points (%d drawn), length %.0f m, peak resident %+ld KiB (%.0f bytes a point)\n",
                bytes / 1e6, m->AllPoints().size(), m->records.table.count, figures.trackLength, after - before,
                (after - before) * 1024.0 / static_cast<double>(m->AllPoints().size()));
    return 0;
}
