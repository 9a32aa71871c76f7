#include <gtest/gtest.h>

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "field_geometry.hpp"
#include "field_plane.hpp"

namespace ostrel {
namespace {

using testing::FieldPlane;
using testing::Track;

struct PlaneXY {
    double x, y;
};

std::unique_ptr<TrackTable> TrackInPlane(const FieldPlane& plane, const std::vector<PlaneXY>& corners) {
    std::vector<TrackPoint> points;
    for (const PlaneXY& c : corners) points.push_back(plane.At(c.x, c.y));
    return Track(points);
}

// A 100 m x 60 m rectangle walked as the device walks it: every `step` metres
// along its edges, turned by `turn` degrees, in either direction, closed by
// repeating the first point.
std::vector<PlaneXY> Rectangle(double turn, bool clockwise, double step) {
    const PlaneXY corners[] = {{-50, -30}, {50, -30}, {50, 30}, {-50, 30}};
    std::vector<PlaneXY> walk;
    for (int side = 0; side < 4; ++side) {
        const PlaneXY& a = corners[side];
        const PlaneXY& b = corners[(side + 1) % 4];
        const int steps = static_cast<int>(std::round(std::hypot(b.x - a.x, b.y - a.y) / step));
        for (int k = 0; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            walk.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    walk.push_back(walk.front());
    if (clockwise) std::reverse(walk.begin(), walk.end());
    const double r = turn * M_PI / 180.0;
    for (PlaneXY& p : walk) p = {p.x * std::cos(r) - p.y * std::sin(r), p.x * std::sin(r) + p.y * std::cos(r)};
    return walk;
}

TEST(FieldGeometry, GeodesicAreaOfAKnownRectangleIsExact) {
    struct {
        double lat0, lon0, turn;
        bool clockwise;
        double step;
    } const cases[] = {
        {30.52, 114.31, 0.0, false, 100.0},  // corners only, where the device's samples are
        {30.52, 114.31, 0.0, true, 1.0},     // walked clockwise with a point every metre
        {30.52, 114.31, 37.0, false, 7.0},   // turned, so no edge follows a meridian
        {0.0, 0.0, 10.0, true, 10.0},        // on the equator
        {-45.0, 170.0, 80.0, false, 10.0},   // southern hemisphere
        {66.5, 25.0, 0.0, false, 10.0},      // far north, where degrees of longitude are short
        {10.0, 179.9995, 0.0, false, 10.0},  // across the antimeridian
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.lat0 << ", " << c.lon0 << " turned " << c.turn);
        const FieldPlane plane(c.lat0, c.lon0);
        const auto table = TrackInPlane(plane, Rectangle(c.turn, c.clockwise, c.step));
        const std::vector<GeoPosition> outline = FieldOutline(*table);
        const OutlineMeasures measures = GeodesicOutlineMeasures(outline);
        EXPECT_NEAR(measures.area, 6000.0, 0.01);
        EXPECT_NEAR(measures.perimeter, 320.0, 1e-4);
        EXPECT_NEAR(GeodesicTrackLength(*table), 320.0, 1e-4);
        EXPECT_EQ(IsOutlineSelfIntersecting(outline), false);
    }
}

TEST(FieldGeometry, OutlineDropsRepeatsAndRunsCounterClockwiseFromTheFirstPoint) {
    const FieldPlane plane(30.52, 114.31);
    // Clockwise, with a point held twice and the device's closing repeat.
    const auto table = TrackInPlane(plane, {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
    const std::vector<GeoPosition> outline = FieldOutline(*table);
    ASSERT_EQ(outline.size(), 4u);
    const auto at = [&](int i) { return table->points[i]; };
    const int expected[] = {0, 4, 3, 1};  // the same corners, turned round, first still first
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(outline[i].latitude, at(expected[i]).latitude) << i;
        EXPECT_EQ(outline[i].longitude, at(expected[i]).longitude) << i;
    }
    EXPECT_NEAR(GeodesicOutlineMeasures(outline).area, 100.0, 1e-3);
}

TEST(FieldGeometry, FewerThanThreeDistinctPointsEncloseNothing) {
    const FieldPlane plane(30.52, 114.31);
    const std::vector<std::vector<PlaneXY>> tracks = {
        {}, {{0, 0}}, {{0, 0}, {5, 5}}, {{0, 0}, {5, 5}, {0, 0}}, {{1, 1}, {1, 1}, {1, 1}}};
    for (const auto& track : tracks) {
        const auto table = TrackInPlane(plane, track);
        const std::vector<GeoPosition> outline = FieldOutline(*table);
        EXPECT_TRUE(outline.empty()) << track.size();
        EXPECT_EQ(GeodesicOutlineMeasures(outline).area, 0.0);
        EXPECT_EQ(IsOutlineSelfIntersecting(outline), std::nullopt);
    }
    EXPECT_EQ(GeodesicTrackLength(*TrackInPlane(plane, {{0, 0}})), 0.0);
    EXPECT_NEAR(GeodesicTrackLength(*TrackInPlane(plane, {{0, 0}, {30, 40}, {0, 0}})), 100.0, 1e-6);
}

// The one-pass figures of a log's loader give what the separate functions
// give: the same outline, its area and perimeter, and the track's length;
// and nothing enclosed wherever FieldOutline finds nothing.
TEST(FieldGeometry, OnePassFiguresAgreeWithTheOutlineAndTheLength) {
    const FieldPlane plane(30.52, 114.31);
    const std::vector<std::vector<PlaneXY>> tracks = {
        Rectangle(0.0, false, 10.0),                                    // closed by repeating its first point
        Rectangle(37.0, true, 7.0),                                     // clockwise
        {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}},                  // a point held twice, not closed
        {{0, 0}, {40, 0}, {40, 30}, {0, 30}, {-3, 2}},                  // ending short of its start
        {{0, 0}, {5, 5}}, {{0, 0}, {5, 5}, {0, 0}}, {{1, 1}, {1, 1}, {1, 1}}, {{0, 0}}, {},  // nothing enclosed
        {{0, 0}, {5, 5}, {5, 5}, {0, 0}, {0, 0}},
    };
    for (const auto& track : tracks) {
        SCOPED_TRACE(track.size());
        const auto table = TrackInPlane(plane, track);
        const TrackFigures figures = GeodesicTrackFigures(*table);
        const std::vector<GeoPosition> outline = FieldOutline(*table);
        const OutlineMeasures measures = GeodesicOutlineMeasures(outline);
        EXPECT_NEAR(figures.area, measures.area, 1e-9 * std::max(1.0, measures.area));
        EXPECT_NEAR(figures.perimeter, measures.perimeter, 1e-12 * std::max(1.0, measures.perimeter));
        EXPECT_NEAR(figures.trackLength, GeodesicTrackLength(*table), 1e-12 * std::max(1.0, figures.trackLength));
        EXPECT_EQ(figures.straightDistance, GeodesicStraightDistance(*table));
        const std::vector<GeoPosition> sameWayRound = FieldOutline(*table, figures.counterClockwise);
        ASSERT_EQ(sameWayRound.size(), outline.size());
        for (std::size_t i = 0; i < outline.size(); ++i) {
            EXPECT_EQ(sameWayRound[i].latitude, outline[i].latitude) << i;
            EXPECT_EQ(sameWayRound[i].longitude, outline[i].longitude) << i;
        }
    }
    EXPECT_NEAR(GeodesicStraightDistance(*TrackInPlane(plane, {{0, 0}, {7, 7}, {30, 40}})), 50.0, 1e-6);
}

// One PolygonArea pass over every point, with the figures taken from it as
// GeodesicTrackFigures takes them from its single pass.
TrackFigures OnePassFigures(const std::vector<TrackPoint>& points) {
    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84(), false);
    for (const TrackPoint& p : points) polygon.AddPoint(p.latitude, p.longitude);
    double perimeter = 0.0, signedArea = 0.0;
    polygon.Compute(false, true, perimeter, signedArea);
    TrackFigures figures;
    figures.straightDistance = GeodesicStraightDistance(TrackView(points.data(), points.size()));
    figures.trackLength = perimeter - figures.straightDistance;
    figures.area = std::fabs(signedArea);
    figures.perimeter = perimeter;
    figures.counterClockwise = signedArea >= 0.0;
    return figures;
}

// `laps` times round the turned rectangle, every metre, closed at the end.
std::vector<TrackPoint> Laps(const FieldPlane& plane, int laps) {
    std::vector<PlaneXY> lap = Rectangle(37.0, false, 1.0);
    lap.pop_back();  // the closing repeat; the next lap starts there
    std::vector<TrackPoint> points;
    for (int k = 0; k < laps; ++k) {
        for (const PlaneXY& c : lap) points.push_back(plane.At(c.x, c.y));
    }
    points.push_back(points.front());
    return points;
}

// `count` points round the parallel of `latitude`, eastwards from 180 degrees
// west: a ring round the north pole, counter-clockwise seen from above it.
std::vector<TrackPoint> Parallel(double latitude, std::size_t count) {
    std::vector<TrackPoint> points;
    for (std::size_t i = 0; i < count; ++i) points.push_back({-180.0 + 360.0 * i / count, latitude, 0});
    return points;
}

// `perDegree` points a degree along straight lines in latitude and longitude
// between the corners (latitude, longitude; longitudes may run on past 180
// degrees), each corner's point once, the last corner's left out.
std::vector<TrackPoint> Legs(const std::vector<std::pair<double, double>>& corners, double perDegree) {
    std::vector<TrackPoint> points;
    for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
        const auto [lat0, lon0] = corners[k];
        const auto [lat1, lon1] = corners[k + 1];
        const double degrees = std::max(std::fabs(lat1 - lat0), std::fabs(lon1 - lon0));
        const int steps = static_cast<int>(std::round(perDegree * degrees));
        for (int i = 0; i < steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            points.push_back({std::remainder(lon0 + t * (lon1 - lon0), 360.0), lat0 + t * (lat1 - lat0), 0});
        }
    }
    return points;
}

TEST(FieldGeometry, LongTracksInTwoHalvesAgreeWithOnePass) {
    const FieldPlane field(30.52, 114.31);
    const FieldPlane antimeridian(10.0, 179.9995);
    std::vector<TrackPoint> line, lineOverAntimeridian;
    for (int i = 0; i < 30000; ++i) {
        line.push_back(field.At(2.0 * i, 300.0 * std::sin(i / 500.0)));
        lineOverAntimeridian.push_back(antimeridian.At(2.0 * (i - 15000), 40.0 * std::cos(i / 90.0)));
    }
    std::vector<TrackPoint> clockwise = Laps(field, 70);
    std::reverse(clockwise.begin(), clockwise.end());
    const std::size_t split = kTwoThreadTrackPoints;
    std::vector<TrackPoint> justShort = Laps(field, 70);
    justShort.resize(split - 1);
    std::vector<TrackPoint> exactly = Laps(field, 70);
    exactly.resize(split);
    std::vector<TrackPoint> southRing = Parallel(-75.0, 30001);
    std::reverse(southRing.begin(), southRing.end());
    std::vector<TrackPoint> farMeridian = {{0.0, 50.0, 0}};
    for (int i = 0; i < 25000; ++i) farMeridian.push_back({180.0, 80.0 - i * 0.0055, 0});

    struct {
        const char* why;
        std::vector<TrackPoint> points;
    } const cases[] = {
        {"a field walked many times round", Laps(field, 70)},
        {"the same clockwise", clockwise},
        {"64 laps: the middle point is the first again, the chord has no length", Laps(field, 64)},
        {"one point short of two halves: one pass", justShort},
        {"exactly the size that is split, ending short of its start", exactly},
        {"an open line", line},
        {"a field walked round the antimeridian", Laps(antimeridian, 70)},
        {"a line crossing the antimeridian once", lineOverAntimeridian},
        // Each ring crosses the antimeridian once, as every ring round a pole does.
        {"a ring round the north pole, the middle point exactly opposite the first", Parallel(70.0, 30000)},
        {"a ring round the north pole enclosing most of the Earth", Parallel(-20.0, 30001)},
        {"a ring round the south pole, clockwise seen from above the north", southRing},
        // Round the band within 30 degrees of the equator, but for 20 degrees
        // across the antimeridian; the middle point lies across that gap from
        // the first. Each half then goes round a pole and encloses 0.74 of the
        // Earth, so each comes as -0.26 and their sum must be brought back
        // into the half-Earth range.
        {"a band round the globe left open, halves beyond half the Earth",
         Legs({{0, 170}, {30, 170}, {30, -170}, {0, -170}, {-30, -170}, {-30, 170}, {0, 170}}, 40.0)},
        // Between exact antipodes the geodesic goes over one pole and comes
        // back over the other: the chord must be drawn to another point.
        {"the middle point is the antipode of the first",
         Legs({{30, 0}, {-30, 180}, {-20, 270}, {30, 360}}, 80.0)},
        {"every point after the first on the meridian opposite it: no chord, one pass", farMeridian},
        {"a long log's 100,000 points", Laps(field, 313)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.why << ", " << c.points.size() << " points");
        const TrackFigures expected = OnePassFigures(c.points);
        const TrackFigures figures = GeodesicTrackFigures(TrackView(c.points.data(), c.points.size()));
        if (c.points.size() < split) {
            EXPECT_EQ(figures.area, expected.area);
            EXPECT_EQ(figures.perimeter, expected.perimeter);
            EXPECT_EQ(figures.trackLength, expected.trackLength);
        }
        EXPECT_NEAR(figures.area, expected.area, 1e-9 * std::max(1.0, expected.area));
        EXPECT_NEAR(figures.perimeter, expected.perimeter, 1e-9 * expected.perimeter);
        EXPECT_NEAR(figures.trackLength, expected.trackLength, 1e-9 * expected.trackLength);
        EXPECT_EQ(figures.straightDistance, expected.straightDistance);
        EXPECT_EQ(figures.counterClockwise, expected.counterClockwise);
    }
}

TEST(FieldGeometry, SelfIntersectionOfTheOutline) {
    const FieldPlane plane(30.52, 114.31);
    struct {
        const char* why;
        std::vector<PlaneXY> walk;
        bool crosses;
    } const cases[] = {
        {"a plain square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
        {"a bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true},
        {"a concave field is not crossing", {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}}, false},
        {"a vertex lying on an earlier edge", {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, true},
        {"the walk passes the same point twice", {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}, true},
        {"an edge folds straight back", {{0, 0}, {10, 0}, {10, 10}, {10, 5}, {0, 10}}, true},
        {"points in one line going on are no fold", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
        {"all points in one line", {{0, 0}, {10, 0}, {5, 0}}, true},
        {"the closing edge crosses the first", {{0, 0}, {10, 0}, {10, 10}, {-5, 5}, {5, -5}}, true},
        {"the device's closing repeat and a held point", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         false},
    };
    for (const auto& c : cases) {
        const std::vector<GeoPosition> outline = FieldOutline(*TrackInPlane(plane, c.walk));
        EXPECT_EQ(IsOutlineSelfIntersecting(outline), c.crosses) << c.why;
    }
}

TEST(FieldGeometry, ManyPointsCrossingOnlyOnceAreFound) {
    // A long thin zigzag of 3600 points whose last edge cuts across the first:
    // the sweep must not stop looking among the many edges that do not meet.
    const FieldPlane plane(30.52, 114.31);
    std::vector<PlaneXY> walk;
    for (int i = 0; i < 1799; ++i) walk.push_back({i * 0.5, (i % 2) * 0.2});
    for (int i = 1798; i >= 0; --i) walk.push_back({i * 0.5, 5.0 + (i % 2) * 0.2});
    std::vector<PlaneXY> crossing = walk;
    crossing.push_back({0.25, -3.0});
    crossing.push_back({0.25, 8.0});
    EXPECT_EQ(IsOutlineSelfIntersecting(FieldOutline(*TrackInPlane(plane, walk))), false);
    EXPECT_EQ(IsOutlineSelfIntersecting(FieldOutline(*TrackInPlane(plane, crossing))), true);
}

// An outline long enough to be brought into the plane in two halves is
// judged as a short one is: a crossing or a point without an image in
// either half is found.
TEST(FieldGeometry, LongOutlinesAreJudgedInTwoHalves) {
    const FieldPlane plane(30.52, 114.31);
    // A long thin zigzag out and back, kTwoThreadTrackPoints points or more.
    const int half = static_cast<int>(kTwoThreadTrackPoints / 2) + 100;
    std::vector<GeoPosition> zigzag;
    const auto add = [&](double x, double y) {
        const TrackPoint p = plane.At(x, y);
        zigzag.push_back({p.latitude, p.longitude});
    };
    for (int i = 0; i < half; ++i) add(i * 0.5, (i % 2) * 0.2);
    for (int i = half - 1; i >= 0; --i) add(i * 0.5, 5.0 + (i % 2) * 0.2);
    ASSERT_GE(zigzag.size(), kTwoThreadTrackPoints);

    std::vector<GeoPosition> crossingEarly = zigzag;  // a point of the way out lies on the way back
    crossingEarly[100] = zigzag[zigzag.size() - 101];
    std::vector<GeoPosition> farEarly = zigzag, farLate = zigzag;  // near the first point's antipode
    farEarly[1000] = {-30.0, -65.0};
    farLate[zigzag.size() - 1000] = {-30.0, -65.0};
    const std::vector<GeoPosition> plain = zigzag;
    add(0.25, -3.0);  // the last edges cut across the first
    add(0.25, 8.0);
    const std::vector<GeoPosition>& crossingLate = zigzag;

    struct {
        const char* why;
        const std::vector<GeoPosition>& outline;
        std::optional<bool> crosses;
    } const cases[] = {
        {"no crossing", plain, false},
        {"a crossing in the second half", crossingLate, true},
        {"a crossing reaching into the first half", crossingEarly, true},
        {"a point without an image in the first half", farEarly, std::nullopt},
        {"a point without an image in the second half", farLate, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOutlineSelfIntersecting(c.outline), c.crosses) << c.why;
}

TEST(FieldGeometry, AnOutlineBeyondTheGnomonicHemisphereIsNotJudged) {
    const auto table = Track({{0.0, 0.0, 0}, {100.0, 0.0, 0}, {100.0, 10.0, 0}});
    EXPECT_EQ(IsOutlineSelfIntersecting(FieldOutline(*table)), std::nullopt);
}

TEST(FieldGeometry, AreaKinds) {
    EXPECT_TRUE(IsAreaKind(MeasurementKind::Area));
    EXPECT_TRUE(IsAreaKind(MeasurementKind::LengthWidth));
    EXPECT_FALSE(IsAreaKind(MeasurementKind::Vehicle));
    EXPECT_FALSE(IsAreaKind(MeasurementKind::Distance));
}

}  // namespace
}  // namespace ostrel
