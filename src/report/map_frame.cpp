#include "map_frame.hpp"

#include <algorithm>
#include <cmath>

#include "map_datum.hpp"

namespace ostrel {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSphereRadius = 6378137.0;  // metres, the Web Mercator sphere
constexpr double kHalfWorld = kPi * kSphereRadius;
constexpr double kMetresPerPoint = 0.0254 / 72.0;
constexpr double kLargestScaleDenominator = 200.0;

// The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least `value`.
double RoundScaleAtLeast(double value) {
    double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (;; decade *= 10.0) {
        for (const double m : {1.0, 2.0, 2.5, 5.0}) {
            if (m * decade >= value) return m * decade;
        }
    }
}

// The largest of 1, 2 and 5 times a power of ten that is at most `value`.
double RoundAtMost(double value) {
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (const double m : {5.0, 2.0, 1.0}) {
        if (m * decade <= value) return m * decade;
    }
    return decade;
}

}  // namespace

MercatorPoint ToMapMercator(double latitude, double longitude, ReportTileDatum datum) {
    if (datum == ReportTileDatum::Gcj02) ShiftToNationalDatum(latitude, longitude, latitude, longitude);
    // Web Mercator stops at about 85.05 degrees; the poles have no image.
    const double phi = std::clamp(latitude, -85.0511287798, 85.0511287798) * kPi / 180.0;
    return MercatorPoint{kSphereRadius * longitude * kPi / 180.0,
                         kSphereRadius * std::log(std::tan(kPi / 4.0 + phi / 2.0))};
}

double LatitudeOfMercatorY(double y) {
    return (2.0 * std::atan(std::exp(y / kSphereRadius)) - kPi / 2.0) * 180.0 / kPi;
}

MapFrame FitMapFrame(const std::vector<MercatorPoint>& points, const PageBox& box, double marginFraction) {
    double west = points[0].x, east = west, south = points[0].y, north = south;
    for (const MercatorPoint& p : points) {
        west = std::min(west, p.x);
        east = std::max(east, p.x);
        south = std::min(south, p.y);
        north = std::max(north, p.y);
    }
    MapFrame frame;
    frame.box = box;
    frame.centre = MercatorPoint{(west + east) / 2.0, (south + north) / 2.0};
    // Web Mercator metres per metre on the ground at the middle latitude.
    const double stretch = 1.0 / std::cos(LatitudeOfMercatorY(frame.centre.y) * kPi / 180.0);
    const double usableWidth = box.width * (1.0 - 2.0 * marginFraction);
    const double usableHeight = box.height * (1.0 - 2.0 * marginFraction);
    const double needed = std::max((east - west) / usableWidth, (north - south) / usableHeight);  // mercator per point
    const double denominator = needed / stretch / kMetresPerPoint;
    frame.scaleDenominator = RoundScaleAtLeast(std::max(denominator, kLargestScaleDenominator));
    frame.groundPerPoint = frame.scaleDenominator * kMetresPerPoint;
    frame.mercatorPerPoint = frame.groundPerPoint * stretch;
    return frame;
}

ScaleBar ChooseScaleBar(double groundPerPoint, double maxPoints) {
    ScaleBar bar;
    bar.metres = RoundAtMost(groundPerPoint * maxPoints);
    bar.points = bar.metres / groundPerPoint;
    return bar;
}

double GraticuleStep(double spanDegrees, int minLines) {
    // A hair of slack, so that 0.3 degrees holds three lines 0.1 apart
    // although 0.3 / 0.1 is a hair under 3 in binary.
    constexpr double kSlack = 1e-9;
    double step = 1e-6;
    for (double decade = 1e-6; decade <= 10.0; decade *= 10.0) {
        for (const double m : {1.0, 2.0, 5.0}) {
            if (spanDegrees / (m * decade) < minLines - kSlack) return step;
            step = m * decade;
        }
    }
    return step;
}

int GraticuleDecimals(double step) {
    return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
}

int ChooseTileZoom(const MapFrame& frame, double pixelsPerPoint, int minZoom, int maxZoom) {
    // A tile pixel at zoom z spans 2 pi R / (256 * 2^z) mercator metres.
    const double wanted = frame.mercatorPerPoint / pixelsPerPoint;
    const double zoom = std::round(std::log2(2.0 * kHalfWorld / (256.0 * wanted)));
    const int lowest = std::clamp(minZoom, 0, 30);
    const int highest = std::clamp(maxZoom, lowest, 30);
    return static_cast<int>(std::clamp(zoom, static_cast<double>(lowest), static_cast<double>(highest)));
}

MercatorBounds TileBounds(int z, int x, int y) {
    const double size = 2.0 * kHalfWorld / std::ldexp(1.0, z);
    MercatorBounds b;
    b.west = -kHalfWorld + x * size;
    b.east = b.west + size;
    b.north = kHalfWorld - y * size;
    b.south = b.north - size;
    return b;
}

TileRange TilesCovering(const MapFrame& frame, int zoom) {
    const double tiles = std::ldexp(1.0, zoom);
    const double size = 2.0 * kHalfWorld / tiles;
    const double west = frame.MercatorX(frame.box.left);
    const double east = frame.MercatorX(frame.box.left + frame.box.width);
    const double north = frame.MercatorY(frame.box.top);
    const double south = frame.MercatorY(frame.box.top + frame.box.height);
    const auto column = [&](double x) { return std::clamp(std::floor((x + kHalfWorld) / size), 0.0, tiles - 1.0); };
    const auto row = [&](double y) { return std::clamp(std::floor((kHalfWorld - y) / size), 0.0, tiles - 1.0); };
    TileRange range;
    range.zoom = zoom;
    range.firstX = static_cast<int>(column(west));
    range.lastX = static_cast<int>(column(east));
    range.firstY = static_cast<int>(row(north));
    range.lastY = static_cast<int>(row(south));
    return range;
}

}  // namespace ostrel
