// A walked ring as straight sides: given which of its points stand at the
// corners (the vertices), each side's total-least-squares line and the
// corners where neighbouring lines meet.
//
// A side's line is fitted twice: once to every point from its vertex to the
// next, which gives rough corners, and again without the points that lie
// within the corner clearance of them, where a walker rounds the corner or
// stands. A corner is where the lines of its two sides cross, so it can be
// nearer the truth than any fix; between sides that run within
// kParallelSides of each other the way the walk goes the crossing is no
// corner, and the vertex's point brought onto the first line stands in for
// it; sides that run back on each other as nearly make no valid model.
// Each line's direction is the walk's, from its side's first vertex to the
// next.
#pragma once

#include <cstddef>
#include <vector>

#include "ring_moments.hpp"

namespace ostrel {

constexpr double kParallelSides = 8.0;  // degrees

struct SideModel {
    std::vector<std::size_t> vertices;  // indices of the ring's points, increasing
    // Side k runs from vertex k to vertex k + 1 (the last to the first).
    std::vector<PlaneLine> lines;
    // The points side k's line was fitted to, from fitFirst[k] to fitLast[k]
    // going round the ring.
    std::vector<std::size_t> fitFirst, fitLast;
    std::vector<PlaneXY> corners;  // corner k, where side k - 1 meets side k
    // The squared distances of every point between two vertices from its
    // side's line, summed.
    double squaredResiduals = 0.0;
    // False when a corner lies farther from its vertex's point than a corner
    // can (two lines all but parallel, meeting far off), or where two sides
    // turn back on each other.
    bool valid = false;
};

class RingSides {
public:
    // `cornerClearance`: metres about a corner whose points no line is fitted to.
    RingSides(const std::vector<PlaneXY>& points, double cornerClearance);

    const std::vector<PlaneXY>& Points() const { return m_points; }
    const RingMoments& Moments() const { return m_moments; }
    double CornerClearance() const { return m_clearance; }

    // The model of three vertices or more.
    SideModel Fit(const std::vector<std::size_t>& vertices) const;

    // Each vertex moved to the point nearest its corner, between the vertices
    // beside it, for as long as that brings the points nearer their lines:
    // the better of the model given and the moved ones.
    SideModel Relocate(const SideModel& model, int rounds) const;

private:
    // `hairpin` is set where the two sides run back on each other.
    PlaneXY Corner(const PlaneLine& before, const PlaneLine& after, std::size_t vertex, bool* hairpin) const;

    const std::vector<PlaneXY>& m_points;
    RingMoments m_moments;
    double m_clearance;
};

// Whether a model is better than another: valid where the other is not, or
// with points nearer their lines.
bool Better(const SideModel& a, const SideModel& b);

}  // namespace ostrel
