// Peak memory of the NMEA 0183 log reader: writes a log of DAYS days at 1 Hz
// (an RMC and a GGA sentence a second) with NOISE ignored sentences after
// each epoch, reads it, and prints the file's size, the fixes, and the
// process's peak resident size before and after the read. The reader's own
// growth is the difference: it must follow the fixes, not the file.
// Run: build/bench/nmea_log_peak DAYS NOISE   (or under /usr/bin/time -v)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nmea_day_log.hpp"
#include "peak_memory.hpp"
#include "nmea_log.hpp"

using ostrel::bench::PeakResidentKiB;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: nmea_log_peak DAYS NOISE\n");
        return 2;
    }
    const int days = std::atoi(argv[1]);
    const int noise = std::atoi(argv[2]);
    std::FILE* log = std::tmpfile();
    if (log == nullptr) {
        std::perror("nmea_log_peak: tmpfile");
        return 1;
    }
    ostrel::bench::WriteDayLog(log, days, noise);
    const long bytes = std::ftell(log);
    std::rewind(log);

    const long before = PeakResidentKiB();
    ostrel::LogTrack track;
    ostrel::ReadNmeaLog(log, track);
    const long after = PeakResidentKiB();
    std::fclose(log);
    std::printf(
        "file %.1f MB, %zu fixes (capacity %zu, %zu bytes each): peak RSS %ld KiB before the read, "
        "%ld KiB after, growth %ld KiB\n",
        bytes / 1e6, track.fixes.size(), track.fixes.capacity(), sizeof(ostrel::LogFix), before, after, after - before);
    return 0;
}
