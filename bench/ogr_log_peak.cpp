// Peak memory of one read of a log, measured from outside:
//   build/bench/ogr_log_peak --write gpx 100000 /tmp/walk.gpx
//   /usr/bin/time -v build/bench/ogr_log_peak /tmp/walk.gpx   (Maximum resident set size)
// Writes the same walk as ogr_log_bench reads (gpx, kml or geojson).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "ogr_log.hpp"
#include "ogr_log_tracks.hpp"

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--write") == 0) {
        const std::string kind = argv[2];
        const int count = std::atoi(argv[3]);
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
    // The whole file in memory, as the loader reads it before GDAL parses it.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto format = ostrel::RecognizeOgrLog(std::string_view(document).substr(0, ostrel::kOgrLogHeadSize));
    if (!format) {
        std::fprintf(stderr, "%s: not GPX, KML or GeoJSON\n", argv[1]);
        return 1;
    }
    ostrel::LogFile log;
    ostrel::ReadOgrLog(document, *format, log);
    if (!log.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], log.error.c_str());
        return 1;
    }
    std::size_t fixes = 0;
    int unreadable = 0;
    for (const ostrel::LogTrack& track : log.tracks) {
        fixes += track.fixes.size();
        unreadable += track.skipped.unreadable;
    }
    std::printf("%zu fixes in %zu tracks, %d unreadable\n", fixes, log.tracks.size(), unreadable);
    return 0;
}
