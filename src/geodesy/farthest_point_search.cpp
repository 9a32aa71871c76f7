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
    m_a = a;
    m_dn = b.northing - a.northing;
    m_de = b.easting - a.easting;
    m_length2 = m_dn * m_dn + m_de * m_de;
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
    double scale = m_length2;
    for (const double northing : {box.south, box.north}) {
        for (const double easting : {box.west, box.east}) {
            const PlanePoint corner{northing, easting};
            bound = std::max(bound, Squared(corner));
            const double pn = northing - m_a.northing;
            const double pe = easting - m_a.easting;
            scale = std::max(scale, pn * pn + pe * pe);
        }
    }
    return bound + 1e-13 * (scale + bound);
}

FarthestPointSearch::FarthestPointSearch(std::vector<PlanePoint> points) : m_points(std::move(points)) {
    const std::size_t buckets = (m_points.size() + kBucket - 1) / kBucket;
    while (m_leaves < buckets) m_leaves *= 2;
    const double inf = std::numeric_limits<double>::infinity();
    m_boxes.assign(2 * m_leaves, PlaneBox{inf, -inf, inf, -inf});  // empty boxes
    for (std::size_t position = 0; position < m_points.size(); ++position) {
        const PlanePoint& p = m_points[position];
        PlaneBox& box = m_boxes[m_leaves + position / kBucket];
        box.south = std::min(box.south, p.northing);
        box.north = std::max(box.north, p.northing);
        box.west = std::min(box.west, p.easting);
        box.east = std::max(box.east, p.easting);
    }
    for (std::size_t node = m_leaves - 1; node >= 1; --node) {
        const PlaneBox& a = m_boxes[2 * node];
        const PlaneBox& b = m_boxes[2 * node + 1];
        m_boxes[node] = PlaneBox{std::min(a.south, b.south), std::max(a.north, b.north), std::min(a.west, b.west),
                                std::max(a.east, b.east)};
    }
}

FarthestPointSearch::Farthest FarthestPointSearch::Find(std::size_t first, std::size_t last) const {
    Farthest best;
    bool found = false;
    const SegmentDistance segment(m_points[first], m_points[last]);
    const auto consider = [&](std::size_t position) {
        const double d = segment.Squared(m_points[position]);
        const PlanePoint& p = m_points[position];
        const PlanePoint& q = m_points[best.position];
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
    stack[depth++] = Visit{1, 0, m_leaves * kBucket, std::numeric_limits<double>::infinity()};
    while (depth > 0) {
        const Visit visit = stack[--depth];
        if (visit.end <= from || visit.begin > to || (found && visit.bound < best.squaredOffset)) continue;
        if (visit.node >= m_leaves) {
            const std::size_t end = std::min(visit.end - 1, to);
            for (std::size_t position = std::max(visit.begin, from); position <= end; ++position) consider(position);
            continue;
        }
        const std::size_t middle = visit.begin + (visit.end - visit.begin) / 2;
        Visit low{2 * visit.node, visit.begin, middle, segment.SquaredBound(m_boxes[2 * visit.node])};
        Visit high{2 * visit.node + 1, middle, visit.end, segment.SquaredBound(m_boxes[2 * visit.node + 1])};
        if (low.bound > high.bound) std::swap(low, high);
        stack[depth++] = low;
        stack[depth++] = high;  // looked into first
    }
    return best;
}

}  // namespace ostrel
