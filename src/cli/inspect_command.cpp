// ostrel-cli inspect: one measurement file as the program reads it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli_support.hpp"
#include "fixed_text.hpp"
#include "map_datum.hpp"
#include "measurement_file.hpp"

namespace ostrel::cli {
namespace {

std::string StampText(const MeasurementStamp& s) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", s.year, s.month, s.day, s.hour,
                  s.minute, s.second);
    return text;
}

// The texts the map page receives for a point: "%lf" of the BD-09 values.
void MapTexts(const TrackPoint& point, char (&latstr)[kFixedTextSize], char (&lonstr)[kFixedTextSize]) {
    double m_latitude = 0.0, m_longitude = 0.0;
    ConvertToMapDatum(point.latitude, point.longitude, m_latitude, m_longitude);
    FormatFixed6(m_latitude, latstr);
    FormatFixed6(m_longitude, lonstr);
}

void PrintText(const std::string& path, MeasurementKind kind, const Measurement& m) {
    std::printf("file: %s\nkind: %s\nstamp: %s\npoints: %d\nresults:\n", path.c_str(),
                MeasurementKindName(kind), StampText(m.stamp).c_str(), m.table.count);
    const std::string results = ResultsTextAsUtf8(m.results);
    size_t start = 0;
    while (start < results.size()) {
        size_t end = results.find('\n', start);
        if (end == std::string::npos) end = results.size();
        std::string line = results.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::printf("  %s\n", line.c_str());
        start = end + 1;
    }
    std::printf("#\tlatitude\tlongitude\tbd09_latitude\tbd09_longitude\n");
    for (int i = 0; i < m.table.count; ++i) {
        const TrackPoint& p = m.table.points[i];
        char latstr[kFixedTextSize], lonstr[kFixedTextSize];
        MapTexts(p, latstr, lonstr);
        std::printf("%d\t%s\t%s\t%s\t%s\n", i, ShortestText(p.latitude).c_str(),
                    ShortestText(p.longitude).c_str(), latstr, lonstr);
    }
}

int RunInspectCommand(int argc, char** argv) {
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] != '\0') return UsageError(argv[0]);
        if (!path.empty()) return UsageError(argv[0]);
        path = argv[i];
    }
    if (path.empty()) return UsageError(argv[0]);

    auto m = std::make_unique<Measurement>();
    const MeasurementFileResult read = ReadMeasurementAtPath(path, *m);
    switch (read.status) {
        case MeasurementFileStatus::NotMeasurementName:
        case MeasurementFileStatus::NoStampWord:
            return Fail(kExitRefused, path + ": not a measurement file's name (it needs \".nmea\", a kind "
                                             "word such as 面积 and \"测量\")");
        case MeasurementFileStatus::CannotOpen:
            return Fail(kExitFailure, path + ": cannot open: " + std::strerror(read.openError));
        case MeasurementFileStatus::Read:
            break;
    }
    PrintText(path, *read.kind, *m);
    return kExitOk;
}

const CommandRegistration kRegistration{
    "inspect", "FILE [--json]",
    "reads one measurement file and prints its kind, stamp, results and points", RunInspectCommand};

}  // namespace
}  // namespace ostrel::cli
