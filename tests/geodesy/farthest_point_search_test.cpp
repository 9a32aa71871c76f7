/*
 * Checks FarthestPointSearch against a plain scan that measures each point between two ends with
 * the same SegmentDistance. Both must name the same position and the same squared offset to the
 * last bit, ties included. The first test tries all spans of short lines built to be awkward, the
 * second a sample of spans on a long line.
 */
#include "farthest_point_search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using Points = std::vector<PlanePoint>;

// A look at every point between, as the search must answer.
FarthestPointSearch::Farthest LookAtEveryPoint(const Points& points, std::size_t first, std::size_t last) {
    const SegmentDistance segment(points[first], points[last]);
    // Starts from the first point between the ends, so `last` must be at least first + 2. Both
    // tests keep to that when they choose their spans.
    FarthestPointSearch::Farthest best{first + 1, segment.Squared(points[first + 1])};
    for (std::size_t k = first + 2; k < last; ++k) {
        const double d = segment.Squared(points[k]);
        // On equal distance the choice moves only if PlaceBefore puts the new point ahead;
        // otherwise the lower position stands. The comparison of doubles is exact on purpose, as a
        // tolerance would turn near ties into ties.
        if (d > best.squaredOffset || (d == best.squaredOffset && PlaceBefore(points[k], points[best.position]))) {
            best = {k, d};
        }
    }
    return best;
}

Points Generated(std::size_t count, const std::function<PlanePoint(std::size_t)>& at) {
    Points points(count);
    // Calls `at` once for each index, in rising order. The random lines depend on that, because
    // each call draws the next numbers from a shared generator.
    for (std::size_t i = 0; i < count; ++i) points[i] = at(i);
    return points;
}

// Integer places on a small grid: many points equally far from a segment,
// many at one place.
Points OnASmallGrid(std::size_t count, std::uint32_t start) {
    // A fixed seed, so a failure comes back on the next run. Coordinates 0 to 6 give 49 places, so
    // the line of 260 points must use places repeatedly.
    std::mt19937 random(start);
    std::uniform_int_distribution<int> coordinate(0, 6);
    return Generated(count, [&](std::size_t) { return PlanePoint{1.0 * coordinate(random), 1.0 * coordinate(random)}; });
}

struct Case {
    const char* why;
    Points points;
};

std::vector<Case> AwkwardLines() {
    const double pi = std::acos(-1.0);
    // The sizes 15, 16, 17 and 33 lie on either side of a full bucket, where a slip in the first
    // or last bucket of a span would show. In the collinear row the steps of 37 modulo 41 jump
    // about: the first values are -20, 17 and 13.
    return {
        {"three points, the least there is to search", {{0, 0}, {5, 1}, {0, 2}}},
        {"every point on the segment: all tie at zero",
         Generated(50, [](std::size_t i) { return PlanePoint{2.0 * i, 3.0 * i}; })},
        {"collinear, walking back and forth past both ends",
         Generated(90, [](std::size_t i) { return PlanePoint{0.0, 1.0 * ((i * 37) % 41) - 20.0}; })},
        {"every point at one place", Generated(40, [](std::size_t) { return PlanePoint{7.5, -3.25}; })},
        {"each place three times over",
         Generated(120, [](std::size_t i) { return PlanePoint{1.0 * (i / 3 % 5), 1.0 * (i / 3 % 7)}; })},
        {"a ring unrolled, its first point again at the end: the segment of a whole round is a point",
         Generated(65, [&](std::size_t i) {
             // The remainder makes point 64 use the very angle of point 0, so the two are equal to
             // the bit and the segment between them has no length. An angle of 2 pi would give a
             // sine that is not quite 0.
             const double a = 2.0 * pi * static_cast<double>(i % 64) / 64.0;
             return PlanePoint{100.0 * std::sin(a), 100.0 * std::cos(a)};
         })},
        {"a square walked in unit steps: corners tie with their mirror images",
         Generated(80, [](std::size_t i) {
             // The step along the current side, while i / 20 picks the side. Corners fall on 0,
             // 20, 40 and 60, and the walk stops one step short of its start.
             const double s = static_cast<double>(i % 20);
             switch (i / 20) {
                 case 0: return PlanePoint{0.0, s};
                 case 1: return PlanePoint{s, 20.0};
                 case 2: return PlanePoint{20.0, 20.0 - s};
                 default: return PlanePoint{20.0 - s, 0.0};
             }
         })},
        {"parallel passes across a field, each started from its west end",
         Generated(300, [](std::size_t i) { return PlanePoint{10.0 * (i / 30), 5.0 * (i % 30)}; })},
        {"one bucket less one", OnASmallGrid(15, 1)},
        {"one bucket", OnASmallGrid(16, 2)},
        {"one bucket and one", OnASmallGrid(17, 3)},
        {"two buckets and one", OnASmallGrid(33, 4)},
        {"many ties on a small grid", OnASmallGrid(260, 5)},
        {"plane coordinates far from the origin, offsets of nanometres: only rounding parts the points",
         Generated(200, [](std::size_t i) {
             // Doubles near 3379123 are about 4.7e-10 apart and near 38512345 about 7.5e-9. The
             // first coordinate therefore moves by two or four steps of rounding, and in the
             // second only the offset of 4e-9 is enough to move it by one.
             return PlanePoint{3379123.4567 + 1e-9 * static_cast<double>(i % 3),
                               38512345.678 + 0.25 * static_cast<double>(i) + 1e-9 * static_cast<double>(i % 5)};
         })},
    };
}

