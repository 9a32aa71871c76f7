#include "track_simplification.hpp"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

#include "farthest_point_search.hpp"

namespace ostrel {
namespace {

// Offsets below a nanometre are the rounding of the arithmetic, not a shape:
// a point that near the line lies on it.
constexpr double kOnTheLine = 1e-9;  // metres

bool SamePlace(const PlanePoint& a, const PlanePoint& b) {
    return a.northing == b.northing && a.easting == b.easting;
}

double SquaredDistanceToSegment(const PlanePoint& p, const PlanePoint& a, const PlanePoint& b) {
    return SegmentDistance(a, b).Squared(p);
}

// The points in the order they are simplified. An open line is its points as
// they stand; a ring is unrolled from its first cut point all the way round
// back to it, so position `size() - 1` is the first cut point again.
class Walk {
public:
    static constexpr std::size_t kOpen = static_cast<std::size_t>(-1);

    Walk(const std::vector<PlanePoint>& points, std::size_t length, std::size_t start)
        : m_length(length), m_start(start), m_search(Unrolled(points, length, start)) {}
    // Positions 0..size()-1.
    std::size_t size() const { return m_search.size(); }
    std::size_t Index(std::size_t position) const {
        return cyclic() ? (m_start + position) % m_length : position;
    }
    const PlanePoint& At(std::size_t position) const { return m_search[position]; }

    // The segment between two positions and the point between them farthest
    // from it.
    struct Span {
        std::size_t first = 0, last = 0;
        std::size_t farthest = 0;  // a position; meaningless when last - first < 2
        double squaredOffset = 0.0;
    };
    Span Measure(std::size_t first, std::size_t last) const {
        Span span{first, last, first, 0.0};
        if (last - first < 2) return span;
        const FarthestPointSearch::Farthest farthest = m_search.Find(first, last);
        span.farthest = farthest.position;
        span.squaredOffset = farthest.squaredOffset;
        return span;
    }

private:
    bool cyclic() const { return m_start != kOpen; }

    static std::vector<PlanePoint> Unrolled(const std::vector<PlanePoint>& points, std::size_t length,
                                            std::size_t start) {
        if (start == kOpen) return std::vector<PlanePoint>(points.begin(), points.begin() + length);
        std::vector<PlanePoint> walk(points.begin() + start, points.begin() + length);
        walk.insert(walk.end(), points.begin(), points.begin() + start + 1);
        return walk;
    }

