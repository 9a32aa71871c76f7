#include "corner_table.hpp"

#include <algorithm>
#include <cmath>

#include "plane_projection.hpp"
#include "track_simplification.hpp"

namespace ostrel {
namespace {

template <typename Positions>
void SetZone(const Positions& positions, CornerTable& table) {
    double west = positions[0].longitude, east = west;
    for (const auto& p : positions) {
        west = std::min(west, p.longitude);
        east = std::max(east, p.longitude);
    }
    table.zone = ThreeDegreeZone((west + east) / 2.0);
    table.centralMeridian = 3.0 * table.zone;
}

GaussKruegerCoordinates InZone(const GeoPosition& p, int zone) {
    return ProjectToGaussKrueger(TrackPoint{p.longitude, p.latitude, 0}, zone);
}

CornerTable FieldTable(const FittedField& field) {
    CornerTable table;
    table.source = CornerSource::FittedField;
    table.tolerance = field.tolerance;
    table.byHand = field.byHand;
    table.closed = true;
    SetZone(field.corners, table);
    for (std::size_t k = 0; k < field.corners.size(); ++k) {
        const GaussKruegerCoordinates g = InZone(field.corners[k], table.zone);
        table.corners.push_back(Corner{field.corners[k], g.northing, g.easting, field.sideLengths[k]});
    }
    return table;
}

CornerTable WalkTable(const std::vector<TrackPoint>& points, bool isOutline, double tolerance) {
    CornerTable table;
    table.tolerance = tolerance;
    if (points.empty()) return table;
    SetZone(points, table);

    std::vector<PlanePoint> plane;
    plane.reserve(points.size());
    for (const TrackPoint& p : points) {
        const GaussKruegerCoordinates g = ProjectToGaussKrueger(p, table.zone);
        plane.push_back(PlanePoint{g.northing, g.easting});
    }
    const Simplification kept = SimplifyToTolerance(plane, tolerance, isOutline ? TrackShape::Ring : TrackShape::Open);
    table.largestOffset = kept.largestOffset;
    for (const std::size_t i : kept.kept) {
        table.corners.push_back(
            Corner{GeoPosition{points[i].latitude, points[i].longitude}, plane[i].northing, plane[i].easting, {}});
    }

    table.closed = isOutline && table.corners.size() >= 3;
    const std::size_t count = table.corners.size();
    const std::size_t sides = table.closed ? count : (count == 0 ? 0 : count - 1);
    for (std::size_t i = 0; i < sides; ++i) {
        Corner& a = table.corners[i];
        const Corner& b = table.corners[(i + 1) % count];
        a.sideToNext = std::hypot(b.northing - a.northing, b.easting - a.easting);
    }
    return table;
}

}  // namespace

CornerTable MakeCornerTable(const FittedField& field, const std::vector<TrackPoint>& points, bool isOutline,
                            double walkTolerance) {
    if (field.IsFitted() && field.corners.size() == field.sideLengths.size() && !field.corners.empty()) {
        return FieldTable(field);
    }
    return WalkTable(points, isOutline, walkTolerance);
}

}  // namespace ostrel
