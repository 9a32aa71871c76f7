// Gauss-Krueger plane coordinates of a track point, for the plot.
//
// Transverse Mercator on the WGS-84 ellipsoid in zones 3 degrees wide, each
// point in its own zone (no zone is carried from one point to the next). The
// meridian arc is its series in e^2 up to e^10, kept up to the sin 6B term;
// the northing series runs to l^6 and the easting series to l^5 of the reduced
// longitude difference l. No false northing. The easting carries the zone
// number as a prefix of millions of metres and then has 38,000,000 subtracted,
// so for zone 38 (central meridian 114 E) it is the zone easting with its
// false easting of 500,000 m.
//
// The arithmetic is that of the device's companion, in its order; the plot's
// pixels depend on it. Pure: no state, no allocation, no failure for any
// position on Earth.
//
// Accuracy: within 1e-4 m of exact transverse Mercator on each point's own
// zone (PROJ's tmerc, over China and on both sides of the zone edges); the
// meridian arc's series, cut after its sin 6B term, alone moves the northing
// by up to about 3e-5 m of that.
#pragma once

#include "measurement.hpp"

namespace ostrel {

// A point in the projection plane, metres.
struct PlanePoint {
    double northing = 0.0;  // x: metres north of the equator
    double easting = 0.0;   // n * 1e6 + y + 500000 - 38000000
};

// Projects point.longitude (L) and point.latitude (B), decimal degrees; the
// timeKey is not read. Longitudes are expected in -180..180 (the reader keeps
// nothing else), which keeps the zone prefix within 32 bits.
PlanePoint ProjectToPlane(const TrackPoint& point);

}  // namespace ostrel
