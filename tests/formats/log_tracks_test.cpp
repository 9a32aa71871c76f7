// A GPX, KML or GeoJSON file split into its tracks and their segments: what
// each track holds, its figures against GDAL and GeographicLib read here
// directly, each track loaded on its own, loose points made a field, and the
// simplified table of a long track with gaps.
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogrsf_frmts.h>

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "load_measurement.hpp"
#include "read_log.hpp"
#include "run_process.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

using testing::ReadLogTracks;
using testing::TemporaryFolder;

// Degrees, latitude first. KML, GeoJSON and GDAL's x and y put longitude first, so the writers and
// PositionsOf below swap the two.
struct Position {
    double latitude;
    double longitude;
};
using Line = std::vector<Position>;

// Tracks count from 1 here, while the tests' own arrays count from 0, so callers pass index + 1.
ReadOptions Asking(int track, bool sha256 = false, bool waypointsAsField = false) {
    ReadOptions options;
    options.track = track;
    options.sha256 = sha256;
    options.waypointsAsField = waypointsAsField;
    return options;
}

// ---------------------------------------------------------------------------
// Writing the logs.

std::string Number(double value) {
    // A longitude such as -180.0000000 takes 12 characters and the terminator, well within the 32;
    // snprintf would cut a longer text short rather than overrun.
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", value);
    return text;
}

const char* const kGpxHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
)";
const char* const kKmlHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2"><Document><name>walks</name>
)";

// The same three-part element serves trkpt, rtept and wpt, which differ in name alone. The points
// carry neither time nor height.
std::string GpxPoints(const char* element, const Line& line) {
    std::string text;
    for (const Position& p : line) {
        text += std::string("<") + element + " lat=\"" + Number(p.latitude) + "\" lon=\"" + Number(p.longitude) + "\"/>";
    }
    return text;
}

std::string Segment(const Line& line) { return "<trkseg>" + GpxPoints("trkpt", line) + "</trkseg>"; }

// An empty name leaves the element out altogether, which is how the unnamed track of the cases is
// made. Names go in unescaped, so one holding & or < would break the XML.
std::string Track(const std::string& name, const std::vector<Line>& segments) {
    std::string text = "<trk>";
    if (!name.empty()) text += "<name>" + name + "</name>";
    for (const Line& segment : segments) text += Segment(segment);
    return text + "</trk>\n";
}

// Unlike Track, the name element is written even when the name is empty.
std::string Route(const std::string& name, const Line& line) {
    return "<rte><name>" + name + "</name>" + GpxPoints("rtept", line) + "</rte>\n";
}

std::string Waypoints(const Line& points) { return GpxPoints("wpt", points) + "\n"; }

// The GPX schema wants waypoints, then routes, then tracks, and this does not sort them: the
// caller has to join the body in that order.
std::string Gpx(const std::string& body) { return kGpxHead + body + "</gpx>\n"; }

// Longitude comes first, a comma within each position and a space after it. A Point uses this too,
// with a line of one position.
std::string KmlCoordinates(const Line& line) {
    std::string text = "<coordinates>";
    for (const Position& p : line) text += Number(p.longitude) + "," + Number(p.latitude) + " ";
    return text + "</coordinates>";
}

std::string KmlLine(const Line& line) { return "<LineString>" + KmlCoordinates(line) + "</LineString>"; }

// LinearRing must end on its first position, and this does not add it: callers pass the corners
// through Closed first.
std::string KmlRing(const Line& ring) {
    return "<Polygon><outerBoundaryIs><LinearRing>" + KmlCoordinates(ring) +
           "</LinearRing></outerBoundaryIs></Polygon>";
}

// A gx:Track with a time per position, each a second after the one before.
std::string KmlGxTrack(const Line& line) {
    // A gx:Track pairs its nth when with its nth gx:coord, so the two are gathered apart and
    // written one list after the other, with one of each per position.
    std::string whens, coords;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char when[40];
        // Minutes and seconds come from the index: position 75 is 08:01:15. The hour is fixed, so
        // this holds for up to 3600 positions; beyond that the minutes would pass 59.
        std::snprintf(when, sizeof when, "2021-06-01T08:%02zu:%02zuZ", i / 60, i % 60);
        whens += std::string("<when>") + when + "</when>";
        // Here the parts are parted by spaces, not by the commas of coordinates, and the height is
        // a fixed 0.
        coords += "<gx:coord>" + Number(line[i].longitude) + " " + Number(line[i].latitude) + " 0</gx:coord>";
    }
    return "<gx:Track>" + whens + coords + "</gx:Track>";
}

std::string Placemark(const std::string& name, const std::string& geometry) {
    return "<Placemark><name>" + name + "</name>" + geometry + "</Placemark>\n";
}

std::string JsonPositions(const Line& line) {
    std::string text = "[";
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The separator goes before each position but the first, since JSON allows no comma after
        // the last one.
        text += (i ? ", [" : "[") + Number(line[i].longitude) + ", " + Number(line[i].latitude) + "]";
    }
    return text + "]";
}

