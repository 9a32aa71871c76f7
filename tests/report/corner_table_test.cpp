#include "corner_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plane_projection.hpp"
#include "report_fixtures.hpp"

namespace ostrel {
namespace {

using testing::FromGaussKrueger;
using testing::PlaneCorner;
using testing::WalkedInZone38;

// A 100 m x 60 m field near Wuhan, its sides along the grid, corners
// clockwise from the north-west one.
const std::vector<PlaneCorner> kRectangle = {
    {3378060.0, 38529900.0}, {3378060.0, 38530000.0}, {3378000.0, 38530000.0}, {3378000.0, 38529900.0}};

double Distance(const Corner& c, const PlaneCorner& p) { return std::hypot(c.northing - p.northing, c.easting - p.easting); }

TEST(CornerTable, NoisyRectangleGivesItsFourCornersAndSides) {
    // A walk of a fix a metre, with a receiver bias wandering within 0.3 m
    // and a jitter of 0.1 m, started in the middle of the south side.
    std::vector<PlaneCorner> fromSouth = {{3378000.0, 38529950.0}, kRectangle[3], kRectangle[0], kRectangle[1],
                                          kRectangle[2]};
    const std::vector<TrackPoint> walk = WalkedInZone38(fromSouth, true, 1.0, 0.3, 0.1, 2024);
    const CornerTable table = MakeCornerTable(walk, true, kDefaultCornerTolerance);
    EXPECT_EQ(table.zone, 38);
    EXPECT_EQ(table.centralMeridian, 114.0);
    EXPECT_TRUE(table.closed);
    ASSERT_EQ(table.corners.size(), 4u);
    const double sides[] = {100.0, 60.0, 100.0, 60.0};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(Distance(table.corners[i], kRectangle[i]), 1.0);
        ASSERT_TRUE(table.corners[i].sideToNext.has_value());
        EXPECT_NEAR(*table.corners[i].sideToNext, sides[i], 1.0);
        // The coordinates are those of the walked point the corner stands for.
        const GaussKruegerCoordinates g = ProjectToGaussKrueger(walk[table.corners[i].pointIndex], 38);
        EXPECT_EQ(table.corners[i].northing, g.northing);
        EXPECT_EQ(table.corners[i].easting, g.easting);
    }
    EXPECT_LE(table.largestOffset, kDefaultCornerTolerance);
}

// The table reads the same whichever corner the walk started at and which
// way it went round: clockwise from the north-west corner.
TEST(CornerTable, OutlineNumberingDoesNotDependOnTheWalk) {
    const std::vector<PlaneCorner> lShape = {{3378070.0, 38529900.0}, {3378070.0, 38529940.0},
                                             {3378030.0, 38529940.0}, {3378030.0, 38529990.0},
                                             {3378000.0, 38529990.0}, {3378000.0, 38529900.0}};
    for (std::size_t start = 0; start < lShape.size(); ++start) {
        for (const bool counterClockwise : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "start " << start << (counterClockwise ? " counter-clockwise" : ""));
            std::vector<PlaneCorner> order(lShape.begin() + start, lShape.end());
            order.insert(order.end(), lShape.begin(), lShape.begin() + start);
            if (counterClockwise) std::reverse(order.begin(), order.end());
            const CornerTable table =
                MakeCornerTable(WalkedInZone38(order, true, 1.0, 0.0, 0.05, 9), true, kDefaultCornerTolerance);
            ASSERT_EQ(table.corners.size(), lShape.size());
            for (std::size_t i = 0; i < lShape.size(); ++i) EXPECT_LT(Distance(table.corners[i], lShape[i]), 0.2) << i;
        }
    }
}

TEST(CornerTable, TrackKeepsItsOrderAndHasNoClosingSide) {
    const std::vector<PlaneCorner> route = {{3378000.0, 38530000.0}, {3378300.0, 38530000.0},
                                            {3378300.0, 38530200.0}};
    const CornerTable table =
        MakeCornerTable(WalkedInZone38(route, false, 2.0, 0.2, 0.1, 4), false, kDefaultCornerTolerance);
    EXPECT_FALSE(table.closed);
    ASSERT_EQ(table.corners.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_LT(Distance(table.corners[i], route[i]), 0.5) << i;
    EXPECT_NEAR(*table.corners[0].sideToNext, 300.0, 0.5);
    EXPECT_NEAR(*table.corners[1].sideToNext, 200.0, 0.5);
    EXPECT_FALSE(table.corners[2].sideToNext.has_value());
}

TEST(CornerTable, FewPoints) {
    const TrackPoint a = FromGaussKrueger(38, 3378000.0, 38530000.0);
    const TrackPoint b = FromGaussKrueger(38, 3378030.0, 38530040.0);
    struct Case {
        const char* why;
        std::vector<TrackPoint> points;
        bool outline;
        std::size_t corners;
        bool closed;
    } const cases[] = {
        {"no point: nothing to list", {}, true, 0, false},
        {"one point: itself, no side", {a}, true, 1, false},
        {"two points of an area: a line, not an outline", {a, b}, true, 2, false},
        {"two points at one place of an area", {a, a}, true, 1, false},
        {"two points of a track", {a, b}, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CornerTable table = MakeCornerTable(c.points, c.outline, kDefaultCornerTolerance);
        EXPECT_EQ(table.corners.size(), c.corners);
        EXPECT_EQ(table.closed, c.closed);
        if (c.corners == 2) {
            EXPECT_NEAR(*table.corners[0].sideToNext, 50.0, 1e-6);
            EXPECT_FALSE(table.corners[1].sideToNext.has_value());
        }
        if (c.corners == 1) {
            EXPECT_FALSE(table.corners[0].sideToNext.has_value());
        }
    }
}

// A field across the edge of zones 38 and 39 (115.5 E) is listed in one
// zone, so that its sides are sides and not 700 km jumps.
TEST(CornerTable, FieldAcrossAZoneEdgeIsGivenInOneZone) {
    const double latitude = 30.5;
    std::vector<TrackPoint> square;
    for (const auto& [dLat, dLon] : std::vector<std::pair<double, double>>{
             {0.0, -0.0004}, {0.0, 0.0006}, {-0.0005, 0.0006}, {-0.0005, -0.0004}}) {
        square.push_back(TrackPoint{115.5 + dLon, latitude + dLat, 0});
    }
    const CornerTable table = MakeCornerTable(square, true, kDefaultCornerTolerance);
    EXPECT_EQ(table.zone, 39);
    ASSERT_EQ(table.corners.size(), 4u);
    for (const Corner& c : table.corners) {
        EXPECT_GT(c.easting, 39000000.0);
        EXPECT_LT(*c.sideToNext, 120.0);
    }
}

}  // namespace
}  // namespace ostrel
