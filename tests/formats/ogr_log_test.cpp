// ReadOgrLog on small files written here, one behaviour per row.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "ogr_log.hpp"
#include "read_log.hpp"
#include "run_process.hpp"

namespace ostrel {
namespace {

using testing::ReadLogFile;
using testing::TemporaryFolder;
using testing::TimeText;

// Writes small GPX, KML and GeoJSON documents into a temporary folder, reads each back and
// compares the result with positions, times and counts spelled out by hand. Tables of readable
// files go through RunCases to ExpectTrack, with the format recognised from the head of the file.
// ReadLogFile joins a file's tracks into one record on the way, so these rows pin the order of the
// fixes but not where one track ends and the next begins. Tests of refused files ask for an error
// and no fixes, and the last test calls ReadOgrLog itself on a record already filled.
struct ExpectedFix {
    double latitude;
    double longitude;
    const char* time;  // as TimeText gives it
};

// One file and what must come out of it. The extension in `name` has no say in the format, since
// ReadLogFile looks only at the first bytes of the content. The last two members have defaults, so
// a row for an open line with nothing left out can stop after its fixes.
struct ReadCase {
    const char* why;
    const char* name;
    std::string content;
    std::vector<ExpectedFix> fixes;
    // True only if the file gives at least one track and each of them is an outline: ReadLogFile
    // starts from "has tracks" and ands in each track's flag.
    bool closedOutline = false;
    // Summed over the tracks of the file. It counts positions, not times: a time that cannot be
    // read leaves the fix in place and this at 0.
    int unreadable = 0;
};

void ExpectTrack(const LogTrack& track, const ReadCase& c) {
    EXPECT_EQ(track.error, "");
    EXPECT_EQ(track.closedOutline, c.closedOutline);
    EXPECT_EQ(track.skipped.unreadable, c.unreadable);
    EXPECT_EQ(track.skipped.badChecksums, 0);
    EXPECT_EQ(track.skipped.noFix, 0);
    // ASSERT rather than EXPECT, because the loop below indexes both lists by the expected size
    // and would run past the end of a shorter result. It returns from this function only, so
    // RunCases still goes on to its next row.
    ASSERT_EQ(track.fixes.size(), c.fixes.size());
    for (std::size_t i = 0; i < c.fixes.size(); ++i) {
        SCOPED_TRACE("fix " + std::to_string(i));
        // Exact equality, without a tolerance: the decimal text in the file must become the same
        // double as the literal in the row, so a detour through float or a change of units would
        // show here.
        EXPECT_EQ(track.fixes[i].latitude, c.fixes[i].latitude);
        EXPECT_EQ(track.fixes[i].longitude, c.fixes[i].longitude);
        // TimeText gives a std::string, so this compares characters and not pointers. It prints
        // milliseconds, and "-" for a fix without a time, so a missing time and a wrong one both
        // show in the message.
        EXPECT_EQ(TimeText(track.fixes[i].time), c.fixes[i].time);
    }
}

void RunCases(const std::vector<ReadCase>& cases) {
    TemporaryFolder folder;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.why);
        // No format is passed, so each row also needs its head to be recognised. If it is not, the
        // record comes back with "not recognised" and fails the first check in ExpectTrack.
        ExpectTrack(ReadLogFile(folder.Write(c.name, c.content)), c);
    }
}

const char* const kGpx11 = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">)";
// Declares the gx prefix as well, which the gx:Track rows need. Two rows write their own kml
// element instead, one to give <when> another prefix and one to leave gx undeclared.
const char* const kKml = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">)";

