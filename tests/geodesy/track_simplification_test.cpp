#include "track_simplification.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace ostrel {
namespace {

using Points = std::vector<PlanePoint>;
using Indices = std::vector<std::size_t>;

// Plane points written east first, as one draws them.
PlanePoint At(double east, double north) { return PlanePoint{north, east}; }

// The corners joined by points every `step` metres (the last corner joined
// back to the first when `closed`, without repeating it).
Points Walked(const Points& corners, double step, bool closed) {
    Points points;
    const std::size_t edges = closed ? corners.size() : corners.size() - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        const PlanePoint& a = corners[i];
        const PlanePoint& b = corners[(i + 1) % corners.size()];
        const double length = std::hypot(b.northing - a.northing, b.easting - a.easting);
        const int count = static_cast<int>(std::ceil(length / step));
        for (int k = 0; k < count; ++k) {
            const double t = static_cast<double>(k) / count;
            points.push_back(At(a.easting + t * (b.easting - a.easting), a.northing + t * (b.northing - a.northing)));
        }
    }
    if (!closed) points.push_back(corners.back());
    return points;
}

// Moves every point by up to `amplitude` metres on each axis, the same way on
// every run.
Points Jittered(Points points, double amplitude, std::uint32_t walkNumber) {
    std::mt19937 generator(walkNumber);
    const auto uniform = [&] { return (generator() / 4294967295.0) * 2.0 - 1.0; };
    for (PlanePoint& p : points) {
        p.northing += amplitude * uniform();
        p.easting += amplitude * uniform();
    }
    return points;
}

// Written apart from the code under test: the distance of p to segment ab.
double DistanceToSegment(const PlanePoint& p, const PlanePoint& a, const PlanePoint& b) {
    const double vx = b.easting - a.easting, vy = b.northing - a.northing;
    const double wx = p.easting - a.easting, wy = p.northing - a.northing;
    const double length2 = vx * vx + vy * vy;
    const double t = length2 == 0.0 ? 0.0 : std::max(0.0, std::min(1.0, (wx * vx + wy * vy) / length2));
    return std::hypot(wx - t * vx, wy - t * vy);
}

// The largest distance of a point left out from the segment that replaces it;
// for a ring the segments wrap round, and a closing point is not counted.
double LargestOffsetLeftOut(const Points& points, const Indices& kept, TrackShape shape) {
    std::size_t length = points.size();
    if (shape == TrackShape::Ring && length >= 2 && points.front().northing == points.back().northing &&
        points.front().easting == points.back().easting) {
        --length;
    }
    double largest = 0.0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const bool wraps = k + 1 == kept.size();
        if (wraps && shape == TrackShape::Open) break;
        const std::size_t from = kept[k];
        const std::size_t to = wraps ? kept[0] + length : kept[k + 1];
        for (std::size_t i = from + 1; i < to; ++i) {
            largest = std::max(largest,
                               DistanceToSegment(points[i % length], points[from], points[to % length]));
        }
    }
    return largest;
}

std::set<std::pair<double, double>> PlacesOf(const Points& points, const Indices& kept) {
    std::set<std::pair<double, double>> places;
    for (std::size_t i : kept) places.insert({points[i].easting, points[i].northing});
    return places;
}

TEST(TrackSimplification, FewPointsAreKeptAsTheyAre) {
    const PlanePoint a = At(0, 0), b = At(10, 0), c = At(10, 10);
    struct Case {
        const char* why;
        Points points;
        TrackShape shape;
        Indices kept;
    } const cases[] = {
        {"no point", {}, TrackShape::Open, {}},
        {"no point, ring", {}, TrackShape::Ring, {}},
        {"one point", {a}, TrackShape::Open, {0}},
        {"one point, ring", {a}, TrackShape::Ring, {0}},
        {"two points", {a, b}, TrackShape::Open, {0, 1}},
        {"two points at one place: both ends of a line", {a, a}, TrackShape::Open, {0, 1}},
        {"two points at one place, ring: the second closes it", {a, a}, TrackShape::Ring, {0}},
        {"a triangle", {a, b, c}, TrackShape::Ring, {0, 1, 2}},
        {"a closed triangle: its closing point is not a corner", {a, b, c, a}, TrackShape::Ring, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SimplifyToTolerance(c.points, 0.5, c.shape).kept, c.kept);
        EXPECT_EQ(SimplifyToCount(c.points, 2, c.shape).kept, c.kept);
    }
}

