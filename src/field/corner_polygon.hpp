// A field's corners as a polygon: the order boundary tables give them, whether
// its sides cross, and its figures on the ellipsoid. Shared by the fitted
// field and the field the user edited, so that both are numbered and measured
// alike.
#pragma once

#include <vector>

#include "field_geometry.hpp"
#include "field_plane.hpp"

namespace ostrel {

// Clockwise from the corner nearest the north-west corner of their box, as
// boundary tables number them (J1, J2, ...). The points of a plane, x east
// and y north; the same for positions, ordered in the plane tangent at their
// first one.
std::vector<PlaneXY> InBoundaryOrder(std::vector<PlaneXY> corners);
std::vector<GeoPosition> InBoundaryOrder(const std::vector<GeoPosition>& corners);

// True when two sides of the closed polygon meet anywhere but at the corner
// they share in order.
bool CornersCross(const std::vector<PlaneXY>& corners);
bool CornersCross(const std::vector<GeoPosition>& corners);

struct CornerPolygon {
    std::vector<double> sideLengths;  // metres, geodesics: side k from corner k to k + 1, the last back to the first
    double area = 0.0;                // square metres, geodesic, never negative
    double perimeter = 0.0;           // metres
};

// The geodesic figures of the closed polygon on WGS-84 (GeographicLib).
CornerPolygon MeasureCornerPolygon(const std::vector<GeoPosition>& corners);

}  // namespace ostrel
