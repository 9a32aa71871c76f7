#include "plane_projection.hpp"

#include <cmath>

namespace ostrel {
namespace {

// Degrees to radians from pi to 13 decimals, 3.1415926535898 / 180: the
// plot's pixels are drawn with this factor, not with the exact one.
constexpr double kRho = 0.017453292519943334;
constexpr double kZoneWidth = 3.0;   // degrees
constexpr double kZoneOrigin = 1.5;  // degrees: zone n covers (3n - 1.5, 3n + 1.5]
constexpr double kA = 6378137.0;     // WGS-84 semi-major axis, metres
constexpr double kF = 0.0033528106647474805;  // WGS-84 flattening, 1 / 298.257223563
constexpr double kFalseEasting = 500000.0;
constexpr double kEastingReduction = 38000000.0;

// Everything that depends on the ellipsoid alone, derived once with exactly
// the operations the per-point form would repeat, so the values are the same
// to the last bit.
struct MeridianArcTerms {
    double e2;   // first eccentricity squared
    double ep2;  // second eccentricity squared, e2 / (1 - e2)
    double a0;   // coefficient of B in the meridian arc
    double k2, k4, k6;  // the sin 2B, 4B, 6B terms as powers of sin B times cos B
};

constexpr MeridianArcTerms DeriveMeridianArcTerms() {
    const double e2 = 2.0 * kF - kF * kF;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    const double e8 = e6 * e2;
    const double e10 = e8 * e2;
    const double A0 = 1.0 + 0.75 * e2 + 0.703125 * e4 + 0.68359375 * e6 + 0.67291259765625 * e8 +
                      0.6661834716796875 * e10;
    const double A2 = 0.75 * e2 + 0.9375 * e4 + 1.025390625 * e6 + 1.07666015625 * e8 +
                      1.1103057861328125 * e10;
    const double A4 = 0.234375 * e4 + 0.41015625 * e6 + 0.538330078125 * e8 + 0.63446044921875 * e10;
    const double A6 = 0.068359375 * e6 + 0.15380859375 * e8 + 0.23792266845703125 * e10;
    const double a0 = A0 * kA * (1.0 - e2);
    const double a2 = -0.5 * A2 * kA * (1.0 - e2);
    const double a4 = 0.25 * A4 * kA * (1.0 - e2);
    const double a6 = -(1.0 / 6.0) * A6 * kA * (1.0 - e2);
    return MeridianArcTerms{e2,
                            e2 / (1.0 - e2),
                            a0,
                            2.0 * a2 + 4.0 * a4 + 6.0 * a6,
                            -(8.0 * a4 + 32.0 * a6),
                            32.0 * a6};
}

constexpr MeridianArcTerms kArc = DeriveMeridianArcTerms();

// The northing x and the easting series y (metres east of the central
// meridian, no false easting) of a point in zone n, in the device's order.
struct ZoneSeries {
    double x;
    double y;
};

ZoneSeries ProjectInZone(double L, double B, int n) {
    const double L0 = static_cast<double>(n * 3);
    const double e2 = kArc.e2;

    // Radians: L0r, Lr, Br; s, c, t the sine, cosine and tangent of B.
    const double L0r = L0 * kRho;
    const double Lr = L * kRho;
    const double Br = B * kRho;
    const double s = std::sin(Br);
    const double c = std::cos(Br);
    const double t = std::tan(Br);
    const double l = (Lr - L0r) * c;  // reduced longitude difference
    const double N = kA / std::sqrt(1.0 - s * s * e2);
    const double eta2 = kArc.ep2 * (c * c);

    // Meridian arc X = a0 B + a2 sin 2B + a4 sin 4B + a6 sin 6B.
    const double X = kArc.a0 * Br + (kArc.k2 * s + kArc.k4 * (s * s * s) + kArc.k6 * (s * s * s * s * s)) * c;

    const double t2 = t * t;
    const double t4 = t * t * t * t;
    const double eta4 = eta2 * eta2;
    const double l2 = l * l;
    const double l3 = l2 * l;
    const double l4 = l3 * l;
    const double l5 = l4 * l;
    const double l6 = l5 * l;
    const double x = X + 0.5 * N * t * l2 + (5.0 - t2 + 9.0 * eta2 + 4.0 * eta4) * (1.0 / 24.0) * N * t * l4 +
                     (61.0 - 58.0 * t2 + t4) * (1.0 / 720.0) * N * t * l6;
    const double y = N * l + (1.0 - t2 + eta2) * (1.0 / 6.0) * N * l3 +
                     (5.0 - 18.0 * t2 + t4 + 14.0 * eta2 - 58.0 * eta2 * t2) * (1.0 / 120.0) * N * l5;
    return ZoneSeries{x, y};
}

}  // namespace

int ThreeDegreeZone(double longitude) {
    // The integer part of (L - 1.5) / 3, cut toward zero, plus 1.
    return static_cast<int>((longitude - kZoneOrigin) / kZoneWidth) + 1;
}

PlanePoint ProjectToPlane(const TrackPoint& point) {
    const int n = ThreeDegreeZone(point.longitude);
    const ZoneSeries series = ProjectInZone(point.longitude, point.latitude, n);
    const double x = series.x;
    const double y = series.y;

    PlanePoint p;
    p.northing = x;
    p.easting = static_cast<double>(n * 1000000) + y + kFalseEasting - kEastingReduction;
    return p;
}

// ---- Standard Gauss-Krueger coordinates (3-degree zones) -------------------

GaussKruegerCoordinates ProjectToGaussKrueger(const TrackPoint& point, int zone) {
    const ZoneSeries series = ProjectInZone(point.longitude, point.latitude, zone);
    GaussKruegerCoordinates g;
    g.zone = zone;
    g.centralMeridian = static_cast<double>(zone * 3);
    g.northing = series.x;
    // The same sum as the plot's easting before its reduction, so the digits agree.
    g.easting = static_cast<double>(zone * 1000000) + series.y + kFalseEasting;
    return g;
}

GaussKruegerCoordinates ProjectToGaussKrueger(const TrackPoint& point) {
    return ProjectToGaussKrueger(point, ThreeDegreeZone(point.longitude));
}

// ---- end of standard Gauss-Krueger coordinates ------------------------------

}  // namespace ostrel