// Both properties and coordinates are pasted in as raw JSON. The first is the members without
// their braces and may be empty; the second must be nested as deep as the type asks: one list for
// a LineString, a list of lists of positions for a Polygon.
std::string JsonFeature(const std::string& properties, const std::string& type, const std::string& coordinates) {
    return R"({"type": "Feature", "properties": {)" + properties + R"(}, "geometry": {"type": ")" + type +
           R"(", "coordinates": )" + coordinates + "}}";
}

// ---------------------------------------------------------------------------
// Fields near Wuhan, walked in steps of a few tens of metres.

// A position as the logs give it, to the seven decimals they are written with.
Position AsWritten(Position p) {
    // Going through the text and back gives the double a reader gets from the file. Without it the
    // rounding to seven decimals could differ by up to 5e-8 degrees, far more than the 1e-9 the
    // tests allow.
    return {std::stod(Number(p.latitude)), std::stod(Number(p.longitude))};
}

// `count` positions from `start`, each `north` and `east` degrees on.
Line Walk(Position start, int count, double north, double east) {
    Line line;
    for (int i = 0; i < count; ++i) {
        // A little sideways wander, as a walker's track has.
        const double wander = (i % 3 == 1 ? 0.00002 : 0.0);
        // Positions 1, 4, 7 and so on are shifted by 0.00002 degrees, about two metres. For kA1,
        // position 1 is 30.5012 + 0.0004 + 0.00002 = 30.50162 north and 114.3008 + 0.0001 -
        // 0.00002 = 114.30088 east.
        line.push_back(AsWritten({start.latitude + i * north + wander, start.longitude + i * east - wander}));
    }
    return line;
}

// The corners of a rectangle, the first not repeated.
Line Corners(Position southWest, double height, double width) {
    // Counter-clockwise from the south-west. These are not put through AsWritten: with four
    // decimals, the writing loses nothing but the last bits of a double, far below the 1e-9
    // tolerance.
    return {southWest,
            {southWest.latitude, southWest.longitude + width},
            {southWest.latitude + height, southWest.longitude + width},
            {southWest.latitude + height, southWest.longitude}};
}

// The ring is taken by value, so the caller's corners stay open. It must hold at least one
// position, as front() of an empty vector is undefined.
Line Closed(Line ring) {
    ring.push_back(ring.front());
    return ring;
}

const Position kNorthField{30.5012, 114.3008};
const Position kRiverField{30.4987, 114.3121};
const Position kHillField{30.5073, 114.2954};
// Forty-odd kilometres east of the others: a second day's work.
const Position kFarField{30.6120, 114.7210};

// ---------------------------------------------------------------------------
// The cases: each log, and what its tracks hold.

struct ExpectedTrack {
    // The figures are for the whole track, its segments joined. Each segment after the first adds
    // its starting index: segments of 5 and 3 fixes give 8 fixes and the starts {5}, a single
    // segment gives no starts.
    std::size_t fixes;
    std::vector<std::size_t> segmentStarts;
    std::string name;
    bool closedOutline = false;
};

// The extension in `file` matters: GdalTracks chooses its driver by it. The tracks are listed in
// the order they must be numbered, which for KML is not the order of the text.
struct LogCase {
    const char* why;
    const char* file;
    std::string content;
    std::vector<ExpectedTrack> tracks;
    Line waypoints;
};

const Line kA1 = Walk(kNorthField, 5, 0.0004, 0.0001);
const Line kA2 = Walk({30.5035, 114.3014}, 3, 0.0001, 0.0005);  // 30-odd metres on from kA1's end
const Line kA3 = Walk({30.5030, 114.3032}, 1, 0, 0);           // one fix alone
const Line kB1 = Walk(kRiverField, 4, -0.0003, 0.0003);
const Line kC1 = Walk(kHillField, 6, 0.0002, -0.0002);
const Line kFar = Walk(kFarField, 5, 0.0003, 0.0004);
const Line kRouteA = Walk({30.4950, 114.3050}, 4, 0.0005, 0.0);
const Line kRouteB = Walk({30.4960, 114.3090}, 3, 0.0, 0.0006);
const Line kCorners = Corners({30.5044, 114.3066}, 0.0009, 0.0011);
const Line kInner = Corners({30.5047, 114.3069}, 0.0002, 0.0002);

