#include "foreign_logs.hpp"

#include <cmath>
#include <cstdio>

#include "file_helpers.hpp"
#include "run_process.hpp"

namespace ostrel::testing {
namespace {

// Seven decimals, as the writers are given the walk.
double Rounded(double degrees) { return std::round(degrees * 1e7) / 1e7; }

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", value);
    return text;
}

std::string ClockOf(int second) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", 8 + second / 3600, second / 60 % 60, second % 60);
    return text;
}

// gpsbabel's own CSV, with the receiver's fix, which its NMEA writer needs
// to write the points as fixes.
std::string UniCsv() {
    std::string csv = "lat,lon,utc_d,utc_t,fix\n";
    for (const WalkPoint& p : FieldWalk()) {
        csv += Decimal(p.latitude) + "," + Decimal(p.longitude) + ",2021/06/01," + ClockOf(p.second) + ",3d\n";
    }
    return csv;
}

// ogr2ogr's input: the walk as GPX track points with times, as a line, and
// as the outline of a field.
std::string TrackPointsCsv() {
    std::string csv = "track_fid,track_seg_id,time,WKT\n";
    for (const WalkPoint& p : FieldWalk()) {
        csv += "0,0,2021-06-01T" + ClockOf(p.second) + "Z,\"POINT (" + Decimal(p.longitude) + " " +
               Decimal(p.latitude) + ")\"\n";
    }
    return csv;
}

std::string Coordinates() {
    std::string text;
    for (const WalkPoint& p : FieldWalk()) {
        text += (text.empty() ? "" : ",") + Decimal(p.longitude) + " " + Decimal(p.latitude);
    }
    return text;
}

std::string LineCsv() { return "name,WKT\nwalk,\"LINESTRING (" + Coordinates() + ")\"\n"; }

std::string FieldCsv() {
    const WalkPoint& first = FieldWalk().front();
    return "name,WKT\nfield,\"POLYGON ((" + Coordinates() + "," + Decimal(first.longitude) + " " +
           Decimal(first.latitude) + "))\"\n";
}

std::vector<std::string> WriteArguments(const LogWriter& w, const std::string& in, const std::string& out) {
    if (std::string(w.program) == kGpsbabel) {
        return {kGpsbabel, "-i", "unicsv", "-f", in, "-x", "transform,trk=wpt,del", "-o", w.options[0], "-F", out};
    }
    std::vector<std::string> argv = {kOgr2ogr};
    argv.insert(argv.end(), w.options.begin(), w.options.end());
    argv.insert(argv.end(), {"-a_srs", "EPSG:4326", out, in, "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo",
                             "KEEP_GEOM_COLUMNS=NO", "-oo", "AUTODETECT_TYPE=YES"});
    return argv;
}

}  // namespace

const std::vector<WalkPoint>& FieldWalk() {
    static const std::vector<WalkPoint> walk = [] {
        const double north = 1500 / 110850.0;
        const double east = 2000 / 96000.0;
        const double corners[4][2] = {{0, 0}, {east, 0}, {east, north}, {0, north}};
        std::vector<WalkPoint> points;
        for (int side = 0; side < 4; ++side) {
            const double* a = corners[side];
            const double* b = corners[(side + 1) % 4];
            for (int i = 0; i < 70; ++i) {
                const double t = i / 70.0;
                const int n = static_cast<int>(points.size());
                points.push_back({Rounded(30.5 + a[1] + (b[1] - a[1]) * t + 1e-5 * std::cos(n * 1.3)),
                                  Rounded(114.3 + a[0] + (b[0] - a[0]) * t + 1e-5 * std::sin(n * 0.7)), n * 10});
            }
        }
        points.push_back({30.50001, 114.30001, 2800});
        return points;
    }();
    return walk;
}

std::vector<LogWriter> FieldWalkWriters() {
    return {
        {"gpsbabel NMEA 0183", kGpsbabel, UniCsv(), {"nmea"}, "walk.nmea", "nmea", true, 0.0005 / 60 + 1e-9},
        {"gpsbabel GPX", kGpsbabel, UniCsv(), {"gpx"}, "babel.gpx", "gpx", true, 1e-9},
        {"gpsbabel KML, gx:Track and LineString", kGpsbabel, UniCsv(), {"kml,track=1"}, "babel.kml", "kml", true,
         5e-7 + 1e-9},
        {"ogr2ogr GeoJSON LineString", kOgr2ogr, LineCsv(), {"-f", "GeoJSON"}, "walk.geojson", "geojson", false, 1e-9},
        {"ogr2ogr GPX track points", kOgr2ogr, TrackPointsCsv(), {"-f", "GPX", "-nln", "track_points", "-nlt", "POINT"},
         "ogr.gpx", "gpx", true, 1e-9},
        {"ogr2ogr KML, the field as a Polygon", kOgr2ogr, FieldCsv(), {"-f", "LIBKML"}, "field.kml", "kml", false, 1e-9},
    };
}

std::string WriteLog(const LogWriter& writer, const TemporaryFolder& folder, std::string& error) {
    const std::string in = folder.Write(std::string(writer.output) + ".csv", writer.input);
    const std::string out = folder.path() + "/" + writer.output;
    const ProcessResult written = RunProcess(WriteArguments(writer, in, out));
    if (written.exitCode != 0) {
        error = writer.why + std::string(": ") + written.err;
        return {};
    }
    return out;
}

}  // namespace ostrel::testing