TEST(ReadOgrLog, Gpx) {
    // The row with positions off Earth counts five: latitude 91, longitude 180.5, 1e999, nan and
    // the fifty-digit latitude. The limits themselves belong to the range, so -90/180 and 90/-180
    // are kept. In the row after it 30 February has the form of a time but is no date, so it is
    // dropped just like "yesterday".
    RunCases({
        {"GPX 1.1: waypoints left out, the tracks alone where there are routes too, every segment, times in UTC",
         "a.gpx",
         std::string(kGpx11) + R"(
  <wpt lat="1.5" lon="2.5"><name>left out</name></wpt>
  <rte><rtept lat="30.1" lon="114.1"><time>2021-06-01T00:30:00+08:00</time></rtept>
       <rtept lat="30.2" lon="114.2"/></rte>
  <trk><trkseg><trkpt lat="30.3" lon="114.3"><ele>12.5</ele><time>2021-06-01T08:00:00.250Z</time></trkpt></trkseg>
       <trkseg><trkpt lat="-30.4" lon="-114.4"><time>2024-03-01T01:00:00+05:30</time></trkpt></trkseg></trk>
  <trk><trkseg><trkpt lat="30.5" lon="114.5"><time>2021-06-01T08:00:01</time></trkpt></trkseg></trk>
</gpx>)",
         {{30.3, 114.3, "2021-06-01T08:00:00.250Z"},
          {-30.4, -114.4, "2024-02-29T19:30:00.000Z"},  // a leap day, a half-hour zone
          {30.5, 114.5, "2021-06-01T08:00:01.000Z"}}},  // no zone: UTC
        {"GPX routes, in a file without a track point, every route in order", "routes.gpx",
         std::string(kGpx11) + R"(
  <rte><rtept lat="30.1" lon="114.1"><time>2021-06-01T00:30:00+08:00</time></rtept>
       <rtept lat="30.2" lon="114.2"/></rte>
  <trk><name>a track with no point yet</name><trkseg/></trk>
  <rte><rtept lat="30.25" lon="114.25"/></rte>
</gpx>)",
         {{30.1, 114.1, "2021-05-31T16:30:00.000Z"},  // a day back
          {30.2, 114.2, "-"},
          {30.25, 114.25, "-"}}},
        {"GPX 1.0, a time west of UTC into the next year", "b.gpx",
         R"(<gpx version="1.0" creator="t" xmlns="http://www.topografix.com/GPX/1/0"><time>2000-01-01T00:00:00Z</time>
  <trk><trkseg><trkpt lat="10.25" lon="20.75"><time>2020-12-31T23:59:59.5-01:00</time></trkpt>
  <trkpt lat="10.5" lon="21"/></trkseg></trk></gpx>)",
         {{10.25, 20.75, "2021-01-01T00:59:59.500Z"}, {10.5, 21.0, "-"}}},
        {"only waypoints: no fix, no error", "c.gpx",
         std::string(kGpx11) + R"(<wpt lat="1" lon="2"/><wpt lat="3" lon="4"/></gpx>)", {}},
        {"positions off Earth or not finite are counted; the poles and the date line are on Earth", "d.gpx",
         std::string(kGpx11) + R"(<trk><trkseg>
  <trkpt lat="91" lon="0"/><trkpt lat="0" lon="180.5"/><trkpt lat="1e999" lon="0"/><trkpt lat="nan" lon="1"/>
  <trkpt lat="-90" lon="180"/><trkpt lat="90" lon="-180"/>
  <trkpt lat="12345678901234567890123456789012345678901234567890" lon="0"/>
</trkseg></trk></gpx>)",
         {{-90.0, 180.0, "-"}, {90.0, -180.0, "-"}},
         false, 5},
        {"a time that is no time is left out, the position kept", "e.gpx",
         std::string(kGpx11) + R"(<trk><trkseg><trkpt lat="1" lon="2"><time>yesterday</time></trkpt>
  <trkpt lat="3" lon="4"><time>2021-02-30T00:00:00Z</time></trkpt></trkseg></trk></gpx>)",
         {{1.0, 2.0, "-"}, {3.0, 4.0, "-"}}},
    });
}