// Two tests go through this list. One holds ReadLogTracks to it; the other first checks its track
// counts against GDAL's own reading, then uses that reading for the figures.
std::vector<LogCase> Cases() {
    std::vector<LogCase> cases;
    // Six trk elements make three tracks. The "hill" track has four trkseg, two of them empty, so
    // it holds 6 + 1 = 7 fixes with the single start {6}: an empty segment leaves no start behind.
    cases.push_back(
        {"GPX: several tracks, named or not; segments one after the other, an empty one among them skipped; "
         "empty tracks between the others are none",
         "tracks.gpx",
         Gpx(Track("北田", {kA1, kA2}) + "<trk/>\n" + Track("", {kB1}) + "<trk><trkseg/></trk>\n" +
             "<trk><name>hill</name><trkseg/>" + Segment(kC1) + "<trkseg/>" + Segment(kA3) + "</trk>\n" +
             "<trk><name>no points</name></trk>\n"),
         {{kA1.size() + kA2.size(), {kA1.size()}, "北田"},
          {kB1.size(), {}, ""},
          {kC1.size() + kA3.size(), {kC1.size()}, "hill"}},
         {}});
    // With a track in the file, the route and the waypoint are expected nowhere in the result. The
    // track is 4 + 6 = 10 fixes, its second segment starting at 4.
    cases.push_back({"GPX: a route beside a track is left out, and the waypoints too", "route and track.gpx",
                     Gpx(Waypoints({kHillField}) + Route("planned", kRouteA) + Track("walked", {kB1, kC1})),
                     {{kB1.size() + kC1.size(), {kB1.size()}, "walked"}},
                     {}});
    // No trk at all, so each rte with points takes a track's place, and the empty one between them
    // does not shift the numbering.
    cases.push_back({"GPX: routes only, each its own track; the waypoints left out", "routes.gpx",
                     Gpx(Waypoints({kHillField, kRiverField}) + Route("east", kRouteA) + "<rte/>\n" +
                         Route("south", kRouteB)),
                     {{kRouteA.size(), {}, "east"}, {kRouteB.size(), {}, "south"}},
                     {}});
    // The same wpt elements that are dropped beside a track or a route must be kept here, where
    // they are all the file holds.
    cases.push_back({"GPX: waypoints only, no track, the waypoints in file order", "corners.gpx",
                     Gpx(Waypoints(kCorners)),
                     {},
                     kCorners});
    // Neither track has a segment start: the long jump lies between two tracks, so it must not
    // appear as a gap in either.
    cases.push_back({"two tracks forty kilometres from each other: each its own, the jump between them walked by neither",
                     "railway.gpx",
                     Gpx(Track("morning", {kA1}) + Track("afternoon", {kFar})),
                     {{kA1.size(), {}, "morning"}, {kFar.size(), {}, "afternoon"}},
                     {}});
    // "loose" is written last but expected first, as it sits directly in the Document. Likewise
    // "line and outline" comes before the june Placemarks, because spring's own come before those
    // of the folder nested in it. "recorded" gives kC1 twice, as gx:Track and as LineString, and
    // must hold 6 fixes with no segment start, not 12 with one.
    cases.push_back(
        {"KML: the Document's Placemarks first, then each Folder's (nested ones flattened); MultiGeometry and "
         "gx:MultiTrack lines are segments; a polygon alone is a closed outline, beside a line it is ignored; "
         "a gx:Track given again as LineString is taken once; points are loose",
         "folders.kml",
         std::string(kKmlHead) + "<Folder><name>spring</name>\n" +
             Placemark("two passes", "<MultiGeometry>" + KmlLine(kA1) + KmlLine(kA2) + "</MultiGeometry>") +
             Placemark("field", KmlRing(Closed(kCorners))) + "<Folder><name>june</name>\n" +
             Placemark("recorded", "<MultiGeometry>" + KmlGxTrack(kC1) + KmlLine(kC1) + "</MultiGeometry>") +
             Placemark("well", "<Point>" + KmlCoordinates({kHillField}) + "</Point>") +
             Placemark("two days", "<gx:MultiTrack>" + KmlGxTrack(kRouteA) + KmlGxTrack(kRouteB) +
                                       "</gx:MultiTrack>") +
             "</Folder>\n" +
             Placemark("line and outline", "<MultiGeometry>" + KmlRing(Closed(kInner)) + KmlLine(kFar) +
                                               "</MultiGeometry>") +
             "</Folder>\n" + Placemark("loose", KmlLine(kB1)) + "</Document></kml>\n",
         {{kB1.size(), {}, "loose"},
          {kA1.size() + kA2.size(), {kA1.size()}, "two passes"},
          {kCorners.size(), {}, "field", true},
          {kFar.size(), {}, "line and outline"},
          {kC1.size(), {}, "recorded"},
          {kRouteA.size() + kRouteB.size(), {kRouteA.size()}, "two days"}},
         {kHillField}});
    // "three days" joins lines of 4, 6 and 5 fixes: 15 in all, starting anew at 4 and at 10. The
    // polygon is written with five positions but expected with four, the repeated first one
    // dropped. The last feature has no name property, which gives an empty name.
    cases.push_back(
        {"GeoJSON: LineString and MultiLineString features are tracks, their lines segments; a Polygon's outer "
         "ring is a closed outline, its hole ignored; a Point is loose; no geometry is no track",
         "features.geojson",
         std::string(R"({"type": "FeatureCollection", "features": [)") + "\n" +
             JsonFeature(R"("name": "first pass")", "LineString", JsonPositions(kA1)) + ",\n" +
             JsonFeature(R"("name": "well")", "Point", "[" + Number(kHillField.longitude) + ", " + Number(kHillField.latitude) + "]") + ",\n" +
             JsonFeature(R"("name": "three days")", "MultiLineString",
                         "[" + JsonPositions(kB1) + ", " + JsonPositions(kC1) + ", " + JsonPositions(kFar) + "]") +
             ",\n" +
             JsonFeature(R"("name": "field")", "Polygon",
                         "[" + JsonPositions(Closed(kCorners)) + ", " + JsonPositions(Closed(kInner)) + "]") +
             ",\n" + R"({"type": "Feature", "properties": {"name": "nothing"}, "geometry": null})" + ",\n" +
             JsonFeature("", "LineString", JsonPositions(kRouteB)) + "\n]}\n",
         {{kA1.size(), {}, "first pass"},
          {kB1.size() + kC1.size() + kFar.size(), {kB1.size(), kB1.size() + kC1.size()}, "three days"},
          {kCorners.size(), {}, "field", true},
          {kRouteB.size(), {}, ""}},
         {kHillField}});
    return cases;
}

