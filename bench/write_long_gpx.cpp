// Writes the benchmarks' GPX track (bench/ogr_log_tracks.hpp) to a file, for
// timing the whole load end to end:
//   write_long_gpx walk.gpx [POINTS]   (100,000 points unless told)
//   time ostrel-cli inspect walk.gpx > /dev/null
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "ogr_log_tracks.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: write_long_gpx FILE [POINTS]\n");
        return 2;
    }
    const long points = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 100000;
    if (points < 1 || points > 10000000) {
        std::fprintf(stderr, "write_long_gpx: POINTS must be 1 to 10000000\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << ostrel::bench::GpxTrack(static_cast<int>(points));
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_long_gpx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