// KML writes longitude first and the rows expect latitude first, so "114.1,30.1,5" must come out
// as {30.1, 114.1} with the height dropped. A ring repeats its first point at the end: the five
// positions of the polygon row become four fixes, and closedOutline carries the fact that they
// join up. Polygons count here only where the file has no line, and then just the first of them.
TEST(ReadOgrLog, Kml) {
    // Times pair with gx:coord by index, which works only when both lists are equally long. With
    // one <when> and two coords nobody can tell which position it belongs to, so both fixes go
    // without, and in a gx:MultiTrack a track with too few spoils only times, never positions.
    // Where a LineString repeats the places of a gx:Track, the two fixes with times are expected
    // and not four. In the last row longitude 200 is counted and its neighbours on the line stay.
    RunCases({
        {"Placemarks in nested Folders and MultiGeometry; points left out", "a.kml",
         std::string(kKml) + R"(<Document>
  <Folder><name>A</name>
    <Placemark><LineString><coordinates>114.1,30.1,5 114.2,30.2,5</coordinates></LineString></Placemark>
    <Folder><name>B</name>
      <Placemark><MultiGeometry><Point><coordinates>1,1</coordinates></Point>
        <LineString><coordinates>114.3,30.3 114.4,30.4</coordinates></LineString></MultiGeometry></Placemark>
    </Folder>
  </Folder>
  <Placemark><LineString><coordinates>
    114.5,30.5
    114.6,30.6
  </coordinates></LineString></Placemark>
</Document></kml>)",
         // The Document's own Placemarks come first, then each Folder's.
         {{30.5, 114.5, "-"}, {30.6, 114.6, "-"}, {30.1, 114.1, "-"}, {30.2, 114.2, "-"}, {30.3, 114.3, "-"},
          {30.4, 114.4, "-"}}},
        {"a polygon alone: its outer ring without the closing point, holes left out", "b.kml",
         std::string(kKml) + R"(<Placemark><Polygon>
  <outerBoundaryIs><LinearRing><coordinates>114,30 114.01,30 114.01,30.01 114,30.01 114,30</coordinates></LinearRing></outerBoundaryIs>
  <innerBoundaryIs><LinearRing><coordinates>114.002,30.002 114.003,30.002 114.003,30.003 114.002,30.002</coordinates></LinearRing></innerBoundaryIs>
</Polygon></Placemark></kml>)",
         {{30.0, 114.0, "-"}, {30.0, 114.01, "-"}, {30.01, 114.01, "-"}, {30.01, 114.0, "-"}},
         true},
        {"of several polygons the first", "c.kml",
         std::string(kKml) + R"(<Document>
  <Placemark><MultiGeometry>
    <Polygon><outerBoundaryIs><LinearRing><coordinates>1,2 3,4 5,6 1,2</coordinates></LinearRing></outerBoundaryIs></Polygon>
    <Polygon><outerBoundaryIs><LinearRing><coordinates>7,8 9,10 11,12 7,8</coordinates></LinearRing></outerBoundaryIs></Polygon>
  </MultiGeometry></Placemark></Document></kml>)",
         {{2.0, 1.0, "-"}, {4.0, 3.0, "-"}, {6.0, 5.0, "-"}},
         true},
        {"gx:Track and gx:MultiTrack: each <when> goes with its gx:coord, in UTC", "d.kml",
         std::string(kKml) + R"(<Document>
  <Placemark><gx:Track>
    <when>2021-06-01T08:00:00Z</when><when>2021-06-01T10:00:01.5+02:00</when>
    <gx:coord>114.1 30.1 12</gx:coord><gx:coord>114.2 30.2 13</gx:coord>
  </gx:Track></Placemark>
  <Placemark><gx:MultiTrack>
    <gx:Track><when>2021-06-02T00:00:00Z</when><gx:coord>114.3 30.3</gx:coord></gx:Track>
    <gx:Track><when>2021-06-03T00:00:00-03:00</when><gx:coord>114.4 30.4</gx:coord></gx:Track>
  </gx:MultiTrack></Placemark>
</Document></kml>)",
         {{30.1, 114.1, "2021-06-01T08:00:00.000Z"},
          {30.2, 114.2, "2021-06-01T08:00:01.500Z"},
          {30.3, 114.3, "2021-06-02T00:00:00.000Z"},
          {30.4, 114.4, "2021-06-03T03:00:00.000Z"}}},
        {"a track given as gx:Track and again as LineString is taken once, with its times", "e.kml",
         std::string(kKml) + R"(<Document>
  <Placemark><LineString><coordinates>114.1,30.1 114.2,30.2</coordinates></LineString></Placemark>
  <Folder><Placemark><gx:Track>
    <when>2021-06-01T08:00:00Z</when><when>2021-06-01T08:00:01Z</when>
    <gx:coord>114.1 30.1</gx:coord><gx:coord>114.2 30.2</gx:coord>
  </gx:Track></Placemark></Folder>
</Document></kml>)",
         {{30.1, 114.1, "2021-06-01T08:00:00.000Z"}, {30.2, 114.2, "2021-06-01T08:00:01.000Z"}}},
        {"a gx:Track whose <when> and gx:coord counts differ has no times", "f.kml",
         std::string(kKml) + R"(<Placemark><gx:Track>
    <when>2021-06-01T08:00:00Z</when>
    <gx:coord>114.1 30.1</gx:coord><gx:coord>114.2 30.2</gx:coord>
  </gx:Track></Placemark></kml>)",
         {{30.1, 114.1, "-"}, {30.2, 114.2, "-"}}},
        // GDAL before 3.8.5 reads past the end of the <when> list of such tracks.
        {"a gx:Track without <when>, as Google's location history writes it", "h.kml",
         std::string(kKml) + R"(<Placemark><gx:Track>
    <gx:coord>114.1 30.1 0</gx:coord><gx:coord>114.2 30.2 0</gx:coord><gx:coord>114.3 30.3 0</gx:coord>
  </gx:Track></Placemark></kml>)",
         {{30.1, 114.1, "-"}, {30.2, 114.2, "-"}, {30.3, 114.3, "-"}}},
        {"a gx:MultiTrack whose first track lacks <when> and whose last has too few", "i.kml",
         std::string(kKml) + R"(<Placemark><gx:MultiTrack>
    <gx:Track><gx:coord>114.1 30.1</gx:coord></gx:Track>
    <gx:Track><when>2021-06-01T08:00:00Z</when><gx:coord>114.2 30.2</gx:coord><gx:coord>114.3 30.3</gx:coord></gx:Track>
  </gx:MultiTrack></Placemark></kml>)",
         {{30.1, 114.1, "-"}, {30.2, 114.2, "-"}, {30.3, 114.3, "-"}}},
        {"a gx:Track whose <when> carry a prefix LIBKML may not count", "j.kml",
         R"(<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:k="http://www.opengis.net/kml/2.2"
    xmlns:gx="http://www.google.com/kml/ext/2.2"><Placemark><gx:Track>
    <k:when>2021-06-01T08:00:00Z</k:when><gx:coord>114.1 30.1</gx:coord>
  </gx:Track></Placemark></kml>)",
         {{30.1, 114.1, "2021-06-01T08:00:00.000Z"}}},
        {"a gx prefix that is never declared", "k.kml",
         R"(<kml><Placemark><gx:Track><gx:coord>114.1 30.1</gx:coord></gx:Track></Placemark></kml>)",
         {{30.1, 114.1, "-"}}},
        {"an off-Earth position of a line is counted", "g.kml",
         std::string(kKml) + R"(<Placemark><LineString><coordinates>114.1,30.1 200,30 114.2,30.2</coordinates>
  </LineString></Placemark></kml>)",
         {{30.1, 114.1, "-"}, {30.2, 114.2, "-"}},
         false, 1},
    });
}