TEST(LogTracks, EachTrackWithItsSegmentsAndName) {
    TemporaryFolder folder;
    for (const LogCase& c : Cases()) {
        SCOPED_TRACE(c.why);
        const LogFile file = ReadLogTracks(folder.Write(c.file, c.content));
        EXPECT_EQ(file.error, "");
        // This stops the test on a mismatch, since the loop below indexes the tracks read by the
        // number of tracks expected.
        ASSERT_EQ(file.tracks.size(), c.tracks.size());
        for (std::size_t t = 0; t < c.tracks.size(); ++t) {
            SCOPED_TRACE("track " + std::to_string(t + 1));
            const LogTrack& track = file.tracks[t];
            EXPECT_EQ(track.fixes.size(), c.tracks[t].fixes);
            EXPECT_EQ(track.segmentStarts, c.tracks[t].segmentStarts);
            EXPECT_EQ(track.name, c.tracks[t].name);
            EXPECT_EQ(track.closedOutline, c.tracks[t].closedOutline);
            EXPECT_EQ(track.error, "");
        }
        ASSERT_EQ(file.waypoints.size(), c.waypoints.size());
        for (std::size_t w = 0; w < c.waypoints.size(); ++w) {
            // 1e-9 degrees is about a tenth of a millimetre, a hundredth of the last decimal
            // written, so a wrong digit fails but rounding in the last bits does not.
            EXPECT_NEAR(file.waypoints[w].latitude, c.waypoints[w].latitude, 1e-9) << "waypoint " << w;
            EXPECT_NEAR(file.waypoints[w].longitude, c.waypoints[w].longitude, 1e-9) << "waypoint " << w;
        }
        EXPECT_EQ(file.waypointsUnreadable, 0);
    }
}

// ---------------------------------------------------------------------------
// The same files read by GDAL directly, and measured with GeographicLib.

using TrackLines = std::vector<Line>;  // a track's segments

// x is the longitude and y the latitude, so they are read in reverse to fill a Position.
Line PositionsOf(const OGRSimpleCurve& curve) {
    Line line;
    for (int i = 0; i < curve.getNumPoints(); ++i) line.push_back({curve.getY(i), curve.getX(i)});
    return line;
}

// Exact comparison is meant: a line written twice has the same digits both times and so parses to
// the same doubles. The sizes are compared first because std::equal reads b for as long as a
// lasts.
bool SameLine(const Line& a, const Line& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Position& p, const Position& q) {
               return p.latitude == q.latitude && p.longitude == q.longitude;
           });
}

// Every line of a geometry, collections opened, and its first polygon.
void GatherLines(const OGRGeometry& geometry, std::vector<Line>& lines, const OGRPolygon*& polygon) {
    // Flattening strips the height from the type, so a gx:Track line, whose coords carry a height,
    // still counts as wkbLineString instead of falling to the default.
    switch (wkbFlatten(geometry.getGeometryType())) {
        case wkbLineString:
            lines.push_back(PositionsOf(*geometry.toLineString()));
            break;
        case wkbPolygon:
            // The pointer is borrowed from the geometry and lives no longer than the feature, so
            // the caller must copy the ring out while it still holds that feature.
            if (!polygon) polygon = geometry.toPolygon();
            break;
        case wkbMultiLineString:
        case wkbMultiPolygon:
        case wkbGeometryCollection:
            // Multi lines and multi polygons are collections to GDAL as well, so one recursion
            // opens them all. It goes depth first into the same list, which keeps the lines in
            // file order as segments.
            for (const OGRGeometry* member : *geometry.toGeometryCollection()) GatherLines(*member, lines, polygon);
            break;
        // Points end here: loose ones make no track.
        default:
            break;
    }
}

