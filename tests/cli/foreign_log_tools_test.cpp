// Logs written by independent programs, not by our code (gpsbabel and
// ogr2ogr, from one walk round a field), through `ostrel-cli inspect`,
// `export`, `summary` and `plot` as a user runs them: each is read as the walk it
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
#include "foreign_logs.hpp"
#include "run_process.hpp"

namespace {

using ostrel::testing::LogWriter;
using ostrel::testing::ProcessResult;
using ostrel::testing::RunProcess;
using ostrel::testing::TemporaryFolder;
using ostrel::testing::WalkPoint;

constexpr const char* kPlanimeter = "/usr/bin/Planimeter";
constexpr double kAgreement = 1e-6;  // relative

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

void CheckWriter(const LogWriter& w, const TemporaryFolder& folder) {
    SCOPED_TRACE(w.why);
    std::string error;
    const std::string file = ostrel::testing::WriteLog(w, folder, error);
    ASSERT_FALSE(file.empty()) << error;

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
    EXPECT_NE(json.find("\\r\\nOstrel由281个"), std::string::npos) << "the results name who computed them";
    EXPECT_NE(json.find(w.withTimes ? "\"stamp\":\"2021-06-01T16:00:00\"" : "\"stamp\":\"0000-00-00T00:00:00\""),
              std::string::npos)
        << json.substr(0, 300);
    // Its field: whatever the writer puts in the fields it does not know
    // (gpsbabel's GGA says 0 satellites and an HDOP of 0), no fix is poor.
    EXPECT_NE(json.find("\"field\":{\"status\":\"fitted\""), std::string::npos) << json.substr(0, 800);
    EXPECT_EQ(NumberAfter(json, "field_corners"), 4.0) << json.substr(0, 800);
    EXPECT_EQ(NumberAfter(json, "points_removed"), 0.0) << json.substr(0, 800);

    // Every point, as written: the walk to the digits the writer keeps.
    const ProcessResult csv = Cli({"export", file, "--format", "csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::vector<Point> points = CsvPoints(csv.out);
    const std::vector<WalkPoint>& walk = ostrel::testing::FieldWalk();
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
    EXPECT_NE(summary.out.find("\"status\":\"read\",\"format\":\"" + std::string(w.format) + "\",\"kind\":\"Area\""),
              std::string::npos)
        << summary.out;
    EXPECT_EQ(NumberAfter(summary.out, "points"), 281.0);
    EXPECT_NE(summary.out.find("\"device_area_m2\":null"), std::string::npos) << "our figures are no device's";

    // The plot of what the map is given.
    const std::string plot = folder.path() + "/" + w.output + ".png";
    const ProcessResult plotted = Cli({"plot", file, "-o", plot});
    EXPECT_EQ(plotted.exitCode, 0) << plotted.err;
    EXPECT_EQ(ostrel::testing::ReadFileBytes(plot).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << "no PNG written";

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
    for (const LogWriter& w : ostrel::testing::FieldWalkWriters()) {
        if (std::string(w.program) == tool) CheckWriter(w, folder);
    }
}

TEST(ForeignLogTools, WhatGpsbabelWritesIsMeasuredAsPlanimeterMeasuresIt) { CheckWritersOf(ostrel::testing::kGpsbabel); }

TEST(ForeignLogTools, WhatOgr2ogrWritesIsMeasuredAsPlanimeterMeasuresIt) { CheckWritersOf(ostrel::testing::kOgr2ogr); }

}  // namespace