// Positions are longitude first here too. A ring loses its last position only if that repeats the
// first: [0,0] [1,0] [1,1] [0,0] gives three fixes, while the unclosed [1,2] [3,4] [5,6] keeps all
// three and is an outline all the same. A "time" among a Feature's properties does not become the
// time of its fixes.
TEST(ReadOgrLog, GeoJson) {
    // The row of numbers beyond a double counts three: 1e999 and -1e400 overflow to infinity, and
    // -180.0001 lies just past the date line. The last row guards the axis order: EPSG:4326 is
    // defined with latitude first, and obeying that would make 114.1 a latitude, which is off
    // Earth.
    RunCases({
        {"a bare LineString, heights left out", "a.geojson",
         R"({"type": "LineString", "coordinates": [[114.1, 30.1, 12.5], [114.2, 30.2]]})",
         {{30.1, 114.1, "-"}, {30.2, 114.2, "-"}}},
        {"a MultiLineString: its lines one after the other", "b.json",
         R"({"type": "MultiLineString", "coordinates": [[[1, 2], [3, 4]], [[5, 6], [7, 8]]]})",
         {{2.0, 1.0, "-"}, {4.0, 3.0, "-"}, {6.0, 5.0, "-"}, {8.0, 7.0, "-"}}},
        {"a Feature's Polygon: the outer ring, holes left out", "c.geojson",
         R"({"type": "Feature", "properties": {"time": "2021-06-01T08:00:00Z"}, "geometry": {"type": "Polygon",
            "coordinates": [[[0, 0], [1, 0], [1, 1], [0, 0]], [[0.1, 0.1], [0.2, 0.1], [0.2, 0.2], [0.1, 0.1]]]}})",
         {{0.0, 0.0, "-"}, {0.0, 1.0, "-"}, {1.0, 1.0, "-"}},
         true},
        {"a FeatureCollection: lines in order, the point and the empty feature left out", "d.geojson",
         R"({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {}, "geometry": {"type": "Point", "coordinates": [9, 9]}},
            {"type": "Feature", "properties": {}, "geometry": {"type": "LineString", "coordinates": [[1, 2], [3, 4]]}},
            {"type": "Feature", "properties": {}, "geometry": null},
            {"type": "Feature", "properties": {}, "geometry": {"type": "GeometryCollection", "geometries": [
              {"type": "LineString", "coordinates": [[5, 6], [7, 8]]}]}}]})",
         {{2.0, 1.0, "-"}, {4.0, 3.0, "-"}, {6.0, 5.0, "-"}, {8.0, 7.0, "-"}}},
        {"a MultiPolygon alone: the first polygon's outer ring", "e.geojson",
         R"({"type": "MultiPolygon", "coordinates": [[[[1, 2], [3, 4], [5, 6], [1, 2]]], [[[7, 8], [9, 10], [7, 11], [7, 8]]]]})",
         {{2.0, 1.0, "-"}, {4.0, 3.0, "-"}, {6.0, 5.0, "-"}},
         true},
        {"a ring that is not closed keeps all its positions", "f.geojson",
         R"({"type": "Polygon", "coordinates": [[[1, 2], [3, 4], [5, 6]]]})",
         {{2.0, 1.0, "-"}, {4.0, 3.0, "-"}, {6.0, 5.0, "-"}},
         true},
        {"numbers beyond a double and off Earth are counted", "g.geojson",
         R"({"type": "LineString", "coordinates": [[1e999, 0], [114.1, 30.1], [0, -1e400], [-180.0001, 0], [114.2, 30.2]]})",
         {{30.1, 114.1, "-"}, {30.2, 114.2, "-"}},
         false, 3},
        {"a FeatureCollection without features", "h.geojson", R"({"type": "FeatureCollection", "features": []})", {}},
        {"a coordinate system named in lon/lat order, as GeoJSON writes positions", "i.geojson",
         R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::4326"}},
            "features": [{"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
            "coordinates": [[114.1, 30.1], [114.2, 30.2]]}}]})",
         {{30.1, 114.1, "-"}, {30.2, 114.2, "-"}}},
    });
}