// Each track of the file as GDAL's own drivers give it.
std::vector<TrackLines> GdalTracks(const std::string& path) {
    GDALAllRegister();
    const bool gpx = path.size() > 4 && path.substr(path.size() - 4) == ".gpx";
    const bool kml = path.size() > 4 && path.substr(path.size() - 4) == ".kml";
    // One driver is allowed and the list ends with null, as GDALOpenEx wants. Any name that ends
    // in neither .gpx nor .kml is opened as GeoJSON.
    const char* const drivers[] = {gpx ? "GPX" : kml ? "LIBKML" : "GeoJSON", nullptr};
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
    if (!dataset) {
        // An ASSERT cannot be used here, as it returns without a value. The failure is recorded
        // and an empty list handed back, so the test fails even for a case that expects no tracks.
        ADD_FAILURE() << "GDAL cannot open " << path;
        return {};
    }
    std::vector<TrackLines> tracks;
    std::vector<Line> taken;  // every line so far, for the ones given twice
    auto readLayer = [&](OGRLayer* layer) {
        if (!layer) return;
        layer->ResetReading();
        for (const auto& feature : *layer) {
            const OGRGeometry* geometry = feature->GetGeometryRef();
            if (!geometry) continue;
            std::vector<Line> lines;
            const OGRPolygon* polygon = nullptr;
            GatherLines(*geometry, lines, polygon);
            TrackLines track;
            for (Line& line : lines) {
                if (line.empty()) continue;
                // The check covers the whole file, not just this feature. GPX is left out of it:
                // there, a line met twice stays two lines.
                if (!gpx && std::any_of(taken.begin(), taken.end(), [&](const Line& l) { return SameLine(l, line); }))
                    continue;
                // The copy must come before the move on the next line, which leaves `line` without
                // its positions.
                taken.push_back(line);
                track.push_back(std::move(line));
            }
            // `lines` keeps its size even after its elements were moved or skipped, so this asks
            // whether the feature had any line at all. A polygon beside a line is thus ignored
            // even if that line was a repeat.
            if (lines.empty() && polygon && polygon->getExteriorRing()) {
                Line ring = PositionsOf(*polygon->getExteriorRing());
                // A closed ring of five positions becomes the four corners the cases expect. The
                // size check keeps a ring of one position from being emptied.
                if (ring.size() > 1 && SameLine({ring.front()}, {ring.back()})) ring.pop_back();
                if (!ring.empty()) track.push_back(ring);
            }
            if (!track.empty()) tracks.push_back(std::move(track));
        }
    };
    if (gpx) {
        readLayer(dataset->GetLayerByName("tracks"));
        // Routes are read if the tracks layer gave nothing with points in it, so empty trk
        // elements do not hide the routes.
        if (tracks.empty()) readLayer(dataset->GetLayerByName("routes"));
    } else {
        // The order of the layers decides the numbering: the test compares entry t here with the
        // track loaded as t + 1.
        for (OGRLayer* layer : dataset->GetLayers()) readLayer(layer);
    }
    return tracks;
}

// The shortest path on the WGS84 ellipsoid, in metres; the inputs are degrees.
double Distance(const Position& a, const Position& b) {
    double metres = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, metres);
    return metres;
}

double LineLength(const Line& line) {
    double length = 0.0;
    // Starting at 1 makes an empty line and a lone fix both come to 0 without a special case.
    for (std::size_t i = 1; i < line.size(); ++i) length += Distance(line[i - 1], line[i]);
    return length;
}

// The length is what was walked inside the segments; the jumps between them are counted and the
// longest kept, but not added to it.
struct Walked {
    double length = 0.0;
    std::size_t gaps = 0;
    double longestGap = 0.0;
};

Walked WalkedOf(const TrackLines& track) {
    Walked walked;
    for (std::size_t s = 0; s < track.size(); ++s) {
        walked.length += LineLength(track[s]);
        if (s == 0) continue;
        ++walked.gaps;
        // Each segment must hold a fix for back() and front() to be valid; GdalTracks drops empty
        // lines before they get here. Three segments give two gaps, measured from the last fix of
        // one to the first of the next.
        walked.longestGap = std::max(walked.longestGap, Distance(track[s - 1].back(), track[s].front()));
    }
    return walked;
}

TEST(LogTracks, LengthAndGapsAsGdalAndGeographicLibMeasureThem) {
    TemporaryFolder folder;
    // The same object takes each load in turn, so a value left over from the load before would
    // show up as a wrong figure.
    auto measurement = std::make_unique<LoadedMeasurement>();
    for (const LogCase& c : Cases()) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Write(c.file, c.content);
        const std::vector<TrackLines> tracks = GdalTracks(path);
        ASSERT_EQ(tracks.size(), c.tracks.size()) << "the independent reading disagrees with the case itself";
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            SCOPED_TRACE("track " + std::to_string(t + 1));
            const LoadState state = LoadMeasurement(path, *measurement, Asking(static_cast<int>(t + 1)));
            ASSERT_EQ(state.status, LoadStatus::Loaded) << state.detail;
            EXPECT_EQ(measurement->track, static_cast<int>(t + 1));
            EXPECT_EQ(measurement->trackCount, static_cast<int>(tracks.size()));
            // A closed outline has lost its repeated corner by now, so for the four corners the
            // length is that of three sides, without the closing one.
            const Walked walked = WalkedOf(tracks[t]);
            ASSERT_TRUE(measurement->figures.has_value());
            // A micrometre of room, for sums that may add the same distances in another order.
            EXPECT_NEAR(measurement->figures->trackLength, walked.length, 1e-6);
            EXPECT_EQ(measurement->figures->gaps, walked.gaps);
            EXPECT_NEAR(measurement->figures->longestGap, walked.longestGap, 1e-6);
        }
        if (tracks.empty()) {
            // Loose points alone: one measurement of no track.
            EXPECT_EQ(LoadMeasurement(path, *measurement).status, LoadStatus::Loaded);
            EXPECT_EQ(measurement->trackCount, 1);
            EXPECT_EQ(measurement->AllPoints().size(), 0u);
        }
    }
}

