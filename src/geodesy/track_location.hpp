// Where a measurement lies, for putting it on a map: the box that holds its
// points and the point at its centre, in WGS-84 degrees.
#pragma once

#include <optional>
#include <vector>

#include "field_geometry.hpp"
#include "track_view.hpp"

namespace ostrel {

// The smallest and largest latitude and longitude of the points, degrees.
// Taken as plain minima and maxima: a track that crosses the 180th meridian
// gets a box that goes round the other way.
struct GeoExtent {
    double minLatitude = 0.0;
    double minLongitude = 0.0;
    double maxLatitude = 0.0;
    double maxLongitude = 0.0;
};

// None for a track without points.
std::optional<GeoExtent> TrackExtent(TrackView track);

// The centre of the measurement:
//   - for a field (a FieldOutline that encloses an area) the centroid of the
//     area it encloses, where a field sits as a whole;
//   - otherwise, and for an outline that crosses itself so that its parts
//     cancel out, the centroid of the track as a line (each stretch weighted
//     by its length);
//   - for a track that does not move, its point.
// Worked out in the plane tangent to the ellipsoid at the centre of the
// points' box (GeographicLib's LocalCartesian, east and north) and taken back
// to latitude and longitude, so that it does not depend on the scale of
// degrees of longitude. The plane shortens a distance d from its centre by
// about d^3 / (2 R^2): over a field a few kilometres across the centroid
// moves by at most a millimetre or two, over a field of some hundred metres
// by nanometres. None for a track without points, and for a track that
// reaches round to the far side of the Earth from the centre of its box.
std::optional<GeoPosition> MeasurementCentroid(TrackView track, const std::vector<GeoPosition>& outline);

}  // namespace ostrel
