// Logs written by independent programs, not by our code (gpsbabel and
// ogr2ogr, from one walk round a field), through `ostrel-cli inspect`,
// `export` and `summary` as a user runs them: each is read as the walk it
// holds, and its area, perimeter and length agree with GeographicLib's own
// Planimeter on the same points to 1e-6.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "run_process.hpp"

namespace {

using ostrel::testing::ProcessResult;
using ostrel::testing::RunProcess;
using ostrel::testing::TemporaryFolder;

constexpr const char* kGpsbabel = "/usr/bin/gpsbabel";
constexpr const char* kOgr2ogr = "/usr/bin/ogr2ogr";
constexpr const char* kPlanimeter = "/usr/bin/Planimeter";
constexpr double kAgreement = 1e-6;  // relative

struct WalkPoint {
    double latitude;
    double longitude;
    int second;  // after 2021-06-01 08:00:00 UTC
};

// Seven decimals, as the writers are given the walk.
double Rounded(double degrees) { return std::round(degrees * 1e7) / 1e7; }

// Round a 2 km x 1.5 km field near Wuhan, 281 points 10 s apart, with a
// receiver's wobble of a metre, ending a metre from where it began: an
// area measurement. Large enough that the two decimals of a summary are
// within 1e-6 of its figures.
std::vector<WalkPoint> Walk() {
    const double north = 1500 / 110850.0;
    const double east = 2000 / 96000.0;
    const double corners[4][2] = {{0, 0}, {east, 0}, {east, north}, {0, north}};
    std::vector<WalkPoint> walk;
    for (int side = 0; side < 4; ++side) {
        const double* a = corners[side];
        const double* b = corners[(side + 1) % 4];
        for (int i = 0; i < 70; ++i) {
            const double t = i / 70.0;
            const int n = static_cast<int>(walk.size());
            walk.push_back({Rounded(30.5 + a[1] + (b[1] - a[1]) * t + 1e-5 * std::cos(n * 1.3)),
                            Rounded(114.3 + a[0] + (b[0] - a[0]) * t + 1e-5 * std::sin(n * 0.7)), n * 10});
        }
    }
    walk.push_back({30.50001, 114.30001, 2800});
    return walk;
}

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
    for (const WalkPoint& p : Walk()) {
        csv += Decimal(p.latitude) + "," + Decimal(p.longitude) + ",2021/06/01," + ClockOf(p.second) + ",3d\n";
    }
    return csv;
}

// ogr2ogr's input: the walk as GPX track points with times, as a line, and
// as the outline of a field.
std::string TrackPointsCsv() {
    std::string csv = "track_fid,track_seg_id,time,WKT\n";
    for (const WalkPoint& p : Walk()) {
        csv += "0,0,2021-06-01T" + ClockOf(p.second) + "Z,\"POINT (" + Decimal(p.longitude) + " " +
               Decimal(p.latitude) + ")\"\n";
    }
    return csv;
}
std::string Coordinates() {
    std::string text;
    for (const WalkPoint& p : Walk()) text += (text.empty() ? "" : ",") + Decimal(p.longitude) + " " + Decimal(p.latitude);
    return text;
}
std::string LineCsv() { return "name,WKT\nwalk,\"LINESTRING (" + Coordinates() + ")\"\n"; }
std::string FieldCsv() {
    const WalkPoint first = Walk().front();
    return "name,WKT\nfield,\"POLYGON ((" + Coordinates() + "," + Decimal(first.longitude) + " " +
           Decimal(first.latitude) + "))\"\n";
}

struct Writer {
    const char* why;
    const char* tool;
    std::string input;                // CSV
    std::vector<std::string> options;  // gpsbabel's output format, or ogr2ogr's options
    const char* output;
    const char* format;     // as inspect --json names it
    bool withTimes;
    double resolution;      // degrees: the last digit the writer keeps
};

std::vector<Writer> Writers() {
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

std::vector<std::string> WriteArguments(const Writer& w, const std::string& in, const std::string& out) {
    if (std::string(w.tool) == kGpsbabel) {
        return {kGpsbabel, "-i", "unicsv", "-f", in, "-x", "transform,trk=wpt,del", "-o", w.options[0], "-F", out};
    }
    std::vector<std::string> argv = {kOgr2ogr};
    argv.insert(argv.end(), w.options.begin(), w.options.end());
    argv.insert(argv.end(), {"-a_srs", "EPSG:4326", out, in, "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo",
                             "KEEP_GEOM_COLUMNS=NO", "-oo", "AUTODETECT_TYPE=YES"});
    return argv;
}

// ostrel-cli in Beijing's time zone, as a desktop there runs it.
ProcessResult Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"/usr/bin/env", "TZ=CST-8", OSTREL_CLI});
    return RunProcess(arguments);
}

