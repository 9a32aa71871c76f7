// The user's edit of a field: corners placed by hand measured as drawn and
// numbered as boundary tables number them, fixes left out fitted around, and
// the changes from the fitted corners counted.
#include "field_edit.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "field_plane.hpp"
#include "planimeter.hpp"
#include "walked_fields.hpp"

namespace ostrel {
namespace {

// Positions of points metres east and north of a place near Wuhan.
std::vector<GeoPosition> At(const std::vector<PlaneXY>& metres) {
    const FieldPlane plane(30.5, 114.3);
    std::vector<GeoPosition> positions;
    for (const PlaneXY& p : metres) {
        GeoPosition g;
        plane.Reverse(p, &g.latitude, &g.longitude);
        positions.push_back(g);
    }
    return positions;
}

const std::vector<PlaneXY> kRectangle = {{0, 60}, {100, 60}, {100, 0}, {0, 0}};

TEST(HandCorners, MakeAFieldOnlyWhenTheyEncloseOne) {
    std::vector<GeoPosition> tooMany;
    for (int k = 0; k < 201; ++k) tooMany.push_back(At({{40.0 * std::cos(k * 0.0312), 40.0 * std::sin(k * 0.0312)}})[0]);
    struct Case {
        const char* why;
        std::vector<GeoPosition> corners;
        CornersFault fault;
    } const cases[] = {
        {"a rectangle", At(kRectangle), CornersFault::None},
        {"a triangle is the fewest", At({{0, 0}, {50, 0}, {0, 50}}), CornersFault::None},
        {"two corners", At({{0, 0}, {50, 0}}), CornersFault::TooFew},
        {"201 corners", tooMany, CornersFault::TooMany},
        {"a bow tie", At({{0, 0}, {100, 60}, {100, 0}, {0, 60}}), CornersFault::SidesCross},
        {"a corner dragged across the far side", At({{0, 0}, {100, 0}, {100, 60}, {50, -10}}),
         CornersFault::SidesCross},
        {"all on one line", At({{0, 0}, {50, 0}, {100, 0}}), CornersFault::NoArea},
        {"a sliver under a square metre", At({{0, 0}, {100, 0}, {50, 0.01}}), CornersFault::NoArea},
        {"a latitude beyond the pole", {{91.0, 114.0}, {30.5, 114.3}, {30.6, 114.3}}, CornersFault::NotOnEarth},
        {"a corner dragged to the other side of the Earth",
         {{30.5, 114.3}, {30.5, 114.301}, {-30.52, -65.64}, {30.4995, 114.3}}, CornersFault::TooFar},
        {"a corner 101 km away", {{30.5, 114.3}, {30.5, 114.301}, {31.412, 114.3}}, CornersFault::TooFar},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HandCornersFault(c.corners), c.fault) << c.why;
    }
}

// Corners placed by hand are the field: the area and perimeter of the
// polygon as drawn (as Planimeter gives them), no interval, numbered J1 at
// the north-west then clockwise whatever order they were given in; the walk's
// noise and cleaning stand.
TEST(HandCorners, AreTheFieldAsDrawn) {
    const testing::WalkedField walk =
        testing::WalkRound(testing::ShapeNamed("rectangle"), testing::WhiteNoise(0.35), 11);
    const FittedField fitted = FitField(walk.AsWalk());
    ASSERT_TRUE(fitted.IsFitted());
    // Counter-clockwise, from the south-east, one corner pulled out 5 m.
    const std::vector<GeoPosition> drawn = At({{105, 0}, {100, 60}, {0, 60}, {0, 0}});
    const FittedField field = ApplyHandCorners(fitted, drawn);

    EXPECT_TRUE(field.IsFitted());
    EXPECT_TRUE(field.byHand);
    EXPECT_EQ(field.area95, 0.0);
    const std::vector<GeoPosition> expected = At({{0, 60}, {100, 60}, {105, 0}, {0, 0}});
    ASSERT_EQ(field.corners.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(field.corners[k].latitude, expected[k].latitude) << "J" << k + 1;
        EXPECT_DOUBLE_EQ(field.corners[k].longitude, expected[k].longitude) << "J" << k + 1;
    }
    const testing::PlanimeterFigures truth = testing::Planimeter(field.corners);
    ASSERT_TRUE(truth.ran);
    EXPECT_NEAR(field.area, truth.area, 1e-6 * truth.area);
    EXPECT_NEAR(field.perimeter, truth.perimeter, 1e-6 * truth.perimeter);
    EXPECT_NEAR(field.area, 6150.0, 1.0);
    ASSERT_EQ(field.sideLengths.size(), 4u);
    EXPECT_NEAR(field.sideLengths[1], std::hypot(5.0, 60.0), 0.01);
    EXPECT_EQ(field.noise.white, fitted.noise.white);
    EXPECT_EQ(field.cleaning.spikes, fitted.cleaning.spikes);

    const FittedField refused = ApplyHandCorners(fitted, At({{0, 0}, {100, 60}, {100, 0}, {0, 60}}));
    EXPECT_FALSE(refused.byHand) << "a bow tie is no field: the fitted one stands";
    EXPECT_EQ(refused.area, fitted.area);
}

TEST(HandCorners, CountWhatChangedFromTheFittedCorners) {
    const std::vector<GeoPosition> fitted = At(kRectangle);
    struct Case {
        const char* why;
        std::vector<PlaneXY> byHand;
        CornerChanges changes;
    } const cases[] = {
        {"none changed", kRectangle, {0, 0, 0}},
        {"within two centimetres is the same corner", {{0.015, 60}, {100, 60}, {100, 0}, {0, 0}}, {0, 0, 0}},
        {"three centimetres is a move", {{0.03, 60}, {100, 60}, {100, 0}, {0, 0}}, {1, 0, 0}},
        {"one moved a metre", {{1, 60}, {100, 60}, {100, 0}, {0, 0}}, {1, 0, 0}},
        {"one added", {{0, 60}, {50, 62}, {100, 60}, {100, 0}, {0, 0}}, {0, 1, 0}},
        {"one removed", {{0, 60}, {100, 60}, {100, 0}}, {0, 0, 1}},
        {"one moved and one removed", {{0, 61}, {100, 60}, {100, 0}}, {1, 0, 1}},
        {"one moved and one added", {{0, 61}, {50, 62}, {100, 60}, {100, 0}, {0, 0}}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const CornerChanges changes = CompareCorners(fitted, At(c.byHand));
        EXPECT_EQ(changes.moved, c.changes.moved) << c.why;
        EXPECT_EQ(changes.added, c.changes.added) << c.why;
        EXPECT_EQ(changes.removed, c.changes.removed) << c.why;
    }
    // Written to seven decimals of a degree, as another program may write
    // them, the corners are the ones fitted.
    std::vector<GeoPosition> rounded = fitted;
    for (GeoPosition& p : rounded) {
        p.latitude = std::round(p.latitude * 1e7) / 1e7;
        p.longitude = std::round(p.longitude * 1e7) / 1e7;
    }
    EXPECT_FALSE(CompareCorners(fitted, rounded).Any());
    const CornerChanges fromNothing = CompareCorners({}, fitted);
    EXPECT_EQ(fromNothing.added, 4) << "corners placed where nothing was fitted are all added";
}

// Fixes left out by hand are no fixes for the fitter: a stretch walked out
// and back across the field, left out, gives back the field walked round it.
TEST(FieldUnderEdit, FitsTheFieldAgainWithoutTheFixesLeftOut) {
    testing::WalkedField walk = testing::WalkRound(testing::ShapeNamed("rectangle"), testing::WhiteNoise(0.2), 5);
    // A detour 30 m into the field and back from the walk's 40th fix.
    const FieldPlane plane(walk.points[40].latitude, walk.points[40].longitude);
    std::vector<TrackPoint> detour;
    for (int s = 1; s <= 40; ++s) {
        const double depth = s <= 20 ? 1.5 * s : 1.5 * (40 - s);
        TrackPoint p;
        plane.Reverse({depth * 0.7, depth * 0.7}, &p.latitude, &p.longitude);
        detour.push_back(p);
    }
    walk.points.insert(walk.points.begin() + 41, detour.begin(), detour.end());
    walk.seconds.clear();
    walk.spikes.assign(walk.points.size(), false);
    const Walk walked = walk.AsWalk();

    FieldEdit edit;
    for (std::size_t i = 41; i < 41 + detour.size(); ++i) edit.excluded.push_back(i);
    const EditedField edited = FieldUnderEdit(walked, edit);
    ASSERT_TRUE(edited.field.IsFitted()) << FieldStatusCode(edited.field.status);
    EXPECT_EQ(edited.field.corners.size(), 4u);
    EXPECT_NEAR(edited.field.area, walk.trueArea, 0.005 * walk.trueArea);
    EXPECT_EQ(edited.field.cleaning.leftOut, 40);
    EXPECT_EQ(edited.field.leftOutFixes, edit.excluded);
    EXPECT_GT(edited.field.area95, 0.0) << "a field fitted again has its interval";
    EXPECT_FALSE(edited.changes.Any());

    const FieldEdit beyond{std::nullopt, {walk.points.size() + 5}};
    EXPECT_EQ(FieldUnderEdit(walked, beyond).field.cleaning.leftOut, 0) << "an index beyond the walk leaves nothing out";
}

}  // namespace
}  // namespace ostrel