// ---------------------------------------------------------------------------
// Loading one track of a file.

void ExpectPoints(const LoadedMeasurement& measurement, const Line& expected) {
    const TrackView points = measurement.AllPoints();
    // This leaves the helper but not the test that called it; it is here so that the loop does not
    // read past the shorter list.
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(points[i].latitude, expected[i].latitude, 1e-9) << "point " << i;
        EXPECT_NEAR(points[i].longitude, expected[i].longitude, 1e-9) << "point " << i;
    }
}

Line Joined(const std::vector<Line>& segments) {
    Line all;
    for (const Line& segment : segments) all.insert(all.end(), segment.begin(), segment.end());
    return all;
}

// These copy kA1 and the rest while the program starts, which works because variables of one file
// are set up in the order they stand: this has to stay below them.
const std::vector<std::vector<Line>> kThreeTracks = {{kA1, kA2}, {kB1}, {kC1}};
const char* const kThreeNames[] = {"north", "river", "hill"};

std::string ThreeTracks() {
    std::string body;
    for (std::size_t t = 0; t < kThreeTracks.size(); ++t) body += Track(kThreeNames[t], kThreeTracks[t]);
    return Gpx(body);
}

TEST(LoadTrack, EachTrackItsOwnAndNoneBeyondTheLast) {
    TemporaryFolder folder;
    const std::string path = folder.Write("three.gpx", ThreeTracks());
    auto measurement = std::make_unique<LoadedMeasurement>();
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("track " + std::to_string(k));
        ASSERT_EQ(LoadMeasurement(path, *measurement, Asking(k)).status, LoadStatus::Loaded);
        EXPECT_EQ(measurement->track, k);
        EXPECT_EQ(measurement->trackCount, 3);
        EXPECT_EQ(measurement->trackName, kThreeNames[k - 1]);
        ExpectPoints(*measurement, Joined(kThreeTracks[k - 1]));
    }
    // The first track's two segments, in AllPoints' indices.
    ASSERT_EQ(LoadMeasurement(path, *measurement, Asking(1)).status, LoadStatus::Loaded);
    // Five fixes in kA1, so the second segment starts at index 5 of the joined points.
    EXPECT_EQ(measurement->segmentStarts, std::vector<std::size_t>{kA1.size()});

    // Copied out before the failing load, because that load is given the very same object to write
    // into.
    const std::string resultsBefore = measurement->records.results.bytes;
    const double lengthBefore = measurement->figures->trackLength;
    const LoadState beyond = LoadMeasurement(path, *measurement, Asking(4));
    EXPECT_EQ(beyond.status, LoadStatus::NoSuchTrack);
    // Left as it was: still the first track.
    EXPECT_EQ(measurement->track, 1);
    EXPECT_EQ(measurement->trackName, "north");
    // The refusal is in the returned state alone; the measurement's own state must still be that
    // of the track it holds.
    EXPECT_EQ(measurement->state.status, LoadStatus::Loaded);
    EXPECT_EQ(measurement->records.results.bytes, resultsBefore);
    EXPECT_EQ(measurement->figures->trackLength, lengthBefore);
    ExpectPoints(*measurement, Joined(kThreeTracks[0]));
}

TEST(LoadTrack, OnePlanReadTwiceHashesTheFileOnce) {
    TemporaryFolder folder;
    const std::string path = folder.Write("three.gpx", ThreeTracks());
    const testing::ProcessResult sum = testing::RunProcess({"/usr/bin/sha256sum", path});
    ASSERT_EQ(sum.exitCode, 0) << sum.err;
    // sha256sum prints 64 hex digits and then the file name; the digits are the reference, worked
    // out by a separate program.
    const std::string fileHash = sum.out.substr(0, 64);

    MeasurementPlan plan = PlanMeasurement(path);
    ASSERT_TRUE(plan.HoldsMeasurement());
    auto first = std::make_unique<LoadedMeasurement>();
    auto second = std::make_unique<LoadedMeasurement>();
    // Both readings go through the one plan and ask for the hash, each for a different track. The
    // hash is of the file, so both must give the same one.
    ASSERT_EQ(ReadMeasurement(plan, *first, Asking(1, true)).status, LoadStatus::Loaded);
    ASSERT_EQ(ReadMeasurement(plan, *second, Asking(2, true)).status, LoadStatus::Loaded);
    EXPECT_EQ(first->sha256, fileHash);
    EXPECT_EQ(second->sha256, fileHash);
    EXPECT_EQ(first->trackName, "north");
    EXPECT_EQ(second->trackName, "river");
    ExpectPoints(*second, kB1);
    // Not asked for, none given, from the same reading.
    ASSERT_EQ(ReadMeasurement(plan, *second, Asking(3)).status, LoadStatus::Loaded);
    // `second` still held the hash of the reading above, so an empty text here also shows that the
    // old one was cleared.
    EXPECT_EQ(second->sha256, "");
    EXPECT_EQ(second->trackName, "hill");

    // A hash asked for only after a reading without one: the file is read again for it.
    MeasurementPlan later = PlanMeasurement(path);
    ASSERT_EQ(ReadMeasurement(later, *first, Asking(1)).status, LoadStatus::Loaded);
    EXPECT_EQ(first->sha256, "");
    ASSERT_EQ(ReadMeasurement(later, *second, Asking(2, true)).status, LoadStatus::Loaded);
    // The first reading of this plan gave no hash, and that must not settle the matter for the
    // second.
    EXPECT_EQ(second->sha256, fileHash);
    EXPECT_EQ(second->trackName, "river");
}