// The number after "key": in JSON text; NaN when there is none.
double NumberAfter(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return std::nan("");
    return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

struct Point {
    double latitude;
    double longitude;
};

// The points of the export's CSV (number, latitude, longitude, ...), every
// one written so that it reads back exactly.
std::vector<Point> CsvPoints(const std::string& csv) {
    std::vector<Point> points;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        const std::size_t first = line.find(',');
        const std::size_t second = line.find(',', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        points.push_back({std::strtod(line.c_str() + first + 1, nullptr), std::strtod(line.c_str() + second + 1, nullptr)});
    }
    return points;
}

// GeographicLib's Planimeter on the points: {perimeter, |area|} of the
// polygon, or {length, 0} of the line with `line`.
std::pair<double, double> Planimeter(const std::vector<Point>& points, bool line) {
    std::string input;
    char text[64];
    for (const Point& p : points) {
        std::snprintf(text, sizeof text, "%.17g %.17g\n", p.latitude, p.longitude);
        input += text;
    }
    std::vector<std::string> argv = {kPlanimeter, "-p", "9"};
    if (line) argv.push_back("-l");
    const ProcessResult run = RunProcess(argv, input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream out(run.out);
    long count = 0;
    double length = 0.0, area = 0.0;
    out >> count >> length >> area;
    EXPECT_EQ(count, static_cast<long>(points.size()));
    return {length, std::fabs(area)};
}

void ExpectAgrees(double ours, double planimeter, const char* what) {
    EXPECT_NEAR(ours, planimeter, kAgreement * planimeter) << what;
}

void CheckWriter(const Writer& w, const TemporaryFolder& folder) {
    SCOPED_TRACE(w.why);
    const std::string in = folder.Write(std::string(w.output) + ".csv", w.input);
    const std::string file = folder.path() + "/" + w.output;
    const ProcessResult written = RunProcess(WriteArguments(w, in, file));
    ASSERT_EQ(written.exitCode, 0) << written.err;

    // What the import road makes of it.
    const ProcessResult inspected = Cli({"inspect", "--json", file});
    ASSERT_EQ(inspected.exitCode, 0) << inspected.err;
    const std::string& json = inspected.out;
    EXPECT_NE(json.find(std::string("\"format\":\"") + w.format + "\""), std::string::npos) << json.substr(0, 300);
    EXPECT_NE(json.find("\"kind\":\"Area\""), std::string::npos) << json.substr(0, 300);
    EXPECT_NE(json.find("\"leftOut\":{\"beyondTable\":0,\"unreadable\":0,\"offEarth\":0,\"noFix\":0,\"badChecksums\":0}"),
              std::string::npos)
        << json.substr(0, 600);
    EXPECT_EQ(NumberAfter(json, "allPoints"), 281.0);
    EXPECT_NE(json.find("\\r\\nOstrel 据 "), std::string::npos) << "the results name who computed them";
    EXPECT_NE(json.find(w.withTimes ? "\"stamp\":\"2021-06-01T16:00:00\"" : "\"stamp\":\"0000-00-00T00:00:00\""),
              std::string::npos)
        << json.substr(0, 300);

    // Every point, as written: the walk to the digits the writer keeps.
    const ProcessResult csv = Cli({"export", file, "--format", "csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::vector<Point> points = CsvPoints(csv.out);
    const std::vector<WalkPoint> walk = Walk();
    ASSERT_EQ(points.size(), walk.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_NEAR(points[i].latitude, walk[i].latitude, w.resolution) << "point " << i;
        ASSERT_NEAR(points[i].longitude, walk[i].longitude, w.resolution) << "point " << i;
    }

    // The figures of the export and of the summary, against Planimeter's.
    const auto [perimeter, area] = Planimeter(points, false);
    const double length = Planimeter(points, true).first;
    const ProcessResult geojson = Cli({"export", file, "--format", "geojson"});
    ASSERT_EQ(geojson.exitCode, 0) << geojson.err;
    const ProcessResult summary = Cli({"summary", file, "--format", "json"});
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    for (const std::string* figures : {&geojson.out, &summary.out}) {
        ExpectAgrees(NumberAfter(*figures, "area_m2"), area, "area");
        ExpectAgrees(NumberAfter(*figures, "perimeter_m"), perimeter, "perimeter");
        ExpectAgrees(NumberAfter(*figures, "track_length_m"), length, "length");
    }
    EXPECT_NE(summary.out.find("\"status\":\"read\",\"kind\":\"Area\""), std::string::npos) << summary.out;
    EXPECT_EQ(NumberAfter(summary.out, "points"), 281.0);
    EXPECT_NE(summary.out.find("\"device_area_m2\":null"), std::string::npos) << "our figures are no device's";

    // The times, where the log has them, in ISO 8601 with the desktop's offset.
    const ProcessResult gpx = Cli({"export", file, "--format", "gpx"});
    ASSERT_EQ(gpx.exitCode, 0) << gpx.err;
    if (w.withTimes) {
        EXPECT_NE(gpx.out.find("<time>2021-06-01T16:00:10+08:00</time></trkpt>"), std::string::npos);
        EXPECT_NE(gpx.out.find("<time>2021-06-01T16:46:40+08:00</time></trkpt>"), std::string::npos);
        EXPECT_NE(summary.out.find("\"stamp\":\"2021-06-01T16:00:00+08:00\""), std::string::npos) << summary.out;
    } else {
        EXPECT_EQ(gpx.out.find("<time>"), std::string::npos);
    }
}

void CheckWritersOf(const char* tool) {
    for (const char* program : {tool, kPlanimeter}) {
        if (access(program, X_OK) != 0) GTEST_SKIP() << program << " is not installed (scripts/install-deps test)";
    }
    TemporaryFolder folder;
    for (const Writer& w : Writers()) {
        if (std::string(w.tool) == tool) CheckWriter(w, folder);
    }
}

TEST(ForeignLogTools, WhatGpsbabelWritesIsMeasuredAsPlanimeterMeasuresIt) { CheckWritersOf(kGpsbabel); }

TEST(ForeignLogTools, WhatOgr2ogrWritesIsMeasuredAsPlanimeterMeasuresIt) { CheckWritersOf(kOgr2ogr); }

}  // namespace
