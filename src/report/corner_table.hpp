// The table of points printed on a report, each with its WGS-84 position,
// its standard Gauss-Krueger coordinates and the length of the side to the
// next one. Of a fitted field it lists the field's corners (J1, J2, ...,
// fitted_field.hpp). Of a walk that is not one it lists the walk's own
// points reduced by Douglas-Peucker in the Gauss-Krueger plane, so that a
// report always has its points: the table then says it is the walk's.
#pragma once

#include <optional>
#include <vector>

#include "fitted_field.hpp"
#include "measurement.hpp"

namespace ostrel {

// The tolerance of a walk's table, metres: about the noise of a handheld
// receiver that stands still, so that a wobble along a side is no point.
constexpr double kDefaultCornerTolerance = 0.5;

enum class CornerSource {
    FittedField,     // the fitted field's corners, in its order
    SimplifiedWalk,  // the walk's points kept by the simplification, in the order walked
};

struct Corner {
    GeoPosition position;   // WGS-84 degrees
    double northing = 0.0;  // standard Gauss-Krueger, metres, in the table's zone
    double easting = 0.0;
    // Metres to the next point (the first, after the last of a closed table);
    // none after the last point of an open track. A field's sides are its
    // geodesics; a walk's are plane distances between the coordinates in the
    // table, the figures a checker recomputes from it.
    std::optional<double> sideToNext;
};

struct CornerTable {
    CornerSource source = CornerSource::SimplifiedWalk;
    // Every point lies in one zone, the zone of the middle of the points'
    // longitudes, so that the coordinates of one field can be compared and
    // a field across a zone edge is not torn apart.
    int zone = 0;
    double centralMeridian = 0.0;  // degrees east
    // Metres: of the simplification for a walk; for a field the bend it took
    // as the receiver's (FittedField::tolerance).
    double tolerance = 0.0;
    // A field's corners placed by the user (FittedField::byHand), not fitted.
    bool byHand = false;
    bool closed = false;  // a ring: the last side goes back to the first point
    std::vector<Corner> corners;
    // How far, metres, the farthest point walked lies from a walk's table; 0
    // for a field.
    double largestOffset = 0.0;
};

// The table of a measurement: its fitted field's corners when the field is
// fitted, else its walk's points simplified at `walkTolerance`, as a ring
// for an area kind (`isOutline`) of three points or more and as an open line
// otherwise. An empty table for no points.
CornerTable MakeCornerTable(const FittedField& field, const std::vector<TrackPoint>& points, bool isOutline,
                            double walkTolerance);

}  // namespace ostrel
