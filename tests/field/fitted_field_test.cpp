// The fitted field against the truth: walks round fields of known corners
// (tests/support/walked_fields.hpp) under each kind of noise, so many walks
// of each shape, each drawn from its own number; and walks that are no field, each with its reason.
#include "fitted_field.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "walked_fields.hpp"

namespace ostrel {
namespace {

using testing::FieldShape;
using testing::FieldShapes;
using testing::WalkedField;
using testing::WalkNoise;
using testing::WalkRound;

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

// What the fitter made of `walks` walks round every shape, each drawn from its own number.
struct Record {
    int walks = 0, fitted = 0, counted = 0, inside = 0;
    std::vector<double> cornerErrors, areaErrors, relativeAreaErrors, halfWidths;
    long spikes = 0, spikesRemoved = 0, goodRemoved = 0;
};

Record Survey(const WalkNoise& noise, int walks, const char* only = nullptr) {
    Record record;
    for (const FieldShape& shape : FieldShapes()) {
        if (only && std::string(only) != shape.name) continue;
        for (int walkNumber = 0; walkNumber < walks; ++walkNumber) {
            const WalkedField walk = WalkRound(shape, noise, 7919u * static_cast<unsigned>(walkNumber) + 3u);
            const FittedField field = FitField(walk.AsWalk());
            ++record.walks;
            for (const bool spike : walk.spikes) record.spikes += spike;
            for (const std::size_t i : field.removedFixes) ++(walk.spikes[i] ? record.spikesRemoved : record.goodRemoved);
            if (!field.IsFitted()) continue;
            ++record.fitted;
            record.counted += field.corners.size() == walk.truth.size();
            for (const double e : testing::CornerErrors(walk, field.corners)) record.cornerErrors.push_back(e);
            const double error = std::fabs(field.area - walk.trueArea);
            record.areaErrors.push_back(error);
            record.relativeAreaErrors.push_back(error / walk.trueArea);
            record.halfWidths.push_back(field.area95);
            record.inside += error <= field.area95;
        }
    }
    return record;
}

TEST(FittedField, IndependentNoiseOfAThirdOfAMetre) {
    const Record r = Survey(testing::WhiteNoise(0.35), 30);
    EXPECT_EQ(r.fitted, r.walks);
    EXPECT_EQ(r.counted, r.walks) << "every corner, and no more";
    EXPECT_LE(Quantile(r.cornerErrors, 0.5), 0.25);
    EXPECT_LE(Quantile(r.relativeAreaErrors, 0.5), 0.0025);
    EXPECT_GE(r.inside, 0.92 * r.fitted);
    EXPECT_LE(Quantile(r.halfWidths, 0.5), 1.5 * Quantile(r.areaErrors, 0.95)) << "no wider than it has to be";
}

TEST(FittedField, IndependentNoiseOfAMetre) {
    const Record r = Survey(testing::WhiteNoise(1.0), 30);
    EXPECT_GE(r.counted, 0.95 * r.walks);
    EXPECT_LE(Quantile(r.cornerErrors, 0.5), 0.6);
    EXPECT_GE(r.inside, 0.92 * r.fitted);
}

TEST(FittedField, SpikesGoAndGoodFixesStay) {
    WalkNoise noise = testing::WhiteNoise(0.35);
    noise.spikeShare = 0.02;
    const Record r = Survey(noise, 30);
    ASSERT_GT(r.spikes, 100);
    EXPECT_GE(r.spikesRemoved, 0.8 * r.spikes);
    EXPECT_LE(r.goodRemoved, 0.5 * r.walks) << "good fixes removed, all walks together";
    EXPECT_EQ(r.counted, r.walks);
}

TEST(FittedField, StandingAtTheCornersMergesAndTheCornersStay) {
    WalkNoise noise = testing::WhiteNoise(0.35);
    noise.pauses = true;
    const WalkedField walk = WalkRound(testing::ShapeNamed("pentagon"), noise, 11);
    const FittedField field = FitField(walk.AsWalk());
    ASSERT_TRUE(field.IsFitted()) << FieldStatusCode(field.status);
    EXPECT_EQ(field.cleaning.stops, 5);
    EXPECT_GT(field.cleaning.standingFixes, 5 * 7);
    EXPECT_EQ(field.corners.size(), 5u);
    EXPECT_LE(Quantile(testing::CornerErrors(walk, field.corners), 1.0), 0.6);
    EXPECT_EQ(Survey(noise, 20).counted, 20 * static_cast<int>(FieldShapes().size()));
}

// A receiver whose error wanders by 1.5 m over about 30 s: the corners are
// no better than the drift, but the interval still holds the truth in about
// 95 of 100 walks, and is no wider than the walks' own errors ask.
TEST(FittedField, TheIntervalHoldsTheTruthUnderADriftingReceiver) {
    const Record r = Survey(testing::DriftingNoise(1.5), 60);
    ASSERT_GE(r.fitted, 0.97 * r.walks);
    const double coverage = static_cast<double>(r.inside) / r.fitted;
    EXPECT_GE(coverage, 0.91);
    EXPECT_LE(coverage, 0.985);
    EXPECT_LE(Quantile(r.halfWidths, 0.5), 1.8 * Quantile(r.areaErrors, 0.95));
}

TEST(FittedField, CornersAreNumberedClockwiseFromTheNorthWest) {
    const WalkedField walk = WalkRound(testing::ShapeNamed("rectangle"), testing::WhiteNoise(0.05), 5);
    const FittedField field = FitField(walk.AsWalk());
    ASSERT_EQ(field.corners.size(), 4u);
    // The truth: (0,0), (100,0), (100,60), (0,60), east and north.
    const std::vector<GeoPosition>& t = walk.truth;
    const GeoPosition expected[] = {t[3], t[2], t[1], t[0]};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(field.corners[k].latitude, expected[k].latitude, 2e-6) << "J" << k + 1;
        EXPECT_NEAR(field.corners[k].longitude, expected[k].longitude, 2e-6) << "J" << k + 1;
    }
    ASSERT_EQ(field.sideLengths.size(), 4u);
    EXPECT_NEAR(field.sideLengths[0], 100.0, 0.1);
    EXPECT_NEAR(field.sideLengths[1], 60.0, 0.1);
    EXPECT_NEAR(field.perimeter, 320.0, 0.2);
    EXPECT_NEAR(field.area, walk.trueArea, 6.0);
    EXPECT_GT(field.tolerance, 0.0);
}

// A curved edge keeps as many corners as it takes to follow it within the
// noise: a round pond of 40 m radius.
TEST(FittedField, ACurvedBoundaryKeepsEnoughCornersToFollowIt) {
    testing::FieldShape pond{"pond", {}};
    for (int i = 0; i < 90; ++i) pond.corners.push_back({40.0 * std::cos(i * M_PI / 45), 40.0 * std::sin(i * M_PI / 45)});
    const WalkedField walk = WalkRound(pond, testing::WhiteNoise(0.35), 2);
    const FittedField field = FitField(walk.AsWalk());
    ASSERT_TRUE(field.IsFitted()) << FieldStatusCode(field.status);
    EXPECT_GE(field.corners.size(), 8u);
    EXPECT_LE(field.corners.size(), 40u);
    EXPECT_NEAR(field.area, walk.trueArea, 0.01 * walk.trueArea);
    // Every corner lies near the circle: a corner where two lines that
    // follow the arc within the noise meet stands a little outside it.
    const FieldPlane plane(30.5, 114.3);
    for (const GeoPosition& c : field.corners) {
        const PlaneXY p = plane.Forward(c.latitude, c.longitude);
        EXPECT_NEAR(std::hypot(p.x, p.y), 40.0, 4.0 * 0.35);
    }
}

// Walks laid out by hand, each a way of not being a field.
Walk HandWalk(const std::vector<PlaneXY>& path, double noise, bool outline, std::vector<TrackPoint>& points,
              unsigned jitterStart = 1) {
    const FieldPlane plane(30.5, 114.3);
    unsigned state = jitterStart;
    const auto jitter = [&] {
        state = state * 1103515245u + 12345u;
        return noise * (static_cast<double>((state >> 8) & 0xffff) / 32768.0 - 1.0);
    };
    points.clear();
    for (std::size_t leg = 0; leg + 1 < path.size(); ++leg) {
        const PlaneXY a = path[leg], b = path[leg + 1];
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 1.3));
        for (int i = 0; i < steps; ++i) {
            TrackPoint p;
            plane.Reverse({a.x + (b.x - a.x) * i / steps + jitter(), a.y + (b.y - a.y) * i / steps + jitter()},
                          &p.latitude, &p.longitude);
            points.push_back(p);
        }
    }
    TrackPoint last;
    plane.Reverse(path.back(), &last.latitude, &last.longitude);
    points.push_back(last);
    Walk walk;
    walk.points = TrackView(points.data(), points.size());
    walk.outline = outline;
    return walk;
}

