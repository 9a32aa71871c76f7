#include "plot_geometry.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ostrel {
namespace {

bool IsFinite(const PlanePoint& point) {
    return std::isfinite(point.northing) && std::isfinite(point.easting);
}

// Cuts an offset toward zero and adds the centre. An offset of 2^30 pixels or
// more (or NaN) is refused: converting it to int, or adding a centre that is
// itself below 2^30, could overflow.
bool CutToPixel(double offset, int centre, int& pixel) {
    if (!(std::fabs(offset) < 1073741824.0)) return false;
    const long long sum = static_cast<long long>(static_cast<int>(offset)) + centre;
    if (sum < INT_MIN || sum > INT_MAX) return false;
    pixel = static_cast<int>(sum);
    return true;
}

}  // namespace

PlotFit FitToPanel(const PlanePoint* points, int count, int width, int height) {
    PlotFit fit;
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    fit.cx = w / 2;
    fit.cy = h / 2;
    // A panel smaller than its two margins would give a negative side, and
    // with it a mirrored track; it shows the track on its centre instead.
    fit.side = std::max(std::min(w, h) - 2 * kPlotMargin, 0);

    double maxX = 0.0, maxY = 0.0;
    for (int i = 0; i < count; ++i) {
        if (!IsFinite(points[i])) continue;
        const double X = points[i].northing;
        const double Y = points[i].easting;
        if (fit.placeable++ == 0) {
            fit.minX = maxX = X;
            fit.minY = maxY = Y;
            continue;
        }
        if (fit.minX > X) fit.minX = X;
        if (X > maxX) maxX = X;
        if (fit.minY > Y) fit.minY = Y;
        if (Y > maxY) maxY = Y;
    }
    fit.rangeX = maxX - fit.minX;
    fit.rangeY = maxY - fit.minY;
    const double range = fit.rangeX > fit.rangeY ? fit.rangeX : fit.rangeY;
    fit.scale = static_cast<double>(fit.side) / range;
    // A zero range (or one so small that side / range overflows) leaves no
    // scale; every point would land on NaN.
    if (fit.placeable >= 2 && !std::isfinite(fit.scale)) {
        fit.collapsed = true;
        fit.scale = 0.0;
    }
    return fit;
}

bool PlaceOnPanel(const PlotFit& fit, const PlanePoint& point, PanelPixel& pixel) {
    if (fit.collapsed || !IsFinite(point)) return false;
    const double offX = (point.northing - fit.minX) * fit.scale - (fit.rangeX * fit.scale) / 2;
    const double offY = (point.easting - fit.minY) * fit.scale - (fit.rangeY * fit.scale) / 2;
    PanelPixel placed;
    if (!CutToPixel(offX, fit.cx, placed.x) || !CutToPixel(offY, fit.cy, placed.y)) return false;
    pixel = placed;
    return true;
}

}  // namespace ostrel
