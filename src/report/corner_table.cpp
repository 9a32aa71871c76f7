#include "corner_table.hpp"

#include <algorithm>
#include <cmath>

#include "plane_projection.hpp"
#include "track_simplification.hpp"

namespace ostrel {
namespace {

// Twice the signed area of the ring in the plane, east as x and north as y:
// positive when the corners run counter-clockwise on a map with north up.
double TwiceSignedArea(const std::vector<Corner>& corners) {
    double sum = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Corner& a = corners[i];
        const Corner& b = corners[(i + 1) % corners.size()];
        sum += (a.easting - corners[0].easting) * (b.northing - corners[0].northing) -
               (b.easting - corners[0].easting) * (a.northing - corners[0].northing);
    }
    return sum;
}

// Clockwise from the corner nearest the north-west of the bounding box.
void OrderAsBoundaryTable(std::vector<Corner>& corners) {
    if (TwiceSignedArea(corners) > 0.0) std::reverse(corners.begin(), corners.end());
    double north = corners[0].northing, west = corners[0].easting;
    for (const Corner& c : corners) {
        north = std::max(north, c.northing);
        west = std::min(west, c.easting);
    }
    const auto squaredToNorthWest = [&](const Corner& c) {
        return (north - c.northing) * (north - c.northing) + (c.easting - west) * (c.easting - west);
    };
    const auto first = std::min_element(corners.begin(), corners.end(), [&](const Corner& a, const Corner& b) {
        return squaredToNorthWest(a) < squaredToNorthWest(b);
    });
    std::rotate(corners.begin(), first, corners.end());
}

}  // namespace

CornerTable MakeCornerTable(const std::vector<TrackPoint>& points, bool isOutline, double tolerance) {
    CornerTable table;
    table.tolerance = tolerance;
    if (points.empty()) return table;

    double west = points[0].longitude, east = west;
    for (const TrackPoint& p : points) {
        west = std::min(west, p.longitude);
        east = std::max(east, p.longitude);
    }
    table.zone = ThreeDegreeZone((west + east) / 2.0);
    table.centralMeridian = 3.0 * table.zone;

    std::vector<PlanePoint> plane;
    plane.reserve(points.size());
    for (const TrackPoint& p : points) {
        const GaussKruegerCoordinates g = ProjectToGaussKrueger(p, table.zone);
        plane.push_back(PlanePoint{g.northing, g.easting});
    }
    const TrackShape shape = isOutline ? TrackShape::Ring : TrackShape::Open;
    const Simplification kept = SimplifyToTolerance(plane, tolerance, shape);
    table.largestOffset = kept.largestOffset;
    for (const std::size_t i : kept.kept) {
        Corner corner;
        corner.pointIndex = i;
        corner.position = points[i];
        corner.northing = plane[i].northing;
        corner.easting = plane[i].easting;
        table.corners.push_back(corner);
    }

    table.closed = isOutline && table.corners.size() >= 3;
    if (table.closed) OrderAsBoundaryTable(table.corners);
    const std::size_t count = table.corners.size();
    const std::size_t sides = table.closed ? count : (count == 0 ? 0 : count - 1);
    for (std::size_t i = 0; i < sides; ++i) {
        Corner& a = table.corners[i];
        const Corner& b = table.corners[(i + 1) % count];
        a.sideToNext = std::hypot(b.northing - a.northing, b.easting - a.easting);
    }
    return table;
}

}  // namespace ostrel