TEST(ReadOgrLog, RefusesFilesItCannotParse) {
    TemporaryFolder folder;
    std::string longGpx = std::string(kGpx11) + "<trk><trkseg>\n";
    // Each point takes 72 bytes, so the whole is about 1.4 MB and the three quarters used below
    // still hold some 15,000 complete points before the cut.
    for (int i = 0; i < 20000; ++i) longGpx += "<trkpt lat=\"30.1\" lon=\"114.1\"><time>2021-06-01T08:00:00Z</time></trkpt>\n";
    longGpx += "</trkseg></trk></gpx>\n";
    std::string deepJson = R"({"type": "FeatureCollection", "features": )";
    // The brackets balance, so as JSON syntax only the depth is out of the ordinary.
    deepJson += std::string(100000, '[') + std::string(100000, ']') + "}";
    // Each opening gets its closing, and the innermost collection holds an empty list. There is no
    // position anywhere in it, so a reader that copes with the depth has no fix to give either.
    std::string deepCollection;
    for (int i = 0; i < 5000; ++i) deepCollection += R"({"type": "GeometryCollection", "geometries": [)";
    for (int i = 0; i < 5000; ++i) deepCollection += "]}";

    struct {
        const char* why;
        std::string content;
        // Handed to ReadLogFile, which then skips recognition. Several rows need that: an empty
        // file has no head to recognise, and others are read on purpose as something they are not.
        SourceFormat format;
        const char* inMessage;
    } const cases[] = {
        {"a truncated GPX", std::string(kGpx11) + "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=", SourceFormat::Gpx,
         "line 2"},
        {"a long GPX truncated past GDAL's first look", longGpx.substr(0, longGpx.size() * 3 / 4), SourceFormat::Gpx,
         "line"},
        {"a truncated KML", std::string(kKml) + "\n<Placemark><LineString><coordinates>1,2 3,4", SourceFormat::Kml,
         "line 3"},
        {"a truncated GeoJSON", "{\"type\": \"LineString\",\n\"coordinates\": [[1, 2], [3,", SourceFormat::GeoJson,
         "ends too early (at line 2, column 28)"},
        {"a GeoJSON with a stray word", "{\"type\": \"LineString\",\n\"coordinates\": [[1, 2]] x}", SourceFormat::GeoJson,
         "(at line 2, column 25)"},
        {"an empty file as GPX", "", SourceFormat::Gpx, ""},
        {"an empty file as KML", "", SourceFormat::Kml, ""},
        {"an empty file as GeoJSON", "", SourceFormat::GeoJson, ""},
        {"a GPX read as GeoJSON", std::string(kGpx11) + "</gpx>", SourceFormat::GeoJson, ""},
        {"JSON nested 100,000 deep", deepJson, SourceFormat::GeoJson, ""},
        {"a coordinate system PROJ does not know",
         R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": "EPSG:999999"}},
            "features": []})",
         SourceFormat::GeoJson, "crs not found"},
        {"a coordinate system named by a link",
         R"({"type": "FeatureCollection", "crs": {"type": "link", "properties": {"href": "http://127.0.0.1:9/crs",
            "type": "ogcwkt"}}, "features": []})",
         SourceFormat::GeoJson, "the file needs http://127.0.0.1:9/crs, which is not fetched"},
        {"a format this reader does not read", "$GPGGA,123519\r\n", SourceFormat::Nmea0183,
         "not a format read through GDAL: NMEA 0183"},
        {"an NMEA log read as KML", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n",
         SourceFormat::Kml, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const LogTrack track = ReadLogFile(folder.Write("log", c.content), c.format);
        // Needed beside the search below, which an empty message would pass in the rows without an
        // expected text.
        EXPECT_NE(track.error, "");
        EXPECT_NE(track.error.find(c.inMessage), std::string::npos) << track.error;
        EXPECT_EQ(track.error.find("/proc/"), std::string::npos) << "GDAL's name of the file shows: " << track.error;
        // A failed read gives nothing rather than the part before the damage: the thousands of
        // good points ahead of the cut in the long GPX must not come through.
        EXPECT_TRUE(track.fixes.empty());
    }

    // Deeply nested geometry collections either fail or give their one kind
    // of content, nothing else; what counts is that they end.
    const LogTrack nested = ReadLogFile(folder.Write("nested", deepCollection), SourceFormat::GeoJson);
    EXPECT_TRUE(nested.fixes.empty());
}

