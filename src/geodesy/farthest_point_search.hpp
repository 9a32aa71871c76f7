// The question Douglas-Peucker simplification asks again and again: of the
// points of a line between two of its points, which lies farthest from the
// segment joining those two? Asked of a long track split lopsidedly (a field
// driven in parallel passes gives up one pass a split), a look at every point
// between would look at much of the track once a split. FarthestPointSearch
// groups the points into a binary tree of bounding boxes and passes over a
// box when no point in it can be as far as the farthest found so far; its
// answer is the one a look at every point gives, ties included.
//
// Distances are squared, in the units of the plane (metres), to the segment,
// not to the infinite line through it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "plane_projection.hpp"

namespace ostrel {

// A strict order of places, used wherever two candidates are equally far: it
// depends on where the points are, never on where they stand in a walk.
// Northing first, then easting.
bool PlaceBefore(const PlanePoint& a, const PlanePoint& b);

// A box with its sides along the axes; empty when south > north.
struct PlaneBox {
    double south, north, west, east;
};

// Squared distances from points to the segment ab. The segment is always
// measured from the same one of its ends, so that a walk in the other
// direction gives the very same value. What depends on the segment alone is
// worked out once, for the many points measured against it.
class SegmentDistance {
public:
    SegmentDistance(PlanePoint a, PlanePoint b);

    double Squared(const PlanePoint& p) const {
        const double pn = p.northing - m_a.northing;
        const double pe = p.easting - m_a.easting;
        double t = 0.0;
        if (m_length2 > 0.0) t = std::clamp((pn * m_dn + pe * m_de) / m_length2, 0.0, 1.0);
        const double qn = pn - t * m_dn;
        const double qe = pe - t * m_de;
        return qn * qn + qe * qe;
    }

    // A value that Squared exceeds for no point in the box, rounding
    // included; minus infinity for an empty box.
    double SquaredBound(const PlaneBox& box) const;

private:
    PlanePoint m_a;
    double m_dn = 0.0;
    double m_de = 0.0;
    double m_length2 = 0.0;
};

class FarthestPointSearch {
public:
    // The points of the line in the order of the walk; positions below are
    // indices into them.
    explicit FarthestPointSearch(std::vector<PlanePoint> points);

    std::size_t size() const { return m_points.size(); }
    const PlanePoint& operator[](std::size_t position) const { return m_points[position]; }

    struct Farthest {
        std::size_t position = 0;
        double squaredOffset = 0.0;  // from the segment, by SegmentDistance::Squared
    };
    // Of the positions strictly between `first` and `last` (first + 2 <=
    // last < size()), the one farthest from the segment between them; of
    // equally far ones the first by PlaceBefore, of those at one place the
    // first in the walk.
    Farthest Find(std::size_t first, std::size_t last) const;

private:
    static constexpr std::size_t kBucket = 16;  // positions in a leaf box

    std::vector<PlanePoint> m_points;
    // A complete binary tree: node 1 the root, the children of node i are
    // 2i and 2i + 1, and leaf j (positions kBucket * j onwards) is node
    // m_leaves + j.
    std::size_t m_leaves = 1;
    std::vector<PlaneBox> m_boxes;
};

}  // namespace ostrel