TEST(TrackSimplification, KeepsAPointOnlyWhenItStandsOutMoreThanTheTolerance) {
    struct Case {
        const char* why;
        double bump;  // metres off a straight 100 m line, at its middle
        Indices kept;
    } const cases[] = {
        {"well inside the tolerance", 0.4, {0, 4}},
        {"exactly the tolerance is not farther than it", 0.5, {0, 4}},
        {"beyond the tolerance", 0.6, {0, 2, 4}},
        {"beyond it on the other side", -0.6, {0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Points line = {At(0, 0), At(25, 0), At(50, c.bump), At(75, 0), At(100, 0)};
        const Simplification s = SimplifyToTolerance(line, 0.5);
        EXPECT_EQ(s.kept, c.kept);
        EXPECT_NEAR(s.largestOffset, LargestOffsetLeftOut(line, s.kept, TrackShape::Open), 1e-12);
        if (s.kept.size() == 2) {
            EXPECT_EQ(s.largestOffset, std::fabs(c.bump));
        }
    }
}

// A track that goes out and comes halfway back lies on one straight line, yet
// its far end is 5 m from the segment between its ends: it must stay.
TEST(TrackSimplification, MeasuresToTheSegmentNotTheLineThroughIt) {
    const Points outAndBack = {At(0, 0), At(5, 0), At(10, 0), At(7.5, 0), At(5, 0)};
    const Simplification s = SimplifyToTolerance(outAndBack, 0.5);
    EXPECT_EQ(s.kept, (Indices{0, 2, 4}));
    EXPECT_EQ(s.largestOffset, 0.0);
}

TEST(TrackSimplification, RepeatedPointsAddNoCorner) {
    const Points corners = {At(0, 0), At(40, 0), At(40, 30)};
    Points repeated;
    for (const PlanePoint& p : Walked(corners, 1.0, false)) {
        for (int k = 0; k < 3; ++k) repeated.push_back(p);  // a receiver standing still
    }
    const Simplification s = SimplifyToTolerance(repeated, 0.5);
    EXPECT_EQ(PlacesOf(repeated, s.kept), PlacesOf(corners, {0, 1, 2}));
    EXPECT_EQ(s.kept.size(), 3u);
    EXPECT_EQ(s.largestOffset, 0.0);
}

// The corners of an outline are the same wherever the walk around it started
// and whichever way it went.
TEST(TrackSimplification, RingCornersDoNotDependOnTheStartOrTheDirection) {
    const Points lShape = {At(0, 0), At(80, 0), At(80, 30), At(35, 30), At(35, 70), At(0, 70)};
    const Points walk = Jittered(Walked(lShape, 1.0, true), 0.15, 7);
    const auto expected = PlacesOf(walk, SimplifyToTolerance(walk, 0.5, TrackShape::Ring).kept);
    EXPECT_EQ(expected.size(), 6u);
    for (std::size_t start = 0; start < walk.size(); start += 13) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "start " << start << (reversed ? ", reversed" : ""));
            Points turned(walk.begin() + start, walk.end());
            turned.insert(turned.end(), walk.begin(), walk.begin() + start);
            if (reversed) std::reverse(turned.begin(), turned.end());
            const Simplification byTolerance = SimplifyToTolerance(turned, 0.5, TrackShape::Ring);
            EXPECT_EQ(PlacesOf(turned, byTolerance.kept), expected);
            EXPECT_LE(LargestOffsetLeftOut(turned, byTolerance.kept, TrackShape::Ring), 0.5);
            // Walked back to its start, the closing point changes nothing.
            Points closed = turned;
            closed.push_back(turned.front());
            const Simplification closedRing = SimplifyToTolerance(closed, 0.5, TrackShape::Ring);
            EXPECT_EQ(PlacesOf(closed, closedRing.kept), expected);
            EXPECT_LT(closedRing.kept.back(), closed.size() - 1);
            EXPECT_EQ(PlacesOf(turned, SimplifyToCount(turned, 6, TrackShape::Ring).kept), expected);
        }
    }
}

// Against the open walk of the same outline, the ring keeps the corner where
// the walk began only because it is a corner, not because it came first.
TEST(TrackSimplification, RingDoesNotKeepTheStartOfTheWalk) {
    const Points square = {At(0, 0), At(50, 0), At(50, 50), At(0, 50)};
    Points walk = Walked(square, 1.0, true);
    std::rotate(walk.begin(), walk.begin() + 20, walk.end());  // start in the middle of a side
    const Simplification ring = SimplifyToTolerance(walk, 0.5, TrackShape::Ring);
    EXPECT_EQ(PlacesOf(walk, ring.kept), PlacesOf(square, {0, 1, 2, 3}));
    const Simplification open = SimplifyToTolerance(walk, 0.5, TrackShape::Open);
    EXPECT_EQ(open.kept.front(), 0u);
    EXPECT_EQ(open.kept.size(), 6u);  // both ends of the walk and the four corners
}

