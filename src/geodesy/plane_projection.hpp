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
// The arithmetic is kept in the order below, constants included; the plot's
// pixels depend on its last digits. Pure: no state, no allocation, no failure for any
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

// The zone of a longitude (degrees): the integer part of (L - 1.5) / 3, cut
// toward zero, plus 1; its central meridian is 3 n degrees. From 1.5 degrees
// west eastwards this is L / 3 rounded to the nearest whole number (halves
// up), so zone n spans [3n - 1.5, 3n + 1.5); further west the cut toward zero
// shifts the zones by one, and zone 1 takes every longitude in (-1.5, 4.5).
int ThreeDegreeZone(double longitude);

// ---- Standard Gauss-Krueger coordinates (3-degree zones) -------------------
//
// The same series as ProjectToPlane, in the standard form of a 3-degree zone:
// the easting carries the zone number as its millions and a false easting of
// 500,000 m (zone 38: 38,500,000 m on the central meridian 114 E), no false
// northing. This is EPSG's "CGCS2000 / 3-degree Gauss-Kruger zone n" form;
// the ellipsoid here is WGS-84, whose figure differs from CGCS2000's by far
// less than a millimetre over China.
//
// Accuracy: within 1e-4 m of exact transverse Mercator (PROJ's tmerc) on both
// axes wherever the point lies within 1.5 degrees of longitude of its central
// meridian, which is every point east of 1.5 degrees west in its own zone.
// Up to 3 degrees from the meridian they stay within 1e-3 m (8.4e-5 m at
// worst between 18 and 54 degrees north), so a field that reaches over a
// zone edge can be given in one zone.

struct GaussKruegerCoordinates {
    int zone = 0;                  // n
    double centralMeridian = 0.0;  // 3 n, degrees east
    double northing = 0.0;         // x: metres north of the equator
    double easting = 0.0;          // n * 1,000,000 + 500,000 + y, metres
};

// In the point's own zone, ThreeDegreeZone(point.longitude).
GaussKruegerCoordinates ProjectToGaussKrueger(const TrackPoint& point);

// In the given zone, for a set of points (one field) that must share one.
GaussKruegerCoordinates ProjectToGaussKrueger(const TrackPoint& point, int zone);

// ---- end of standard Gauss-Krueger coordinates ------------------------------

}  // namespace ostrel