TEST(FarthestPointSearch, FindsWhatALookAtEveryPointFindsTiesIncluded) {
    for (const Case& c : AwkwardLines()) {
        SCOPED_TRACE(c.why);
        const FarthestPointSearch search(c.points);
        // Written as a sum because the sizes are unsigned: size() - 2 would wrap round on a line
        // of fewer than two points. The longest line here, 300 points, gives 44,551 spans.
        for (std::size_t first = 0; first + 2 < c.points.size(); ++first) {
            for (std::size_t last = first + 2; last < c.points.size(); ++last) {
                const FarthestPointSearch::Farthest expected = LookAtEveryPoint(c.points, first, last);
                const FarthestPointSearch::Farthest found = search.Find(first, last);
                ASSERT_EQ(found.position, expected.position) << "between " << first << " and " << last;
                // Exact as well, so the search may not reach the offset by a different calculation
                // that rounds differently.
                ASSERT_EQ(found.squaredOffset, expected.squaredOffset) << "between " << first << " and " << last;
            }
        }
    }
}

// A long noisy walk, where the boxes pass over most of the points: spans of
// every length, the whole line among them.
TEST(FarthestPointSearch, AgreesOnALongNoisyWalk) {
    std::mt19937 random(10);
    std::normal_distribution<double> noise(0.0, 0.3);
    // Fifty passes of 400 points, 4 apart, with odd passes running back: point 399 is near 399
    // along the pass and point 400 near 400 on the next. The noise of 0.3 keeps the passes from
    // being straight.
    const Points walk = Generated(20000, [&](std::size_t i) {
        return PlanePoint{3379000.0 + 4.0 * static_cast<double>(i / 400) + noise(random),
                          500000.0 + ((i / 400) % 2 ? 400.0 - (i % 400) : 1.0 * (i % 400)) + noise(random)};
    });
    const FarthestPointSearch search(walk);
    std::uniform_int_distribution<std::size_t> position(0, walk.size() - 1);
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, walk.size() - 1}};
    for (int k = 0; k < 300; ++k) {
        std::size_t a = position(random), b = position(random);
        if (a > b) std::swap(a, b);
        // Ends that are equal or adjacent have no point between them and are dropped, so there may
        // be fewer than 300 random spans besides the whole line.
        if (b >= a + 2) spans.push_back({a, b});
    }
    for (const auto& [first, last] : spans) {
        const FarthestPointSearch::Farthest expected = LookAtEveryPoint(walk, first, last);
        const FarthestPointSearch::Farthest found = search.Find(first, last);
        ASSERT_EQ(found.position, expected.position) << "between " << first << " and " << last;
        ASSERT_EQ(found.squaredOffset, expected.squaredOffset);
    }
}

}  // namespace
}  // namespace ostrel
