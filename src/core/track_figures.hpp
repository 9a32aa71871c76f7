// Our own figures of a measured track, as plain values: what the geodesic
// code (geodesy/field_geometry.hpp) works out from every point, kept with a
// loaded measurement where its loader needed them already.
#pragma once

#include <cstddef>

namespace ostrel {

struct TrackFigures {
    double trackLength = 0.0;       // metres, along the points in order, each segment's own (no gap walked)
    double straightDistance = 0.0;  // metres, first point to last
    // The outline closed back to the first point (FieldOutline): its area,
    // square metres, never negative, and its perimeter, metres, closing edge
    // included; both zero when it encloses nothing (fewer than three
    // distinct points).
    double area = 0.0;
    double perimeter = 0.0;
    bool counterClockwise = true;  // the way the points walk round it, seen from above
    // The gaps between segments, which the length leaves out and an area's
    // outline closes with a straight edge: how many, and the longest,
    // metres (0 without one).
    std::size_t gaps = 0;
    double longestGap = 0.0;
};

}  // namespace ostrel
