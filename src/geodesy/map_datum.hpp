// From the device's WGS-84 positions to BD-09, the datum of the street map.
//
// Two stages, always in this order:
//   1. ShiftToNationalDatum: WGS-84 to GCJ-02, a smooth shift of some hundreds
//      of metres from two trigonometric series scaled on the Krasovsky 1940
//      ellipsoid; it applies only inside a fixed rectangle around China.
//   2. ShiftToMapServiceDatum: GCJ-02 to BD-09, a small change of radius and
//      angle in polar form followed by fixed offsets.
// All positions are decimal degrees, latitude first. The arithmetic is kept
// exactly in the order below: the map page receives "%lf" texts of the result,
// and a reordering of the arithmetic would change their last digits. Pure
// functions: no state, no allocation, no failure.
//
// Accuracy: digit-exact to the published shifts the street map's tiles are
// drawn against. No geodetic accuracy is claimed: GCJ-02 and
// BD-09 are published shifts of WGS-84, not datums with a stated accuracy.
#pragma once

namespace ostrel {

// WGS-84 to BD-09. The inputs are taken by value, so the outputs may name the
// very variables that were passed in.
void ConvertToMapDatum(double latitude, double longitude, double& outLatitude,
                       double& outLongitude);

// Stage 1: WGS-84 to GCJ-02; outside the shift region the position passes
// through unchanged.
void ShiftToNationalDatum(double latitude, double longitude, double& outLatitude,
                          double& outLongitude);

// True when stage 1 does not apply: longitude outside 72.004..137.8347 or
// latitude outside 0.8293..55.8271 (bounds are inside).
bool IsOutsideShiftRegion(double latitude, double longitude);

// The two shift series; x is the longitude less 105, y the latitude less 35
// (degrees). They give the shift in metres on the Krasovsky ellipsoid.
double LatitudeShiftSeries(double x, double y);
double LongitudeShiftSeries(double x, double y);

// Stage 2: GCJ-02 to BD-09.
void ShiftToMapServiceDatum(double latitude, double longitude, double& outLatitude,
                            double& outLongitude);

}  // namespace ostrel