TEST(LoadTrack, WaypointsOnlyAndMadeAField) {
    TemporaryFolder folder;
    // `asField` is what the caller asks for, the members after it what must come of it; `points`
    // is how many the measurement then holds.
    struct Case {
        const char* why;
        Line waypoints;
        bool asField;
        bool onlyWaypoints;  // HoldsOnlyWaypoints
        bool fromWaypoints;
        std::size_t points;
    };
    const Case cases[] = {
        {"four corners, not asked: no track, the user may make them a field", kCorners, false, true, false, 0},
        {"four corners made a field: an area of them in file order", kCorners, true, false, true, kCorners.size()},
        {"three corners are enough for a field", Line(kCorners.begin(), kCorners.begin() + 3), true, false, true, 3},
        {"two waypoints are no field", Line(kCorners.begin(), kCorners.begin() + 2), false, false, false, 0},
        {"two waypoints are no field even when asked", Line(kCorners.begin(), kCorners.begin() + 2), true, false,
         false, 0},
    };
    auto measurement = std::make_unique<LoadedMeasurement>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Write("corners.gpx", Gpx(Waypoints(c.waypoints)));
        ASSERT_EQ(LoadMeasurement(path, *measurement, Asking(1, false, c.asField)).status,
                  LoadStatus::Loaded);
        // True for waypoints that could become a field but have not: false once they are one, and
        // false for two, which cannot enclose an area.
        EXPECT_EQ(measurement->HoldsOnlyWaypoints(), c.onlyWaypoints);
        EXPECT_EQ(measurement->fromWaypoints, c.fromWaypoints);
        // The count is that of the file and stays the same whether or not the points were made a
        // field.
        EXPECT_EQ(measurement->waypoints, c.waypoints.size());
        if (c.fromWaypoints) {
            EXPECT_EQ(measurement->kind, MeasurementKind::Area);
            ExpectPoints(*measurement, c.waypoints);
        } else {
            EXPECT_EQ(measurement->AllPoints().size(), 0u);
        }
    }
}

TEST(LoadTrack, ResultsTellTheGaps) {
    TemporaryFolder folder;
    // Round a field and back to where it began, with two breaks.
    const Line west = {{30.5000, 114.3000}, {30.5030, 114.3000}};
    const Line north = {{30.5032, 114.3002}, {30.5032, 114.3030}};
    // The last position is exactly the first of `west`, so the walk ends where it began and the
    // log is taken as an area despite its two breaks.
    const Line rest = {{30.5030, 114.3033}, {30.5000, 114.3033}, {30.5000, 114.3000}};
    struct Case {
        const char* why;
        std::vector<Line> segments;
        const char* line;  // the gaps line's start, or null for none
    };
    const Case cases[] = {
        {"a distance with two gaps: left out of the length", {kA1, kA2, {kA3}}, "缺口: 2处(未计入), 最长"},
        {"an area with two gaps: closed straight", {west, north, rest}, "缺口: 2处(直线闭合), 最长"},
        {"one segment: no gaps line", {kA1}, nullptr},
    };
    auto measurement = std::make_unique<LoadedMeasurement>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Write("walk.gpx", Gpx(Track("walk", c.segments)));
        ASSERT_EQ(LoadMeasurement(path, *measurement).status, LoadStatus::Loaded);
        // The results are kept as GBK bytes, while the texts searched for here are UTF-8, so they
        // are converted before the search.
        const std::string results = GbkToUtf8(measurement->records.results.bytes);
        if (!c.line) {
            EXPECT_EQ(results.find("缺口"), std::string::npos) << results;
            continue;
        }
        char longest[32];
        // The line end belongs to the text searched for, so nothing may follow the distance. The
        // gap is worked out here with GeographicLib and rounded to the two decimals shown.
        std::snprintf(longest, sizeof longest, "%.2fm\r\n", WalkedOf(c.segments).longestGap);
        EXPECT_NE(results.find(std::string(c.line) + longest), std::string::npos) << results;
    }
}

// ---------------------------------------------------------------------------
// A track longer than the table holds.

