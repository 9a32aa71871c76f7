#include "corner_polygon.hpp"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ostrel {
namespace {

using GeographicLib::Geodesic;

bool SegmentsMeet(const PlaneXY& a, const PlaneXY& b, const PlaneXY& c, const PlaneXY& d) {
    const auto side = [](const PlaneXY& p, const PlaneXY& q, const PlaneXY& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    const auto within = [](const PlaneXY& p, const PlaneXY& q, const PlaneXY& r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && within(a, b, c)) || (d2 == 0 && within(a, b, d)) || (d3 == 0 && within(c, d, a)) ||
           (d4 == 0 && within(c, d, b));
}

std::vector<PlaneXY> InPlane(const std::vector<GeoPosition>& corners) {
    std::vector<PlaneXY> points;
    if (corners.empty()) return points;
    const FieldPlane plane(corners.front().latitude, corners.front().longitude);
    for (const GeoPosition& c : corners) points.push_back(plane.Forward(c.latitude, c.longitude));
    return points;
}

// The order InBoundaryOrder gives: indices into the corners.
std::vector<std::size_t> BoundaryOrder(const std::vector<PlaneXY>& corners) {
    std::vector<std::size_t> order(corners.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (corners.empty()) return order;
    double twice = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const PlaneXY& a = corners[i];
        const PlaneXY& b = corners[(i + 1) % corners.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    if (twice > 0.0) std::reverse(order.begin(), order.end());
    double north = corners[0].y, west = corners[0].x;
    for (const PlaneXY& c : corners) north = std::max(north, c.y), west = std::min(west, c.x);
    const auto first = std::min_element(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::hypot(corners[a].x - west, north - corners[a].y) <
               std::hypot(corners[b].x - west, north - corners[b].y);
    });
    std::rotate(order.begin(), first, order.end());
    return order;
}

template <typename Point>
std::vector<Point> Reordered(const std::vector<Point>& points, const std::vector<std::size_t>& order) {
    std::vector<Point> reordered;
    reordered.reserve(order.size());
    for (const std::size_t i : order) reordered.push_back(points[i]);
    return reordered;
}

}  // namespace

std::vector<PlaneXY> InBoundaryOrder(std::vector<PlaneXY> corners) {
    return Reordered(corners, BoundaryOrder(corners));
}

std::vector<GeoPosition> InBoundaryOrder(const std::vector<GeoPosition>& corners) {
    return Reordered(corners, BoundaryOrder(InPlane(corners)));
}

bool CornersCross(const std::vector<PlaneXY>& corners) {
    const std::size_t K = corners.size();
    for (std::size_t i = 0; i < K; ++i) {
        for (std::size_t j = i + 2; j < K; ++j) {
            if (i == 0 && j == K - 1) continue;  // they share corner 0
            if (SegmentsMeet(corners[i], corners[(i + 1) % K], corners[j], corners[(j + 1) % K])) return true;
        }
    }
    return false;
}

bool CornersCross(const std::vector<GeoPosition>& corners) { return CornersCross(InPlane(corners)); }

CornerPolygon MeasureCornerPolygon(const std::vector<GeoPosition>& corners) {
    CornerPolygon figures;
    GeographicLib::PolygonArea polygon(Geodesic::WGS84(), false);
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const GeoPosition& a = corners[k];
        const GeoPosition& b = corners[(k + 1) % corners.size()];
        polygon.AddPoint(a.latitude, a.longitude);
        double s12 = 0.0;
        Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
        figures.sideLengths.push_back(s12);
    }
    double perimeter = 0.0, area = 0.0;
    if (!corners.empty()) polygon.Compute(false, true, perimeter, area);
    figures.area = std::fabs(area);
    figures.perimeter = perimeter;
    return figures;
}

}  // namespace ostrel
