// The table of corners printed on a report: the outline (or the track)
// reduced to its corners by Douglas-Peucker in the Gauss-Krueger plane, each
// with its WGS-84 position, its standard Gauss-Krueger coordinates and the
// length of the side to the next corner.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "measurement.hpp"

namespace ostrel {

// The report's default tolerance, metres: about the noise of a handheld
// receiver that stands still, so that a wobble along a side is no corner.
constexpr double kDefaultCornerTolerance = 0.5;

struct Corner {
    std::size_t pointIndex = 0;  // into the measurement's points
    TrackPoint position;         // WGS-84 degrees
    double northing = 0.0;       // standard Gauss-Krueger, metres, in the table's zone
    double easting = 0.0;
    // Metres in the plane to the next corner (the first, after the last of an
    // outline); none after the last corner of an open track.
    std::optional<double> sideToNext;
};

struct CornerTable {
    // Every corner lies in one zone, the zone of the middle of the points'
    // longitudes, so that the coordinates of one field can be compared and
    // a field across a zone edge is not torn apart.
    int zone = 0;
    double centralMeridian = 0.0;  // degrees east
    double tolerance = 0.0;        // metres
    bool closed = false;           // an outline of three corners or more
    std::vector<Corner> corners;
    // How far, metres, the farthest point walked lies from the table's sides.
    double largestOffset = 0.0;
};

// The corners of `points`. An outline (`isOutline`, three corners or more)
// is taken as a ring: its corners do not depend on where the walk started or
// which way it went, and they are numbered clockwise from the corner nearest
// the north-west of the field, the custom of boundary tables. A track is taken
// as an open line in the order walked, from its first point to its last.
// Side lengths are plane distances between the coordinates in the table, the
// figures a checker recomputes from it. An empty table for no points.
CornerTable MakeCornerTable(const std::vector<TrackPoint>& points, bool isOutline, double tolerance);

}  // namespace ostrel
