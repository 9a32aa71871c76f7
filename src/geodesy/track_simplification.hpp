// Fewer points for a track or an outline in a plane measured in metres, by
// the Douglas-Peucker rule: a point is kept when it lies farther than the
// tolerance from the segment that would replace it.
//
// Two ways to say how much to keep: a tolerance in metres (the corners of a
// field for the report), or a largest number of points (a long foreign log
// brought down to what the map and the plot hold). Either way the answer is
// the indices of the points kept and the largest offset of a point left out,
// so that the caller can say how far the shape moved.
//
// Distances are to the segment, not to the infinite line through it: a track
// that walks back past where it started is not folded onto one line. The work
// is iterative (no recursion, however long the track) and takes time of order
// n log n for ordinary tracks: the farthest point of a span is found through
// a tree of bounding boxes (farthest_point_search.hpp), so that even the
// lopsided splits of a field driven in parallel passes look at few points. A
// track built so that every split is as lopsided as possible, with every
// point nearly as far as the farthest, still takes order n^2. Nothing here
// allocates per point beyond the answer, a copy of the points in the order
// of the walk with their boxes, and a work list.
#pragma once

#include <cstddef>
#include <vector>

#include "plane_projection.hpp"

namespace ostrel {

enum class TrackShape {
    // An open line: the first and the last point are always kept.
    Open,
    // A closed outline, its last point joined back to its first. When the
    // last point repeats the first exactly it is taken as the closing point
    // and is never among the points kept. The corners kept do not depend on
    // where the walk around the outline started, nor on its direction: the
    // ring is cut at two points found from its shape alone (the point
    // farthest from the middle of its bounding box, then the point farthest
    // from that one), which are kept, and each of the two arcs between them
    // is simplified as an open line. Both cut points lie on the outline's
    // convex hull; by tolerance they are let go again when they are no
    // corner (below), by count they stay. Only points at exactly the same
    // place (an outline that passes twice through its farthest corner) can
    // tie; the earlier one in the walk is taken then.
    Ring,
};

struct Simplification {
    // Indices into the input, increasing.
    std::vector<std::size_t> kept;
    // The largest distance, metres, from a point left out to the segment
    // between the kept points on either side of it; 0 when none was left out.
    double largestOffset = 0.0;
};

// Keeps the points that lie farther than `tolerance` metres (>= 0) from the
// simplified line. Fewer than three points (Open) or three (Ring) are all kept.
//
// The splits take the farthest point first, and on a slender field walked
// with some noise that may be the step before a corner rather than the
// corner, which is then kept as well. So after the splits a kept point is let
// go again when the segment between its kept neighbours passes it, and every
// point it stood for, within the tolerance: the least prominent first, in an
// order that depends on the points' places alone. What is kept is still
// within the tolerance of every point, and has no point it could do without.
Simplification SimplifyToTolerance(const std::vector<PlanePoint>& points, double tolerance,
                                   TrackShape shape = TrackShape::Open);

// Keeps at most `maxPoints` points (taken as 2 when smaller, 3 for a ring, so
// that a ring stays an outline), always splitting
// next the segment whose farthest point lies farthest from it, so that the
// largest offset is as small as the greedy rule makes it. Stops early when
// every point left out lies on the simplified line (within a nanometre).
Simplification SimplifyToCount(const std::vector<PlanePoint>& points, std::size_t maxPoints,
                               TrackShape shape = TrackShape::Open);

}  // namespace ostrel