// On a slender field the first split may take the step before a corner
// (it lies a little farther from the long diagonal than the corner, by the
// noise), and then the corner too; the step is no corner and goes again.
TEST(TrackSimplification, SlenderFieldKeepsItsCornersAlone) {
    const double c = std::cos(M_PI / 6.0), s = std::sin(M_PI / 6.0);
    Points strip;
    for (const auto& [along, across] : std::vector<std::pair<double, double>>{{0, 0}, {400, 0}, {400, 12}, {0, 12}}) {
        strip.push_back(At(along * c - across * s, along * s + across * c));
    }
    for (std::uint32_t walkNumber = 1; walkNumber <= 20; ++walkNumber) {
        SCOPED_TRACE(walkNumber);
        const Points walk = Jittered(Walked(strip, 1.0, true), 0.12, walkNumber);
        for (const TrackShape shape : {TrackShape::Ring, TrackShape::Open}) {
            const Simplification kept = SimplifyToTolerance(walk, 0.5, shape);
            // The ring has the four corners; the open walk, which ends a
            // step before its start, has them and its last point.
            EXPECT_EQ(kept.kept.size(), shape == TrackShape::Ring ? 4u : 5u);
            EXPECT_LE(LargestOffsetLeftOut(walk, kept.kept, shape), 0.5);
            EXPECT_NEAR(kept.largestOffset, LargestOffsetLeftOut(walk, kept.kept, shape), 1e-12);
        }
    }
}

TEST(TrackSimplification, CountKeepsAtMostTheLimitAndSaysHowFarTheShapeMoved) {
    Points track;
    for (int i = 0; i < 20000; ++i) {
        const double x = i * 0.5;
        track.push_back(At(x, 30.0 * std::sin(x / 40.0) + 5.0 * std::sin(x / 7.0)));
    }
    track = Jittered(track, 0.3, 11);
    for (const std::size_t limit : {2u, 3u, 10u, 100u, 3600u}) {
        SCOPED_TRACE(limit);
        const Simplification s = SimplifyToCount(track, limit);
        EXPECT_LE(s.kept.size(), limit);
        EXPECT_EQ(s.kept.front(), 0u);
        EXPECT_EQ(s.kept.back(), track.size() - 1);
        EXPECT_TRUE(std::is_sorted(s.kept.begin(), s.kept.end()));
        EXPECT_NEAR(s.largestOffset, LargestOffsetLeftOut(track, s.kept, TrackShape::Open), 1e-9);
    }
    // A tolerance of the offset the count reached keeps no more than the count did.
    const Simplification byCount = SimplifyToCount(track, 100);
    EXPECT_LE(SimplifyToTolerance(track, byCount.largestOffset).kept.size(), 100u);
}

TEST(TrackSimplification, CountStopsWhenTheRestLiesOnTheLine) {
    Points line;
    for (int i = 0; i < 100; ++i) line.push_back(At(i * 1.5, 20.0 + i * 2.7));
    const Simplification s = SimplifyToCount(line, 50);
    EXPECT_EQ(s.kept, (Indices{0, 99}));
    EXPECT_LT(s.largestOffset, 1e-9);
}

TEST(TrackSimplification, CountFindsTheCornersFirst) {
    const Points corners = {At(0, 0), At(60, 0), At(60, 45), At(10, 45)};
    const Points walk = Jittered(Walked(corners, 1.0, false), 0.2, 3);
    const Simplification s = SimplifyToCount(walk, 4);
    ASSERT_EQ(s.kept.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_LT(std::hypot(walk[s.kept[k]].easting - corners[k].easting,
                             walk[s.kept[k]].northing - corners[k].northing),
                  0.5);
    }
    // A ring keeps at least three points, so that it is still an outline.
    EXPECT_EQ(SimplifyToCount(walk, 1, TrackShape::Ring).kept.size(), 3u);
}

// Long logs are simplified without recursion: a track whose every split is
// lopsided (points on a steep exponential) would need one level per point.
TEST(TrackSimplification, LongAndLopsidedTracksNeedNoRecursion) {
    Points steep;
    for (int i = 0; i < 3000; ++i) steep.push_back(At(i, std::exp(i / 100.0)));
    const Simplification steepResult = SimplifyToTolerance(steep, 1e-9);
    EXPECT_LE(LargestOffsetLeftOut(steep, steepResult.kept, TrackShape::Open), 1e-9);

    Points walk;
    for (int i = 0; i < 200000; ++i) walk.push_back(At(std::cos(i * 1e-4) * 500.0, std::sin(i * 3e-4) * 300.0));
    walk = Jittered(walk, 0.4, 5);
    for (const TrackShape shape : {TrackShape::Open, TrackShape::Ring}) {
        const Simplification byTolerance = SimplifyToTolerance(walk, 0.5, shape);
        EXPECT_LE(LargestOffsetLeftOut(walk, byTolerance.kept, shape), 0.5);
        EXPECT_NEAR(byTolerance.largestOffset, LargestOffsetLeftOut(walk, byTolerance.kept, shape), 1e-9);
        const Simplification byCount = SimplifyToCount(walk, 3600, shape);
        EXPECT_LE(byCount.kept.size(), 3600u);
        EXPECT_NEAR(byCount.largestOffset, LargestOffsetLeftOut(walk, byCount.kept, shape), 1e-9);
    }
}

}  // namespace
}  // namespace ostrel