TEST(FittedField, AWalkThatIsNoFieldSaysWhy) {
    const struct {
        const char* why;
        std::vector<PlaneXY> path;
        bool outline;
        FieldStatus status;
    } cases[] = {
        {"standing in one place", {{0, 0}, {0.5, 0}, {0, 0.5}, {0, 0}, {0.4, 0.2}}, true, FieldStatus::OnePlace},
        {"a line walked there and back", {{0, 0}, {120, 0}, {0, 0}}, true, FieldStatus::ThereAndBack},
        {"a figure-eight", {{0, 0}, {60, 60}, {60, 0}, {0, 60}, {0, 0}}, true, FieldStatus::CrossesItself},
        {"two laps", {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}, true,
         FieldStatus::MoreThanOneLap},
        {"a track, not an outline", {{0, 0}, {100, 0}, {100, 60}}, false, FieldStatus::OpenTrack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<TrackPoint> points;
        const FittedField field = FitField(HandWalk(c.path, 0.3, c.outline, points));
        EXPECT_EQ(FieldStatusCode(field.status), std::string(FieldStatusCode(c.status)));
        EXPECT_TRUE(field.corners.empty());
        EXPECT_EQ(field.area, 0.0);
        EXPECT_EQ(field.area95, 0.0);
    }
}

TEST(FittedField, AnOpenTracksCleanedLengthLeavesItsSpikesOut) {
    std::vector<TrackPoint> points;
    Walk walk = HandWalk({{0, 0}, {100, 0}, {100, 60}}, 0.02, false, points);
    const FieldPlane plane(30.5, 114.3);
    for (const std::size_t i : {20u, 60u, 100u}) {
        PlaneXY at = plane.Forward(points[i].latitude, points[i].longitude);
        plane.Reverse({at.x + 30.0, at.y - 30.0}, &points[i].latitude, &points[i].longitude);
    }
    const FittedField field = FitField(walk);
    EXPECT_EQ(field.status, FieldStatus::OpenTrack);
    EXPECT_EQ(field.cleaning.spikes, 3);
    EXPECT_NEAR(field.cleanedLength, 160.0, 1.0);
}

TEST(FittedField, FewFixesAndNoPositionsAreNoField) {
    std::vector<TrackPoint> points = {{114.3, 30.5, 0}, {114.301, 30.5, 0}};
    Walk walk;
    walk.points = TrackView(points.data(), points.size());
    walk.outline = true;
    EXPECT_EQ(FitField(walk).status, FieldStatus::TooFewFixes);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    points = {{nan, 30.5, 0}, {114.3, nan, 0}, {0.0, 0.0, 0}, {1e300, -1e300, 0}};
    walk.points = TrackView(points.data(), points.size());
    const FittedField none = FitField(walk);
    EXPECT_EQ(none.status, FieldStatus::TooFewFixes);
    EXPECT_EQ(none.cleaning.noPositions, 3);
    EXPECT_EQ(none.cleaning.atZero, 1);

    walk.points = TrackView();
    EXPECT_EQ(FitField(walk).status, FieldStatus::TooFewFixes);
}

TEST(FittedField, EveryStatusHasItsCodeAndItsWords) {
    for (const FieldStatusNames& names : kFieldStatuses) {
        EXPECT_STREQ(FieldStatusCode(names.status), names.code);
        EXPECT_STRNE(FieldStatusWords(names.status), "");
    }
}

}  // namespace
}  // namespace ostrel
