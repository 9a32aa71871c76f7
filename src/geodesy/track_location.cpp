#include "track_location.hpp"

#include <GeographicLib/LocalCartesian.hpp>

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace {

using GeographicLib::LocalCartesian;

struct PlanePoint2 {
    double x = 0.0;
    double y = 0.0;
};

// The plane tangent to the ellipsoid at the centre of the box (east and
// north of a local Cartesian frame), where the centroid is worked out.
class LocalPlane {
public:
    explicit LocalPlane(const GeoExtent& box)
        : m_frame((box.minLatitude + box.maxLatitude) / 2.0, (box.minLongitude + box.maxLongitude) / 2.0) {}

    // False for a point on the far side of the Earth from the centre, which the plane cannot show.
    bool Forward(double latitude, double longitude, PlanePoint2& p) const {
        double up = 0.0;
        m_frame.Forward(latitude, longitude, 0.0, p.x, p.y, up);
        return std::isfinite(p.x) && std::isfinite(p.y) && up > -kEquatorialRadius;
    }
    // The point of the ellipsoid under a point of the plane.
    GeoPosition Reverse(const PlanePoint2& p) const {
        GeoPosition position;
        double height = 0.0;
        m_frame.Reverse(p.x, p.y, 0.0, position.latitude, position.longitude, height);
        return position;
    }

private:
    static constexpr double kEquatorialRadius = 6378137.0;  // WGS-84 a, metres
    LocalCartesian m_frame;
};

// Centroid of the closed polygon; none when its signed area is too small to
// divide by (an outline whose loops cancel out).
std::optional<PlanePoint2> AreaCentroid(const std::vector<PlanePoint2>& ring) {
    const size_t n = ring.size();
    const PlanePoint2& o = ring.front();  // about the first vertex, so that the products stay small
    double twiceArea = 0.0, cx = 0.0, cy = 0.0, span = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const PlanePoint2 a{ring[i].x - o.x, ring[i].y - o.y};
        const PlanePoint2 b{ring[(i + 1) % n].x - o.x, ring[(i + 1) % n].y - o.y};
        const double cross = a.x * b.y - b.x * a.y;
        twiceArea += cross;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
        span = std::max({span, std::fabs(a.x), std::fabs(a.y)});
    }
    if (std::fabs(twiceArea) <= 1e-9 * span * span) return std::nullopt;
    return PlanePoint2{o.x + cx / (3.0 * twiceArea), o.y + cy / (3.0 * twiceArea)};
}

// Centroid of the open line, each segment weighted by its length; none for a
// line of no length.
std::optional<PlanePoint2> LineCentroid(const std::vector<PlanePoint2>& line) {
    double length = 0.0, cx = 0.0, cy = 0.0;
    for (size_t i = 1; i < line.size(); ++i) {
        const PlanePoint2& a = line[i - 1];
        const PlanePoint2& b = line[i];
        const double l = std::hypot(b.x - a.x, b.y - a.y);
        length += l;
        cx += l * (a.x + b.x) / 2.0;
        cy += l * (a.y + b.y) / 2.0;
    }
    if (length <= 0.0) return std::nullopt;
    return PlanePoint2{cx / length, cy / length};
}

}  // namespace

std::optional<GeoExtent> TrackExtent(TrackView track) {
    if (track.empty()) return std::nullopt;
    GeoExtent box{track[0].latitude, track[0].longitude, track[0].latitude, track[0].longitude};
    for (const TrackPoint& p : track) {
        box.minLatitude = std::min(box.minLatitude, p.latitude);
        box.maxLatitude = std::max(box.maxLatitude, p.latitude);
        box.minLongitude = std::min(box.minLongitude, p.longitude);
        box.maxLongitude = std::max(box.maxLongitude, p.longitude);
    }
    return box;
}

std::optional<GeoPosition> MeasurementCentroid(TrackView track, const std::vector<GeoPosition>& outline) {
    const std::optional<GeoExtent> box = TrackExtent(track);
    if (!box) return std::nullopt;
    const LocalPlane plane(*box);
    if (outline.size() >= 3) {
        std::vector<PlanePoint2> ring(outline.size());
        for (size_t i = 0; i < outline.size(); ++i) {
            if (!plane.Forward(outline[i].latitude, outline[i].longitude, ring[i])) return std::nullopt;
        }
        if (const std::optional<PlanePoint2> centre = AreaCentroid(ring)) return plane.Reverse(*centre);
    }
    std::vector<PlanePoint2> line(track.size());
    for (size_t i = 0; i < track.size(); ++i) {
        if (!plane.Forward(track[i].latitude, track[i].longitude, line[i])) return std::nullopt;
    }
    if (const std::optional<PlanePoint2> centre = LineCentroid(line)) return plane.Reverse(*centre);
    return GeoPosition{track[0].latitude, track[0].longitude};
}

}  // namespace ostrel
