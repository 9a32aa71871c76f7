// Peak memory of one read of a log, measured from outside:
//   build/bench/ogr_log_peak --write gpx 100000 /tmp/walk.gpx
//   /usr/bin/time -v build/bench/ogr_log_peak /tmp/walk.gpx   (Maximum resident set size)
// Writes the same walk as ogr_log_bench reads (gpx, kml or geojson).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "ogr_log.hpp"
#include "ogr_log_tracks.hpp"

// Either writes a generated track to a file or reads one file once, so that the peak measured from
// outside is that of a single read. Reading takes the format from the file's first bytes, not its
// name, then hands the same descriptor to the reader. Bad usage exits with 2; a file that cannot
// be opened, recognized or read exits with 1.
int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--write") == 0) {
        const std::string kind = argv[2];
        const int count = std::atoi(argv[3]);
        // Any kind other than gpx or kml, even a misspelt one, gives GeoJSON.
        const std::string bytes = kind == "gpx"   ? ostrel::bench::GpxTrack(count)
                                  : kind == "kml" ? ostrel::bench::KmlTrack(count)
                                                  : ostrel::bench::GeoJsonLine(count);
        std::ofstream(argv[4], std::ios::binary) << bytes;
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: ogr_log_peak FILE | ogr_log_peak --write gpx|kml|geojson COUNT FILE\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::string head(ostrel::kOgrLogHeadSize, '\0');
    // pread leaves the file offset at 0, so ReadOgrLog below still starts at the first byte. A
    // file of 10 bytes gives a head of 10; a failed read returns -1, which max turns into an empty
    // head instead of a huge unsigned size.
    head.resize(static_cast<std::size_t>(std::max<ssize_t>(0, pread(fd, head.data(), head.size(), 0))));
    const auto format = ostrel::RecognizeOgrLog(head);
    if (!format) {
        std::fprintf(stderr, "%s: not GPX, KML or GeoJSON\n", argv[1]);
        return 1;
    }
    ostrel::LogTrack track;
    ostrel::ReadOgrLog(fd, *format, track);
    close(fd);
    if (!track.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], track.error.c_str());
        return 1;
    }
    std::printf("%zu fixes, %d unreadable\n", track.fixes.size(), track.skipped.unreadable);
    return 0;
}
