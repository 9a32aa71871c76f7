// Cleaning a walk: what is no position, spikes and standing still, each
// counted by its reason, on small walks laid out by hand in the plane.
#include "walk_cleaning.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ostrel {
namespace {

constexpr double kLatitude = 30.5, kLongitude = 114.3;

// A walk east along y = 0 at 1.3 m a second, a fix each second, with the
// places given by hand where the case needs them.
struct HandWalk {
    std::vector<TrackPoint> points;
    std::vector<double> seconds;
    std::vector<FixQuality> quality;

    explicit HandWalk(int fixes) {
        const FieldPlane plane(kLatitude, kLongitude);
        for (int i = 0; i < fixes; ++i) Add(plane, {1.3 * i, 0.02 * ((i * 7) % 5 - 2)});
    }
    void Add(const FieldPlane& plane, PlaneXY place) {
        TrackPoint p;
        plane.Reverse(place, &p.latitude, &p.longitude);
        points.push_back(p);
        seconds.push_back(static_cast<double>(seconds.size()));
    }
    void Move(std::size_t i, PlaneXY by) {
        const FieldPlane plane(kLatitude, kLongitude);
        PlaneXY at = plane.Forward(points[i].latitude, points[i].longitude);
        at.x += by.x, at.y += by.y;
        plane.Reverse(at, &points[i].latitude, &points[i].longitude);
    }
    Walk AsWalk() const {
        Walk walk;
        walk.points = TrackView(points.data(), points.size());
        walk.seconds = seconds;
        walk.quality = quality;
        return walk;
    }
};

TEST(WalkCleaning, WhatIsNoPositionIsLeftOutByItsReason) {
    HandWalk walk(40);
    walk.points[0] = TrackPoint{0.0, 0.0, 0};  // before the receiver's first fix
    walk.points[1] = TrackPoint{0.0, 0.0, 0};
    walk.points[20].latitude = std::numeric_limits<double>::quiet_NaN();
    walk.points[21].longitude = 500.0;
    walk.quality.assign(40, FixQuality{1, 9, 0.9});
    walk.quality[10].indicator = 0;   // the receiver's own "no fix"
    walk.quality[11].indicator = 6;   // dead reckoning
    walk.quality[12].satellites = 3;
    walk.quality[13].hdop = 7.5;
    walk.quality[14].hdop = kMostHdop;  // at the limit: kept
    walk.quality[15].satellites = 0;    // a converter's "not known": kept
    walk.quality[16].hdop = 0.0;

    const CleanedWalk cleaned = CleanWalk(walk.AsWalk());
    EXPECT_EQ(cleaned.counts.atZero, 2);
    EXPECT_EQ(cleaned.counts.noPositions, 2);
    EXPECT_EQ(cleaned.counts.poorFixes, 4);
    EXPECT_EQ(cleaned.counts.spikes, 0);
    EXPECT_EQ(cleaned.fates[0], FixFate::AtZero);
    EXPECT_EQ(cleaned.fates[13], FixFate::Poor);
    EXPECT_EQ(cleaned.fates[14], FixFate::Kept);
    EXPECT_EQ(cleaned.fates[15], FixFate::Kept);
    EXPECT_EQ(cleaned.fates[16], FixFate::Kept);
    EXPECT_EQ(cleaned.points.size(), 40u - 8u);
    // The plane lies at the walk, not at 0,0.
    for (const PlaneXY& p : cleaned.points) EXPECT_LT(std::hypot(p.x, p.y), 60.0);
}

TEST(WalkCleaning, SpikesGoTheFirstAndLastIncludedAndTheirNeighboursStay) {
    const struct {
        const char* why;
        std::vector<std::size_t> spikes;
        PlaneXY by;
    } cases[] = {
        {"one in the middle", {15}, {0.0, 25.0}},
        {"the first fix", {0}, {-12.0, 30.0}},
        {"the last fix", {39}, {20.0, -18.0}},
        {"two apart", {10, 12}, {0.0, -40.0}},
        {"two side by side", {25, 26}, {0.0, 15.0}},
        {"three in a row", {30, 31, 32}, {12.0, 12.0}},
        {"along the walk's own line", {30}, {30.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        HandWalk walk(40);
        for (const std::size_t i : c.spikes) walk.Move(i, c.by);
        const CleanedWalk cleaned = CleanWalk(walk.AsWalk());
        EXPECT_EQ(cleaned.counts.spikes, static_cast<int>(c.spikes.size()));
        for (std::size_t i = 0; i < cleaned.fates.size(); ++i) {
            const bool spike = std::find(c.spikes.begin(), c.spikes.end(), i) != c.spikes.end();
            EXPECT_EQ(cleaned.fates[i] == FixFate::Spike, spike) << "fix " << i;
        }
    }
}

// A receiver that lost the sky for 25 m and wrote its times on as if it had
// not: the jump is a gap between segments, and no point on either side of it
// is a spike. Seen as one segment the jump's ends would be taken for spikes.
TEST(WalkCleaning, TheEndsOfAGapBetweenSegmentsAreNoSpikes) {
    HandWalk walk(40);
    for (std::size_t i = 20; i < walk.points.size(); ++i) walk.Move(i, {25.0, 0.0});
    Walk joined = walk.AsWalk();
    EXPECT_GT(CleanWalk(joined).counts.spikes, 0) << "the jump, seen as walked, has spikes at its ends";
    Walk segmented = walk.AsWalk();
    segmented.segmentStarts = {20};
    const CleanedWalk cleaned = CleanWalk(segmented);
    EXPECT_EQ(cleaned.counts.spikes, 0);
    // A spike within a segment is still one, however near the gap.
    walk.Move(22, {0.0, 8.0});
    segmented = walk.AsWalk();
    segmented.segmentStarts = {20};
    const CleanedWalk withSpike = CleanWalk(segmented);
    EXPECT_EQ(withSpike.counts.spikes, 1);
    EXPECT_EQ(withSpike.fates[22], FixFate::Spike);
}

TEST(WalkCleaning, AWalkersCornerIsNoSpike) {
    HandWalk walk(0);
    const FieldPlane plane(kLatitude, kLongitude);
    for (int i = 0; i < 30; ++i) walk.Add(plane, {1.3 * i, 0.0});
    for (int i = 1; i < 30; ++i) walk.Add(plane, {1.3 * 29, 1.3 * i});
    EXPECT_EQ(CleanWalk(walk.AsWalk()).counts.spikes, 0);
}

TEST(WalkCleaning, StandingBecomesOnePointAtItsMedianAndAShortPauseDoesNot) {
    HandWalk walk(0);
    const FieldPlane plane(kLatitude, kLongitude);
    for (int i = 0; i < 20; ++i) walk.Add(plane, {1.3 * i, 0.0});
    // Twenty seconds at (30, 0), scattered by some decimetres.
    for (int i = 0; i < 20; ++i) walk.Add(plane, {30.0 + 0.3 * std::sin(i * 1.7), 0.3 * std::cos(i * 2.3)});
    for (int i = 1; i < 20; ++i) walk.Add(plane, {30.0 + 1.3 * i, 0.0});
    // Three seconds' pause: too short to be standing.
    for (int i = 0; i < 3; ++i) walk.Add(plane, {30.0 + 1.3 * 19, 0.1 * i});
    for (int i = 1; i < 20; ++i) walk.Add(plane, {30.0 + 1.3 * (19 + i), 0.0});

    const CleanedWalk cleaned = CleanWalk(walk.AsWalk());
    EXPECT_EQ(cleaned.counts.stops, 1);
    // The run's first and last seconds are the walk's own, half in and half out.
    EXPECT_GE(cleaned.counts.standingFixes, 12);
    EXPECT_LE(cleaned.counts.standingFixes, 24);
    std::size_t standing = cleaned.points.size();
    for (std::size_t i = 0; i < cleaned.points.size(); ++i) {
        if (cleaned.lastFix[i] > cleaned.firstFix[i]) standing = i;
    }
    ASSERT_LT(standing, cleaned.points.size());
    const PlaneXY origin = cleaned.plane->Forward(walk.points[0].latitude, walk.points[0].longitude);
    EXPECT_NEAR(cleaned.points[standing].x - origin.x, 30.0, 0.3);
    EXPECT_NEAR(cleaned.points[standing].y - origin.y, 0.0, 0.3);
    EXPECT_NEAR(cleaned.seconds[standing], 29.5, 3.0);
    for (std::size_t i = cleaned.firstFix[standing]; i <= cleaned.lastFix[standing]; ++i) {
        EXPECT_EQ(cleaned.fates[i], FixFate::Standing);
    }
}

TEST(WalkCleaning, TheWhiteNoiseIsEachCoordinatesDeviation) {
    for (const double sigma : {0.1, 0.35, 1.0}) {
        SCOPED_TRACE(sigma);
        std::vector<PlaneXY> points;
        std::vector<double> seconds;
        unsigned state = 12345;
        const auto normal = [&] {
            // Sums of twelve uniforms less six: close enough to a normal here.
            double sum = 0.0;
            for (int k = 0; k < 12; ++k) sum += ((state = state * 1103515245u + 12345u) >> 8) / 16777216.0;
            return sum - 6.0;
        };
        for (int i = 0; i < 4000; ++i) {
            points.push_back({1.3 * i + sigma * normal(), sigma * normal()});
            seconds.push_back(i);
        }
        EXPECT_NEAR(MeasureWhiteNoise(points, seconds), sigma, 0.05 * sigma);
    }
}

TEST(WalkCleaning, TimesThatCannotBeUsedAreASecondApart) {
    HandWalk walk(5);
    const std::vector<double> even = {0, 1, 2, 3, 4};
    EXPECT_EQ(WalkSeconds(walk.AsWalk()), even);
    walk.seconds = {10, 11, 13, 13, 20};
    EXPECT_EQ(WalkSeconds(walk.AsWalk()), walk.seconds) << "standing still and gaps are times too";
    walk.seconds = {10, 11, 9, 12, 13};
    EXPECT_EQ(WalkSeconds(walk.AsWalk()), even) << "going back";
    walk.seconds = {10, 11, std::numeric_limits<double>::quiet_NaN(), 12, 13};
    EXPECT_EQ(WalkSeconds(walk.AsWalk()), even);
    walk.seconds = {10, 11};
    EXPECT_EQ(WalkSeconds(walk.AsWalk()), even) << "fewer than the points";
}

}  // namespace
}  // namespace ostrel