    std::size_t m_length;
    std::size_t m_start;
    FarthestPointSearch m_search;
};

// How a problem is set up: the walk, the spans to simplify, and the points
// kept before any split.
struct Setup {
    std::size_t length = 0;             // points taking part (a ring's closing point left out)
    std::size_t start = Walk::kOpen;    // the first cut point of a ring
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // positions
    bool trivial = false;               // every point taking part is kept
};

// The point farthest from `from` (squared distances), ties to the position order.
std::size_t Farthest(const std::vector<PlanePoint>& points, std::size_t length, double fromNorthing,
                     double fromEasting) {
    std::size_t best = 0;
    double bestDistance = -1.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double dn = points[i].northing - fromNorthing;
        const double de = points[i].easting - fromEasting;
        const double d = dn * dn + de * de;
        if (d > bestDistance || (d == bestDistance && PlaceBefore(points[i], points[best]))) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

Setup SetUp(const std::vector<PlanePoint>& points, TrackShape shape) {
    Setup setup;
    setup.length = points.size();
    if (shape == TrackShape::Open) {
        setup.trivial = setup.length < 3;
        if (!setup.trivial) setup.spans.push_back({0, setup.length - 1});
        return setup;
    }
    if (setup.length >= 2 && SamePlace(points.front(), points.back())) --setup.length;
    setup.trivial = setup.length <= 3;
    if (setup.trivial) return setup;

    // The middle of the bounding box does not depend on the order of the
    // points, as a mean would through its rounding.
    double south = points[0].northing, north = south, west = points[0].easting, east = west;
    for (std::size_t i = 1; i < setup.length; ++i) {
        south = std::min(south, points[i].northing);
        north = std::max(north, points[i].northing);
        west = std::min(west, points[i].easting);
        east = std::max(east, points[i].easting);
    }
    const std::size_t a = Farthest(points, setup.length, (south + north) / 2.0, (west + east) / 2.0);
    const std::size_t b = Farthest(points, setup.length, points[a].northing, points[a].easting);
    setup.start = a;
    const std::size_t across = (b + setup.length - a) % setup.length;  // position of b
    if (across == 0) {
        // Every point at one place: the ring is that one point.
        setup.spans.push_back({0, setup.length});
    } else {
        setup.spans.push_back({0, across});
        setup.spans.push_back({across, setup.length});
    }
    return setup;
}

// The points taking part, kept or not, and how they join: a ring's last
// point is followed by its first.
struct Line {
    const std::vector<PlanePoint>& points;
    std::size_t length;
    bool cyclic;

    std::size_t Next(std::size_t i) const { return i + 1 == length ? 0 : i + 1; }
    std::size_t Previous(std::size_t i) const { return i == 0 ? length - 1 : i - 1; }

    // The farthest squared offset of the points strictly between p and q
    // (going forwards from p), from the segment pq.
    double SquaredOffsetBetween(std::size_t p, std::size_t q) const {
        double largest = 0.0;
        const SegmentDistance segment(points[p], points[q]);
        for (std::size_t i = Next(p); i != q; i = Next(i)) largest = std::max(largest, segment.Squared(points[i]));
        return largest;
    }
};

// The largest squared offset of a point left out, over every kept span.
double LargestSquaredOffset(const Line& line, const std::vector<char>& keep) {
    std::size_t first = 0;
    while (!keep[first]) ++first;
    double largest = 0.0;
    std::size_t p = first;
    for (;;) {
        std::size_t q = line.Next(p);
        while (!keep[q]) q = line.Next(q);
        if (!line.cyclic && q <= p) break;
        largest = std::max(largest, line.SquaredOffsetBetween(p, q));
        p = q;
        if (p == first) break;
    }
    return largest;
}

// The splits take the farthest point first, and on a slender outline walked
// with some noise that may be the step before a corner rather than the
// corner, which is then kept beside it. So a kept point is let go again when
// the segment between its kept neighbours passes it and every point it stood
// for within the tolerance; the least prominent go first, and the order
// depends on the points' places alone, never on where the walk started.
void DropPointsThatAreNoCorners(const Line& line, std::vector<char>& keep, double squaredTolerance) {
    const std::size_t fewest = line.cyclic ? 3 : 2;
    std::size_t keptCount = static_cast<std::size_t>(std::count(keep.begin(), keep.begin() + line.length, 1));
    const auto neighbours = [&](std::size_t i) {
        std::size_t p = line.Previous(i), q = line.Next(i);
        while (!keep[p]) p = line.Previous(p);
        while (!keep[q]) q = line.Next(q);
        return std::make_pair(p, q);
    };
    struct Candidate {
        double prominence;
        std::size_t index;
    };
    for (bool changed = true; changed && keptCount > fewest;) {
        changed = false;
        std::vector<Candidate> candidates;
        for (std::size_t i = 0; i < line.length; ++i) {
            if (!keep[i] || (!line.cyclic && (i == 0 || i + 1 == line.length))) continue;
            const auto [p, q] = neighbours(i);
            const double prominence = SquaredDistanceToSegment(line.points[i], line.points[p], line.points[q]);
            if (prominence <= squaredTolerance) candidates.push_back({prominence, i});
        }
        std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
            if (a.prominence != b.prominence) return a.prominence < b.prominence;
            return PlaceBefore(line.points[a.index], line.points[b.index]);
        });
        for (const Candidate& c : candidates) {
            if (keptCount <= fewest) break;
            const auto [p, q] = neighbours(c.index);
            if (line.SquaredOffsetBetween(p, q) <= squaredTolerance) {
                keep[c.index] = 0;
                --keptCount;
                changed = true;
            }
        }
    }
}

Simplification Finish(const std::vector<char>& keep, double squaredOffset) {
    Simplification result;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        if (keep[i]) result.kept.push_back(i);
    }
    result.largestOffset = std::sqrt(squaredOffset);
    return result;
}