TEST(LoadTrack, LongTrackTableKeepsBothSidesOfEachGap) {
    TemporaryFolder folder;
    struct Case {
        const char* why;
        std::vector<Line> segments;
        MeasurementKind kind;
    };
    // A walk to and fro across a field, a step of about a metre, broken
    // where the receiver lost the sky for some tens of metres.
    auto sweep = [](Position start, int count, double sign) {
        Line line;
        for (int i = 0; i < count; ++i) {
            const double across = 0.00001 * i;
            // The slow wave and the small jolt at each seventh fix keep the line from being
            // straight; a straight one could be thinned to its two ends and would test little.
            const double wiggle = 0.00003 * std::sin(i * 0.05) + (i % 7 == 0 ? 0.000004 : 0.0);
            line.push_back(AsWritten({start.latitude + sign * across, start.longitude + wiggle + 0.000002 * (i % 2)}));
        }
        return line;
    };
    // Round a square of some 400 m a side, back where it began.
    auto side = [](Position from, Position to, int count) {
        Line line;
        for (int i = 0; i < count; ++i) {
            // The fraction stops one step short of 1, so `to` is left for the next side to give
            // and no corner comes twice.
            const double f = static_cast<double>(i) / count;
            const double wiggle = 0.000006 * std::sin(i * 0.7);
            line.push_back(AsWritten({from.latitude + f * (to.latitude - from.latitude) + wiggle,
                                      from.longitude + f * (to.longitude - from.longitude) - wiggle}));
        }
        return line;
    };
    const Position sw{30.500, 114.300}, se{30.500, 114.304}, ne{30.5036, 114.304}, nw{30.5036, 114.300};
    Line round;
    for (const Line& edge : {side(sw, se, 1300), side(se, ne, 1300), side(ne, nw, 1300), side(nw, sw, 1300)})
        round.insert(round.end(), edge.begin(), edge.end());
    // The four sides give 5200 fixes and this one closes them. The wiggle is 0 at the very first
    // fix, so the start and the end are the same position.
    round.push_back(sw);
    // Fixes 1000 to 1059, 2900 to 2949 and 4400 to 4479 are left out, 190 of the 5201, which
    // leaves 5011. Each break lies within a side, so no corner is lost.
    std::vector<Line> roundSegments = {Line(round.begin(), round.begin() + 1000),
                                       Line(round.begin() + 1060, round.begin() + 2900),
                                       Line(round.begin() + 2950, round.begin() + 4400),
                                       Line(round.begin() + 4480, round.end())};
    const Case cases[] = {
        {"an open track in four segments",
         {sweep({30.5000, 114.3000}, 1500, 1), sweep({30.5152, 114.3004}, 1400, -1),
          sweep({30.5005, 114.3008}, 1600, 1), sweep({30.5170, 114.3012}, 1300, -1)},
         MeasurementKind::Distance},
        {"a field walked round in four segments, simplified as a ring", roundSegments, MeasurementKind::Area},
    };
    auto measurement = std::make_unique<LoadedMeasurement>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Line all = Joined(c.segments);
        // Unless the track is longer than the table, nothing would be thinned and the checks below
        // would prove nothing.
        ASSERT_GT(all.size(), static_cast<std::size_t>(kTrackCapacity));
        std::vector<std::size_t> starts;
        // `at` is a running sum: the open track's 1500, 1400 and 1600 fixes give the starts 1500,
        // 2900 and 4500. The last segment adds none.
        for (std::size_t s = 1, at = 0; s < c.segments.size(); ++s) starts.push_back(at += c.segments[s - 1].size());

        const std::string path = folder.Write("long.gpx", Gpx(Track("long", c.segments)));
        ASSERT_EQ(LoadMeasurement(path, *measurement).status, LoadStatus::Loaded);
        EXPECT_EQ(measurement->kind, c.kind);
        // Thinning is for the table alone: the measurement still holds each fix of the log.
        ExpectPoints(*measurement, all);
        ASSERT_EQ(measurement->segmentStarts, starts);
        const TrackTable& table = measurement->records.table;
        EXPECT_LE(table.count, kTrackCapacity);
        EXPECT_LT(static_cast<std::size_t>(table.count), all.size());
        EXPECT_GT(table.count, 1);

        const TrackView points = measurement->AllPoints();
        // The same starts as in segmentStarts, but as indices into the shorter table.
        const std::vector<std::size_t>& tableStarts = measurement->tableSegmentStarts;
        ASSERT_EQ(tableStarts.size(), starts.size());
        for (std::size_t g = 0; g < starts.size(); ++g) {
            SCOPED_TRACE("gap " + std::to_string(g + 1));
            const std::size_t t = tableStarts[g];
            // A gap needs a fix on either side, so its start is neither the table's first entry
            // nor past its last; the reads at t - 1 and t below rely on this.
            ASSERT_GT(t, 0u);
            ASSERT_LT(t, static_cast<std::size_t>(table.count));
            // Compared exactly, as the table picks fixes from the track and does not move them.
            // Were the last fix before a gap or the first after it thinned away, the gap would
            // seem longer and the walked line shorter than they were.
            EXPECT_EQ(table.points[t - 1].latitude, points[starts[g] - 1].latitude);
            EXPECT_EQ(table.points[t - 1].longitude, points[starts[g] - 1].longitude);
            EXPECT_EQ(table.points[t].latitude, points[starts[g]].latitude);
            EXPECT_EQ(table.points[t].longitude, points[starts[g]].longitude);
        }
        // An open track's table ends where the track does.
        EXPECT_EQ(table.points[0].latitude, points[0].latitude);
        if (c.kind == MeasurementKind::Distance) {
            EXPECT_EQ(table.points[table.count - 1].latitude, points[points.size() - 1].latitude);
        }
    }
}

}  // namespace
}  // namespace ostrel
