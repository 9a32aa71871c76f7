// Files written by independent programs, ogr2ogr (gdal-bin) and gpsbabel,
// from a walk of known points, read back and compared with those points to
// the digits each writer keeps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ogr_log.hpp"
#include "read_log.hpp"
#include "file_helpers.hpp"
#include "run_process.hpp"

namespace ostrel {
namespace {

using testing::ReadLogFile;
using testing::RunProcess;
using testing::TemporaryFolder;
using testing::TimeText;

// These paths serve twice: as the program to run, and as the mark by which ReadWhatToolWrites
// picks the cases of one tool.
constexpr const char* kOgr2ogr = "/usr/bin/ogr2ogr";
constexpr const char* kGpsbabel = "/usr/bin/gpsbabel";

// A walk round a field near Wuhan, one fix a second.
struct WalkPoint {
    double latitude;
    double longitude;
    const char* time;  // UTC, as TimeText gives it
};
// The seconds of each time equal the point's index, and TrackPointsCsv builds its second group of
// times from that. No coordinate has more than seven decimals, so Decimal writes them without
// loss.
const std::vector<WalkPoint> kWalk = {
    {30.5928765, 114.3051234, "2021-06-01T08:00:00.000Z"},
    {30.5929876, 114.3052345, "2021-06-01T08:00:01.000Z"},
    {30.5930987, 114.3053456, "2021-06-01T08:00:02.000Z"},
    {30.5929012, 114.3054567, "2021-06-01T08:00:03.000Z"},
    {30.5927654, 114.3053012, "2021-06-01T08:00:04.000Z"},
};

// Fixed notation with seven decimals gives back the digits of the literals above, 30.5928765 for
// example, which is what allows a tolerance of zero where the writer keeps them all.
std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", value);
    return text;
}

// The walk for ogr2ogr: GPX track points, split into two segments, with
// times written in two zones.
std::string TrackPointsCsv() {
    // track_fid and track_seg_id are the fields from which GDAL's GPX driver groups points into
    // tracks and segments.
    std::string csv = "track_fid,track_seg_id,time,WKT\n";
    for (std::size_t i = 0; i < kWalk.size(); ++i) {
        // The first three times are cut to whole seconds, giving 2021-06-01T08:00:00Z. The others
        // are written eight hours ahead: 16:00:03+08:00 for point 3 is again 08:00:03 in UTC, so
        // all five must come back as kWalk has them.
        const std::string time = i < 3 ? std::string(kWalk[i].time).substr(0, 19) + "Z"
                                       : "2021-06-01T16:00:0" + std::to_string(i) + "+08:00";
        csv += "0," + std::string(i < 3 ? "0" : "1") + "," + time + ",\"POINT (" +
               Decimal(kWalk[i].longitude) + " " + Decimal(kWalk[i].latitude) + ")\"\n";
    }
    return csv;
}

// "x y, x y, ..." of walk points [first, last).
std::string Coordinates(std::size_t first, std::size_t last) {
    // WKT puts longitude first, the reverse of WalkPoint. Coordinates(0, 1) gives the single pair
    // "114.3051234 30.5928765".
    std::string text;
    for (std::size_t i = first; i < last; ++i) {
        if (!text.empty()) text += ",";
        text += Decimal(kWalk[i].longitude) + " " + Decimal(kWalk[i].latitude);
    }
    return text;
}

// The walk as a line and a two-part line, then as a field with a hole.
std::string LinesCsv() {
    // A line needs two points, so the last part joins point 4 to point 0 again. Reading line and
    // parts in order gives 0, 1, 2, 3, 4, 0, which is the list that the cases expect. The quotes
    // keep the commas of the WKT inside one CSV field.
    return "name,WKT\nline,\"LINESTRING (" + Coordinates(0, 2) + ")\"\nparts,\"MULTILINESTRING ((" +
           Coordinates(2, 4) + "),(" + Coordinates(4, 5) + "," + Coordinates(0, 1) + "))\"\n";
}
std::string FieldCsv() {
    // Point 0 is repeated to close the ring, as WKT requires. The reader drops that repeat and the
    // hole, which leaves the five walk points once each.
    return "name,WKT\nfield,\"POLYGON ((" + Coordinates(0, 5) + "," + Coordinates(0, 1) +
           "),(114.3052 30.5929,114.30525 30.5929,114.30525 30.59295,114.3052 30.5929))\"\n";
}
// gpsbabel's own CSV flavour.
std::string UniCsv() {
    std::string csv = "lat,lon,utc_d,utc_t\n";
    for (const WalkPoint& p : kWalk) {
        // The date is fixed because the whole walk lies within one day; only the eight characters
        // of the time, such as 08:00:01, are taken from the point.
        csv += Decimal(p.latitude) + "," + Decimal(p.longitude) + ",2021/06/01," +
               std::string(p.time).substr(11, 8) + "\n";
    }
    return csv;
}

struct Expected {
    std::vector<std::size_t> walkPoints;  // indices into kWalk, in order
    // If false, every fix must come back without a time, even though the input had one.
    bool withTimes;
    bool closedOutline;
    // Zero demands the exact double. Six decimals can move a value by half of 1e-6, hence the 5e-7
    // of the gpsbabel KML cases.
    double tolerance;  // degrees; the writer's last kept digit
};

struct WriterCase {
    const char* why;
    const char* tool;
    std::string input;  // CSV text
    // ogr2ogr's options, or gpsbabel's output format with its options.
    std::vector<std::string> options;
    // File name within the temporary folder; the input is stored beside it under the same name
    // with .csv added.
    const char* output;
    Expected expected;
};

std::vector<std::string> Arguments(const WriterCase& c, const std::string& in, const std::string& out) {
    // Made a std::string so that the text is compared and not the two pointers.
    if (std::string(c.tool) == kGpsbabel) {
        // gpsbabel reads the CSV rows as waypoints. The transform filter turns them into a track,
        // and del removes the waypoints, so the points are not written twice. Only the first
        // option is used here: the format's own settings have to be joined to it with commas.
        return {kGpsbabel, "-i",         "unicsv", "-f", in, "-x", "transform,trk=wpt,del",
                "-o",      c.options[0], "-F",     out};
    }
    std::vector<std::string> argv = {kOgr2ogr};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    // The CSV's positions are WGS 84; a case that converts says so itself.
    if (std::find(c.options.begin(), c.options.end(), "-s_srs") == c.options.end()) {
        // This only labels the positions and converts nothing. The Web Mercator case gives a
        // source and a target system instead and is left as it is.
        argv.insert(argv.end(), {"-a_srs", "EPSG:4326"});
    }
    // ogr2ogr takes the destination before the source. The open options make the WKT column the
    // geometry, keep it from being written again as an attribute, and let the time column be
    // recognised as a date and time instead of plain text.
    argv.insert(argv.end(), {out, in, "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo", "KEEP_GEOM_COLUMNS=NO", "-oo",
                             "AUTODETECT_TYPE=YES"});
    return argv;
}

// clang-format off
std::vector<WriterCase> Cases() {
    const std::vector<std::size_t> all = {0, 1, 2, 3, 4};
    const std::vector<std::size_t> lines = {0, 1, 2, 3, 4, 0};
    const std::string route = "name,WKT\nroute,\"LINESTRING (" + Coordinates(0, 5) + ")\"\n";
    // The layer name track_points makes the GPX driver write track points instead of waypoints.
    // The Mercator case allows 1e-9 degrees because its positions are projected and converted
    // back, which costs the last bits.
    return {
        {"ogr2ogr GPX: track points in two segments, times in two zones", kOgr2ogr, TrackPointsCsv(),
         {"-f", "GPX", "-nln", "track_points", "-nlt", "POINT"}, "walk.gpx", {all, true, false, 0.0}},
        {"ogr2ogr GPX: a route", kOgr2ogr, route, {"-f", "GPX", "-nlt", "LINESTRING"}, "route.gpx",
         {all, false, false, 0.0}},
        {"ogr2ogr GeoJSON: a LineString and a MultiLineString", kOgr2ogr, LinesCsv(), {"-f", "GeoJSON"},
         "walk.geojson", {lines, false, false, 0.0}},
        {"ogr2ogr GeoJSON in Web Mercator: converted back to WGS 84", kOgr2ogr, LinesCsv(),
         {"-f", "GeoJSON", "-s_srs", "EPSG:4326", "-t_srs", "EPSG:3857"}, "mercator.geojson",
         {lines, false, false, 1e-9}},
        {"ogr2ogr GeoJSON: a Polygon with a hole", kOgr2ogr, FieldCsv(), {"-f", "GeoJSON"}, "field.geojson",
         {all, false, true, 0.0}},
        {"ogr2ogr KML: Placemarks in a Folder", kOgr2ogr, LinesCsv(), {"-f", "KML"}, "walk.kml",
         {lines, false, false, 0.0}},
        {"ogr2ogr LIBKML: a Polygon with a hole", kOgr2ogr, FieldCsv(), {"-f", "LIBKML"}, "field.kml",
         {all, false, true, 0.0}},
        {"gpsbabel GPX 1.0: a track with times", kGpsbabel, UniCsv(), {"gpx"}, "babel.gpx",
         {all, true, false, 0.0}},
        {"gpsbabel GPX 1.1: a track with times", kGpsbabel, UniCsv(), {"gpx,gpxver=1.1"}, "babel11.gpx",
         {all, true, false, 0.0}},
        {"gpsbabel KML: a LineString beside its points, six decimals", kGpsbabel, UniCsv(), {"kml"},
         "babel.kml", {all, false, false, 5e-7}},
        {"gpsbabel KML: a gx:Track with its times", kGpsbabel, UniCsv(), {"kml,track=1,lines=0,points=0"},
         "track.kml", {all, true, false, 5e-7}},
        {"gpsbabel KML: the same track as gx:Track and as LineString, taken once", kGpsbabel, UniCsv(),
         {"kml,track=1"}, "both.kml", {all, true, false, 5e-7}},
    };
}
// clang-format on

void ReadWhatToolWrites(const char* tool) {
    // The skip returns from this function only, which suffices because the tests below do nothing
    // else.
    if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed (scripts/install-deps test)";
    TemporaryFolder folder;
    for (const WriterCase& c : Cases()) {
        if (std::string(c.tool) != tool) continue;
        SCOPED_TRACE(c.why);
        const std::string in = folder.Write(std::string(c.output) + ".csv", c.input);
        const std::string out = folder.path() + "/" + c.output;
        const testing::ProcessResult written = RunProcess(Arguments(c, in, out));
        // Without the tool's output there is nothing to read, so this gives up on the remaining
        // cases too and shows what the tool printed.
        ASSERT_EQ(written.exitCode, 0) << written.err;

        const LogTrack track = ReadLogFile(out);
        EXPECT_EQ(track.error, "");
        EXPECT_EQ(track.closedOutline, c.expected.closedOutline);
        EXPECT_EQ(track.skipped.unreadable, 0);
        // Guards the lookup below, which uses each fix's index in the expected list.
        ASSERT_EQ(track.fixes.size(), c.expected.walkPoints.size());
        for (std::size_t i = 0; i < track.fixes.size(); ++i) {
            // Goes through the index list because a case may visit a walk point twice, as the
            // lines do with point 0.
            const WalkPoint& known = kWalk[c.expected.walkPoints[i]];
            SCOPED_TRACE("fix " + std::to_string(i));
            EXPECT_NEAR(track.fixes[i].latitude, known.latitude, c.expected.tolerance);
            EXPECT_NEAR(track.fixes[i].longitude, known.longitude, c.expected.tolerance);
            EXPECT_EQ(TimeText(track.fixes[i].time), c.expected.withTimes ? known.time : "-");
        }
    }
}

// One test per tool, so that a machine lacking one of them still runs the cases of the other.
TEST(ReadOgrLogWriters, ReadsWhatOgr2ogrWrites) { ReadWhatToolWrites(kOgr2ogr); }

TEST(ReadOgrLogWriters, ReadsWhatGpsbabelWrites) { ReadWhatToolWrites(kGpsbabel); }

}  // namespace
}  // namespace ostrel
