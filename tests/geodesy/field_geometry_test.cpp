#include <gtest/gtest.h>

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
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
