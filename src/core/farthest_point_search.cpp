#include "farthest_point_search.hpp"

#include <cmath>
#include <limits>
#include <utility>

namespace ostrel {

bool PlaceBefore(const PlanePoint& a, const PlanePoint& b) {
    if (a.northing != b.northing) return a.northing < b.northing;
    return a.easting < b.easting;
}

SegmentDistance::SegmentDistance(PlanePoint a, PlanePoint b) {
    if (PlaceBefore(b, a)) std::swap(a, b);
    a_ = a;
    dn_ = b.northing - a.northing;
    de_ = b.easting - a.easting;
    length2_ = dn_ * dn_ + de_ * de_;
}

// The distance to a segment is convex, so no point of a box lies farther than
// the farthest of its corners. Squared, though, rounds: its error is some
// units of 1e-16 of the largest square it handles, the squared length of the
// segment or of the way from its end to the point, and neither exceeds its
// largest value at a corner. The margin of 1e-13 of those squares added here
// is a thousand times that.
double SegmentDistance::SquaredBound(const PlaneBox& box) const {
    if (box.south > box.north) return -std::numeric_limits<double>::infinity();
    double bound = 0.0;
    double scale = length2_;
    for (const double northing : {box.south, box.north}) {
        for (const double easting : {box.west, box.east}) {
            const PlanePoint corner{northing, easting};
            bound = std::max(bound, Squared(corner));
            const double pn = northing - a_.northing;
            const double pe = easting - a_.easting;
            scale = std::max(scale, pn * pn + pe * pe);
        }
    }
    return bound + 1e-13 * (scale + bound);
}

FarthestPointSearch::FarthestPointSearch(std::vector<PlanePoint> points) : points_(std::move(points)) {
    const std::size_t buckets = (points_.size() + kBucket - 1) / kBucket;
    while (leaves_ < buckets) leaves_ *= 2;
    const double inf = std::numeric_limits<double>::infinity();
    boxes_.assign(2 * leaves_, PlaneBox{inf, -inf, inf, -inf});  // empty boxes
    for (std::size_t position = 0; position < points_.size(); ++position) {
        const PlanePoint& p = points_[position];
        PlaneBox& box = boxes_[leaves_ + position / kBucket];
        box.south = std::min(box.south, p.northing);
        box.north = std::max(box.north, p.northing);
        box.west = std::min(box.west, p.easting);
        box.east = std::max(box.east, p.easting);
    }
    for (std::size_t node = leaves_ - 1; node >= 1; --node) {
        const PlaneBox& a = boxes_[2 * node];
        const PlaneBox& b = boxes_[2 * node + 1];
        boxes_[node] = PlaneBox{std::min(a.south, b.south), std::max(a.north, b.north), std::min(a.west, b.west),
                                std::max(a.east, b.east)};
    }
}

FarthestPointSearch::Farthest FarthestPointSearch::Find(std::size_t first, std::size_t last) const {
    Farthest best;
    bool found = false;
    const SegmentDistance segment(points_[first], points_[last]);
    const auto consider = [&](std::size_t position) {
        const double d = segment.Squared(points_[position]);
        const PlanePoint& p = points_[position];
        const PlanePoint& q = points_[best.position];
        if (!found || d > best.squaredOffset ||
            (d == best.squaredOffset &&
             (PlaceBefore(p, q) || (!PlaceBefore(q, p) && position < best.position)))) {
            best = Farthest{position, d};
            found = true;
        }
    };

    // Depth first, the likelier of two boxes first; a box is passed over
    // when even its bound is below the point in hand (an equally far point
    // may still win the tie, so a box at the bound is looked into).
    const std::size_t from = first + 1, to = last - 1;  // positions looked at, inclusive
    struct Visit {
        std::size_t node, begin, end;  // positions [begin, end) under the node
        double bound;
    };
    Visit stack[2 * std::numeric_limits<std::size_t>::digits];
    std::size_t depth = 0;
    stack[depth++] = Visit{1, 0, leaves_ * kBucket, std::numeric_limits<double>::infinity()};
    while (depth > 0) {
        const Visit visit = stack[--depth];
        if (visit.end <= from || visit.begin > to || (found && visit.bound < best.squaredOffset)) continue;
        if (visit.node >= leaves_) {
            const std::size_t end = std::min(visit.end - 1, to);
            for (std::size_t position = std::max(visit.begin, from); position <= end; ++position) consider(position);
            continue;
        }
        const std::size_t middle = visit.begin + (visit.end - visit.begin) / 2;
        Visit low{2 * visit.node, visit.begin, middle, segment.SquaredBound(boxes_[2 * visit.node])};
        Visit high{2 * visit.node + 1, middle, visit.end, segment.SquaredBound(boxes_[2 * visit.node + 1])};
        if (low.bound > high.bound) std::swap(low, high);
        stack[depth++] = low;
        stack[depth++] = high;  // looked into first
    }
    return best;
}

}  // namespace ostrel
