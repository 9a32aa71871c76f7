#include "corner_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plane_projection.hpp"
#include "report_fixtures.hpp"
#include "walked_fields.hpp"

namespace ostrel {
namespace {

using testing::FromGaussKrueger;
using testing::PlaneCorner;
using testing::WalkedInZone38;

double Distance(const Corner& c, const PlaneCorner& p) { return std::hypot(c.northing - p.northing, c.easting - p.easting); }

FittedField FitPoints(const std::vector<TrackPoint>& points, bool outline) {
    Walk walk;
    walk.points = TrackView(points.data(), points.size());
    walk.outline = outline;
    return FitField(walk);
}

// A walk round a 100 m x 60 m field with a receiver's 0.35 m of noise: the
// walk's own points, simplified at 0.5 m, are dozens of "corners"; the
// table of the fitted field has its four, as the field numbers them, with
// its geodesic sides and its tolerance.
TEST(CornerTable, NoisyWalkIsTabledByItsFittedCorners) {
    const testing::WalkedField walked =
        testing::WalkRound(testing::ShapeNamed("rectangle"), testing::WhiteNoise(0.35), 11);
    const FittedField field = FitField(walked.AsWalk());
    ASSERT_TRUE(field.IsFitted()) << FieldStatusCode(field.status);
    ASSERT_EQ(field.corners.size(), 4u);

    const CornerTable walkOnly = MakeCornerTable(FittedField{}, walked.points, true, kDefaultCornerTolerance);
    EXPECT_EQ(walkOnly.source, CornerSource::SimplifiedWalk);
    EXPECT_GT(walkOnly.corners.size(), 12u) << "the noise alone no longer makes corners: this test shows nothing";

    const CornerTable table = MakeCornerTable(field, walked.points, true, kDefaultCornerTolerance);
    EXPECT_EQ(table.source, CornerSource::FittedField);
    EXPECT_TRUE(table.closed);
    EXPECT_EQ(table.zone, 38);
    EXPECT_EQ(table.centralMeridian, 114.0);
    EXPECT_EQ(table.tolerance, field.tolerance);
    EXPECT_EQ(table.largestOffset, 0.0);
    ASSERT_EQ(table.corners.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Corner& c = table.corners[k];
        EXPECT_EQ(c.position.latitude, field.corners[k].latitude);
        EXPECT_EQ(c.position.longitude, field.corners[k].longitude);
        ASSERT_TRUE(c.sideToNext.has_value());
        EXPECT_EQ(*c.sideToNext, field.sideLengths[k]);
        const GaussKruegerCoordinates g =
            ProjectToGaussKrueger(TrackPoint{c.position.longitude, c.position.latitude, 0}, 38);
        EXPECT_EQ(c.northing, g.northing);
        EXPECT_EQ(c.easting, g.easting);
    }
}

// An outline that is no field keeps the points walked, simplified, in the
// order walked (the numbering of corners belongs to fitted fields), closed
// back to the first.
TEST(CornerTable, OutlineNotFittedIsListedInTheOrderWalked) {
    const std::vector<PlaneCorner> bowTie = {{3378000.0, 38530000.0}, {3378050.0, 38530080.0},
                                             {3378050.0, 38530000.0}, {3378000.0, 38530080.0}};
    const std::vector<TrackPoint> walk = WalkedInZone38(bowTie, true, 1.0, 0.0, 0.02, 3);
    const FittedField field = FitPoints(walk, true);
    ASSERT_EQ(field.status, FieldStatus::CrossesItself);
    const CornerTable table = MakeCornerTable(field, walk, true, kDefaultCornerTolerance);
    EXPECT_EQ(table.source, CornerSource::SimplifiedWalk);
    EXPECT_EQ(table.tolerance, kDefaultCornerTolerance);
    EXPECT_TRUE(table.closed);
    ASSERT_EQ(table.corners.size(), 4u);
    // The corner the walk began at may be kept as the point it ended at.
    std::size_t start = 0;
    while (start < 4 && Distance(table.corners[0], bowTie[start]) > 0.1) ++start;
    ASSERT_LT(start, 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(Distance(table.corners[i], bowTie[(start + i) % 4]), 0.1) << i;
    // The last side goes back to the first point.
    const double closing = Distance(table.corners[3], PlaneCorner{table.corners[0].northing, table.corners[0].easting});
    EXPECT_NEAR(*table.corners[3].sideToNext, closing, 1e-6);
    EXPECT_LE(table.largestOffset, kDefaultCornerTolerance);
}

TEST(CornerTable, TrackKeepsItsOrderAndHasNoClosingSide) {
    const std::vector<PlaneCorner> route = {{3378000.0, 38530000.0}, {3378300.0, 38530000.0},
                                            {3378300.0, 38530200.0}};
    const std::vector<TrackPoint> walk = WalkedInZone38(route, false, 2.0, 0.2, 0.1, 4);
    const FittedField field = FitPoints(walk, false);
    ASSERT_EQ(field.status, FieldStatus::OpenTrack);
    const CornerTable table = MakeCornerTable(field, walk, false, kDefaultCornerTolerance);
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
        const FittedField field = FitPoints(c.points, c.outline);
        ASSERT_FALSE(field.IsFitted());
        const CornerTable table = MakeCornerTable(field, c.points, c.outline, kDefaultCornerTolerance);
        EXPECT_EQ(table.source, CornerSource::SimplifiedWalk);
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
// zone, so that its sides are sides and not 700 km jumps: the walk's points
// and a fitted field's corners alike.
TEST(CornerTable, FieldAcrossAZoneEdgeIsGivenInOneZone) {
    const double latitude = 30.5;
    std::vector<TrackPoint> square;
    FittedField field;
    field.status = FieldStatus::Fitted;
    for (const auto& [dLat, dLon] : std::vector<std::pair<double, double>>{
             {0.0, -0.0004}, {0.0, 0.0006}, {-0.0005, 0.0006}, {-0.0005, -0.0004}}) {
        square.push_back(TrackPoint{115.5 + dLon, latitude + dLat, 0});
        field.corners.push_back(GeoPosition{latitude + dLat, 115.5 + dLon});
        field.sideLengths.push_back(96.0);
    }
    for (const bool fitted : {false, true}) {
        SCOPED_TRACE(fitted ? "fitted corners" : "the walk's points");
        const CornerTable table = MakeCornerTable(fitted ? field : FittedField{}, square, true, kDefaultCornerTolerance);
        EXPECT_EQ(table.source, fitted ? CornerSource::FittedField : CornerSource::SimplifiedWalk);
        EXPECT_EQ(table.zone, 39);
        ASSERT_EQ(table.corners.size(), 4u);
        for (const Corner& c : table.corners) {
            EXPECT_GT(c.easting, 39000000.0);
            EXPECT_LT(*c.sideToNext, 120.0);
        }
    }
}

}  // namespace
}  // namespace ostrel
