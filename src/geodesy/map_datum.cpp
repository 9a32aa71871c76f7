/*
 * Turns a position into the street map's coordinates by plain arithmetic on doubles, handing
 * results back through reference parameters. The first stage tests the position against a
 * rectangle, evaluates two series in metres around a fixed origin and converts those metres to
 * degrees at the point's own latitude. The second stage takes that result and adjusts it in polar
 * form, with no region test of its own. Order matters, because the second stage reads the shifted
 * degrees and not the original ones.
 */
#include "map_datum.hpp"

#include <cmath>

namespace ostrel {
namespace {

// Stage 1: the published GCJ-02 constants.
constexpr double kPi = 3.141592653589793;
constexpr double kKrasovskyA = 6378245.0;               // semi-major axis, metres
constexpr double kKrasovskyE2 = 0.006693421622965943;   // first eccentricity squared
constexpr double kSeriesOriginLongitude = 105.0;
constexpr double kSeriesOriginLatitude = 35.0;
constexpr double kRegionWest = 72.004;
constexpr double kRegionEast = 137.8347;
constexpr double kRegionSouth = 0.8293;
constexpr double kRegionNorth = 55.8271;

// Stage 2: the published BD-09 constants; k is pi * 3000 / 180.
constexpr double kBdK = 52.35987755982988;
constexpr double kBdRadiusTerm = 0.00002;
constexpr double kBdAngleTerm = 0.000003;
constexpr double kBdLongitudeOffset = 0.0065;
constexpr double kBdLatitudeOffset = 0.006;

}  // namespace

// A NaN coordinate fails all four comparisons and so counts as inside; it then runs through the
// series and comes out as NaN.
bool IsOutsideShiftRegion(double latitude, double longitude) {
    if (longitude < kRegionWest) return true;
    if (longitude > kRegionEast) return true;
    if (latitude < kRegionSouth) return true;
    if (latitude > kRegionNorth) return true;
    return false;
}

// The two-thirds factor is a multiplication by 2.0 and a division by 3.0, as
// the series were published; a rounded 0.666... would change the last digits.
// The second line is the same in both series; the shift computes it once.
namespace {

// Depends on x alone and repeats every whole degree. For x = 1/12 the sines are 1 and 0.5, giving
// (20 + 10) * 2 / 3 = 20 metres.
double SharedSeriesLine(double x) {
    return (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
}

// West or south of the origin x and y are negative; fabs keeps the square root real there. At x =
// y = 0 every sine vanishes and -100 metres remain.
double LatitudeSeriesWith(double x, double y, double sharedLine) {
    double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    r += sharedLine;
    r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return r;
}

double LongitudeSeriesWith(double x, double y, double sharedLine) {
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    r += sharedLine;
    r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return r;
}

}  // namespace

double LatitudeShiftSeries(double x, double y) { return LatitudeSeriesWith(x, y, SharedSeriesLine(x)); }

double LongitudeShiftSeries(double x, double y) { return LongitudeSeriesWith(x, y, SharedSeriesLine(x)); }

void ShiftToNationalDatum(double latitude, double longitude, double& outLatitude,
                          double& outLongitude) {
    if (IsOutsideShiftRegion(latitude, longitude)) {
        outLatitude = latitude;
        outLongitude = longitude;
        return;
    }
    // phi latitude, lambda longitude (degrees); dPhi', dLambda' the series in metres
    const double x = longitude - kSeriesOriginLongitude;
    const double y = latitude - kSeriesOriginLatitude;
    const double sharedLine = SharedSeriesLine(x);
    const double dPhiMetres = LatitudeSeriesWith(x, y, sharedLine);
    const double dLambdaMetres = LongitudeSeriesWith(x, y, sharedLine);
    const double r = latitude / 180.0 * kPi;
    const double s = std::sin(r);
    const double m = 1.0 - kKrasovskyE2 * s * s;
    const double q = std::sqrt(m);
    // Metres become degrees through the meridian's radius of curvature, a(1 - e2) / (m * q). At
    // the series origin, -100 metres give about -0.0009 degrees.
    const double dPhi = (dPhiMetres * 180.0) / (((1.0 - kKrasovskyE2) * kKrasovskyA) / (m * q) * kPi);
    // The parallel's radius shrinks with cos(r), which the region's northern limit keeps well
    // above zero; at the origin 300 metres give about 0.0033 degrees.
    const double dLambda = (dLambdaMetres * 180.0) / ((kKrasovskyA / q) * std::cos(r) * kPi);
    outLatitude = latitude + dPhi;
    outLongitude = longitude + dLambda;
}

// Longitude is the horizontal axis and latitude the vertical one. Input (0, 0) has radius 0, so
// just the offsets come out: 0.006 and 0.0065.
void ShiftToMapServiceDatum(double latitude, double longitude, double& outLatitude,
                            double& outLongitude) {
    const double R = std::sqrt(longitude * longitude + latitude * latitude) +
                     kBdRadiusTerm * std::sin(latitude * kBdK);
    const double theta = std::atan2(latitude, longitude) + kBdAngleTerm * std::cos(longitude * kBdK);
    outLatitude = R * std::sin(theta) + kBdLatitudeOffset;
    outLongitude = R * std::cos(theta) + kBdLongitudeOffset;
}

void ConvertToMapDatum(double latitude, double longitude, double& outLatitude,
                       double& outLongitude) {
    double nationalLatitude = 0.0;
    double nationalLongitude = 0.0;
    ShiftToNationalDatum(latitude, longitude, nationalLatitude, nationalLongitude);
    ShiftToMapServiceDatum(nationalLatitude, nationalLongitude, outLatitude, outLongitude);
}

}  // namespace ostrel