Simplification KeepAll(std::size_t length) {
    Simplification result;
    for (std::size_t i = 0; i < length; ++i) result.kept.push_back(i);
    return result;
}

}  // namespace

Simplification SimplifyToTolerance(const std::vector<PlanePoint>& points, double tolerance, TrackShape shape) {
    const Setup setup = SetUp(points, shape);
    if (setup.trivial) return KeepAll(setup.length);
    const Walk walk(points, setup.length, setup.start);
    const double squaredTolerance = std::max(tolerance, 0.0) * std::max(tolerance, 0.0);

    std::vector<char> keep(points.size(), 0);
    std::vector<std::pair<std::size_t, std::size_t>> pending;
    for (const auto& span : setup.spans) {
        keep[walk.Index(span.first)] = keep[walk.Index(span.second)] = 1;
        pending.push_back(span);
    }
    while (!pending.empty()) {
        const auto [first, last] = pending.back();
        pending.pop_back();
        if (last - first < 2) continue;
        const Walk::Span span = walk.Measure(first, last);
        if (span.squaredOffset > squaredTolerance) {
            keep[walk.Index(span.farthest)] = 1;
            pending.push_back({first, span.farthest});
            pending.push_back({span.farthest, last});
        }
    }
    const Line line{points, setup.length, setup.start != Walk::kOpen};
    DropPointsThatAreNoCorners(line, keep, squaredTolerance);
    return Finish(keep, LargestSquaredOffset(line, keep));
}

Simplification SimplifyToCount(const std::vector<PlanePoint>& points, std::size_t maxPoints, TrackShape shape) {
    const Setup setup = SetUp(points, shape);
    maxPoints = std::max<std::size_t>(maxPoints, shape == TrackShape::Ring ? 3 : 2);
    if (setup.trivial) return KeepAll(setup.length);
    const Walk walk(points, setup.length, setup.start);

    // The span to split next is the one whose farthest point is farthest;
    // equal offsets go by the farthest points' places, never by the walk.
    const auto later = [&](const Walk::Span& x, const Walk::Span& y) {
        if (x.squaredOffset != y.squaredOffset) return x.squaredOffset < y.squaredOffset;
        return PlaceBefore(walk.At(y.farthest), walk.At(x.farthest));
    };
    std::priority_queue<Walk::Span, std::vector<Walk::Span>, decltype(later)> queue(later);
    std::vector<char> keep(points.size(), 0);
    std::size_t keptCount = 0;
    const auto keepPosition = [&](std::size_t position) {
        char& mark = keep[walk.Index(position)];
        if (!mark) ++keptCount;
        mark = 1;
    };
    const auto enqueue = [&](std::size_t first, std::size_t last) {
        if (last - first >= 2) queue.push(walk.Measure(first, last));
    };
    for (const auto& span : setup.spans) {
        keepPosition(span.first);
        keepPosition(span.second);
        enqueue(span.first, span.second);
    }
    while (!queue.empty() && keptCount < maxPoints && queue.top().squaredOffset > kOnTheLine * kOnTheLine) {
        const Walk::Span span = queue.top();
        queue.pop();
        keepPosition(span.farthest);
        enqueue(span.first, span.farthest);
        enqueue(span.farthest, span.last);
    }
    return Finish(keep, queue.empty() ? 0.0 : queue.top().squaredOffset);
}

}  // namespace ostrel