// Billion laughs: nine levels of ten references each would expand to 10^9
// copies. The parsers refuse such documents before expanding them.
TEST(ReadOgrLog, RefusesEntityExpansionBombs) {
    // The innermost entity is plain text. The nine built on it refer only downwards, so the
    // definitions stay under a kilobyte however large their expansion would be.
    std::string entities = "<!ENTITY lol \"lol\">\n";
    std::string previous = "lol";
    for (int level = 1; level <= 9; ++level) {
        std::string value;
        // Must run before `previous` takes the new name, or the entity would refer to itself
        // instead of the level below. Level 1 defines lol1 as ten times &lol; and level 2 defines
        // lol2 as ten times &lol1;.
        for (int i = 0; i < 10; ++i) value += "&" + previous + ";";
        previous = "lol" + std::to_string(level);
        entities += "<!ENTITY " + previous + " \"" + value + "\">\n";
    }
    TemporaryFolder folder;
    // Each document uses &lol9; in a name and then goes on with sound positions. A reader that
    // passed over the entity and read on would return fixes, and the test would notice.
    struct {
        const char* name;
        std::string content;
    } const bombs[] = {
        {"bomb.gpx", "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n" + entities + "]>\n" +
                         R"(<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>&lol9;</name>
<trkseg><trkpt lat="1" lon="2"/></trkseg></trk></gpx>)"},
        {"bomb.kml", "<?xml version=\"1.0\"?>\n<!DOCTYPE kml [\n" + entities + "]>\n" +
                         R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Placemark><name>&lol9;</name>
<LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark></kml>)"},
    };
    for (const auto& bomb : bombs) {
        SCOPED_TRACE(bomb.name);
        // A steady clock, so that setting the system time during the test cannot change the
        // measured span.
        const auto start = std::chrono::steady_clock::now();
        const LogTrack track = ReadLogFile(folder.Write(bomb.name, bomb.content));
        EXPECT_NE(track.error, "");
        EXPECT_TRUE(track.fixes.empty());
        // Not a timing assertion: an expanded bomb takes minutes and gigabytes.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }
}

// A second read with the same record starts afresh.
TEST(ReadOgrLog, ReplacesWhatTheFileHeld) {
    // The record is filled by hand and passed to ReadOgrLog directly, since ReadLogFile starts
    // from a new one at each call and could not show leftovers. Each member checked below first
    // gets a value that the new document does not produce.
    LogFile file;
    file.tracks.emplace_back().fixes.push_back(LogFix{1.0, 2.0, std::nullopt, {}});
    file.tracks.emplace_back().closedOutline = true;
    file.waypoints.push_back(LogFix{1.0, 2.0, std::nullopt, {}});
    file.waypointsUnreadable = 7;
    file.error = "earlier";
    ReadOgrLog(R"({"type": "LineString", "coordinates": [[3, 4], [5, 6]]})", SourceFormat::GeoJson, file);
    EXPECT_EQ(file.error, "");
    // ASSERT, since the lines below index the first track. Tracks added to the two old ones would
    // make three.
    ASSERT_EQ(file.tracks.size(), 1u);
    EXPECT_FALSE(file.tracks[0].closedOutline);
    EXPECT_EQ(file.tracks[0].skipped.unreadable, 0);
    // Two positions in the document; the fix put in before the read would make it three.
    EXPECT_EQ(file.tracks[0].fixes.size(), 2u);
    EXPECT_TRUE(file.waypoints.empty());
    EXPECT_EQ(file.waypointsUnreadable, 0);
}

}  // namespace
}  // namespace ostrel
