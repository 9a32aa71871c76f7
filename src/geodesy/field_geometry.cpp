#include "field_geometry.hpp"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Gnomonic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace {

using GeographicLib::Geodesic;
using GeographicLib::PolygonArea;

// Signed area of the closed outline: positive when it runs counter-clockwise.
double SignedArea(const std::vector<GeoPosition>& outline, double* perimeter) {
    PolygonArea polygon(Geodesic::WGS84(), false);
    for (const GeoPosition& p : outline) polygon.AddPoint(p.latitude, p.longitude);
    double length = 0.0, area = 0.0;
    polygon.Compute(false, true, length, area);
    if (perimeter != nullptr) *perimeter = length;
    return area;
}

struct PlaneVertex {
    double x = 0.0;
    double y = 0.0;
};

// Points closer than this to a line count as on it. Positions come in steps
// of 1e-7 degrees (about a centimetre); the projection into the plane adds
// errors of some nanometres, which must not turn a vertex lying on an edge,
// or an edge folding straight back, into a near miss.
constexpr double kOnLineMetres = 1e-6;

// Twice the signed area of a, b, c: positive when a -> b -> c turns left.
double Turn(const PlaneVertex& a, const PlaneVertex& b, const PlaneVertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Which side of the line a-b the point c lies on: 1 left, -1 right, 0 on it.
int Side(const PlaneVertex& a, const PlaneVertex& b, const PlaneVertex& c) {
    const double turn = Turn(a, b, c);
    if (std::fabs(turn) <= kOnLineMetres * std::hypot(b.x - a.x, b.y - a.y)) return 0;
    return turn > 0.0 ? 1 : -1;
}

// For c on the line a-b: whether it lies on the segment.
bool WithinBox(const PlaneVertex& a, const PlaneVertex& b, const PlaneVertex& c) {
    return std::min(a.x, b.x) - kOnLineMetres <= c.x && c.x <= std::max(a.x, b.x) + kOnLineMetres &&
           std::min(a.y, b.y) - kOnLineMetres <= c.y && c.y <= std::max(a.y, b.y) + kOnLineMetres;
}

// Whether segments p1-p2 and q1-q2 have any point in common.
bool SegmentsMeet(const PlaneVertex& p1, const PlaneVertex& p2, const PlaneVertex& q1, const PlaneVertex& q2) {
    const int d1 = Side(q1, q2, p1);
    const int d2 = Side(q1, q2, p2);
    const int d3 = Side(p1, p2, q1);
    const int d4 = Side(p1, p2, q2);
    if (d1 * d2 < 0 && d3 * d4 < 0) return true;
    return (d1 == 0 && WithinBox(q1, q2, p1)) || (d2 == 0 && WithinBox(q1, q2, p2)) ||
           (d3 == 0 && WithinBox(p1, p2, q1)) || (d4 == 0 && WithinBox(p1, p2, q2));
}

// Edges a-b and b-c share b; they meet elsewhere only when c turns straight
// back along a-b.
bool FoldsBack(const PlaneVertex& a, const PlaneVertex& b, const PlaneVertex& c) {
    return Side(a, b, c) == 0 && (a.x - b.x) * (c.x - b.x) + (a.y - b.y) * (c.y - b.y) > 0.0;
}

struct Edge {
    double xmin, xmax, ymin, ymax;
    size_t from;  // the edge runs from vertex `from` to the next one, cyclically
};

}  // namespace

bool IsAreaKind(MeasurementKind kind) {
    return kind == MeasurementKind::Area || kind == MeasurementKind::LengthWidth;
}

std::vector<GeoPosition> FieldOutline(TrackView track, bool counterClockwise) {
    std::vector<GeoPosition> outline;
    outline.reserve(track.size());
    const auto same = [](const GeoPosition& p, const TrackPoint& q) {
        return p.latitude == q.latitude && p.longitude == q.longitude;
    };
    for (const TrackPoint& point : track) {
        if (!outline.empty() && same(outline.back(), point)) continue;
        outline.push_back(GeoPosition{point.latitude, point.longitude});
    }
    if (outline.size() > 1 && outline.back().latitude == outline.front().latitude &&
        outline.back().longitude == outline.front().longitude) {
        outline.pop_back();
    }
    if (outline.size() < 3) return {};
    if (!counterClockwise) std::reverse(outline.begin() + 1, outline.end());
    return outline;
}

std::vector<GeoPosition> FieldOutline(TrackView track) {
    std::vector<GeoPosition> outline = FieldOutline(track, true);
    if (!outline.empty() && SignedArea(outline, nullptr) < 0.0) std::reverse(outline.begin() + 1, outline.end());
    return outline;
}

double GeodesicTrackLength(TrackView track) {
    PolygonArea line(Geodesic::WGS84(), true);
    for (const TrackPoint& point : track) line.AddPoint(point.latitude, point.longitude);
    double length = 0.0, unused = 0.0;
    line.Compute(false, true, length, unused);
    return track.size() < 2 ? 0.0 : length;
}

double GeodesicStraightDistance(TrackView track) {
    if (track.size() < 2) return 0.0;
    const TrackPoint& first = track[0];
    const TrackPoint& last = track[track.size() - 1];
    double distance = 0.0;
    Geodesic::WGS84().Inverse(first.latitude, first.longitude, last.latitude, last.longitude, distance);
    return distance;
}

TrackFigures GeodesicTrackFigures(TrackView track) {
    TrackFigures figures;
    if (track.size() < 2) return figures;
    PolygonArea polygon(Geodesic::WGS84(), false);
    for (const TrackPoint& point : track) polygon.AddPoint(point.latitude, point.longitude);
    double perimeter = 0.0, signedArea = 0.0;
    polygon.Compute(false, true, perimeter, signedArea);
    figures.straightDistance = GeodesicStraightDistance(track);
    figures.trackLength = perimeter - figures.straightDistance;
    // As FieldOutline counts them: places that differ from the one before,
    // the last not counted when it is the first again.
    std::size_t distinct = 1;
    for (std::size_t i = 1; i < track.size() && distinct < 4; ++i) {
        distinct += track[i].latitude != track[i - 1].latitude || track[i].longitude != track[i - 1].longitude;
    }
    const TrackPoint& first = track[0];
    const TrackPoint& last = track[track.size() - 1];
    if (distinct == 3 && last.latitude == first.latitude && last.longitude == first.longitude) distinct = 2;
    if (distinct >= 3) {
        figures.area = std::fabs(signedArea);
        figures.perimeter = perimeter;
        figures.counterClockwise = signedArea >= 0.0;
    }
    return figures;
}

OutlineMeasures GeodesicOutlineMeasures(const std::vector<GeoPosition>& outline) {
    if (outline.empty()) return {};
    OutlineMeasures measures;
    measures.area = std::fabs(SignedArea(outline, &measures.perimeter));
    return measures;
}

std::optional<bool> IsOutlineSelfIntersecting(const std::vector<GeoPosition>& outline) {
    const size_t n = outline.size();
    if (n < 3) return std::nullopt;
    const GeographicLib::Gnomonic plane(Geodesic::WGS84());
    const GeoPosition& centre = outline.front();
    std::vector<PlaneVertex> v(n);
    for (size_t i = 0; i < n; ++i) {
        plane.Forward(centre.latitude, centre.longitude, outline[i].latitude, outline[i].longitude, v[i].x, v[i].y);
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return std::nullopt;
    }

    // Sweep along x: only edges whose x ranges overlap can meet, which keeps a
    // field's outline near n log n instead of testing all n^2 pairs.
    std::vector<Edge> edges(n);
    for (size_t i = 0; i < n; ++i) {
        const PlaneVertex& a = v[i];
        const PlaneVertex& b = v[(i + 1) % n];
        edges[i] = Edge{std::min(a.x, b.x) - kOnLineMetres, std::max(a.x, b.x) + kOnLineMetres,
                        std::min(a.y, b.y) - kOnLineMetres, std::max(a.y, b.y) + kOnLineMetres, i};
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.xmin < b.xmin; });
    for (size_t i = 0; i < n; ++i) {
        const Edge& e = edges[i];
        for (size_t j = i + 1; j < n && edges[j].xmin <= e.xmax; ++j) {
            const Edge& f = edges[j];
            if (f.ymax < e.ymin || f.ymin > e.ymax) continue;
            // Order the pair so that `first` is the edge before `second` when they are neighbours.
            size_t first = e.from, second = f.from;
            if ((first + 1) % n != second && (second + 1) % n == first) std::swap(first, second);
            const PlaneVertex& a = v[first];
            const PlaneVertex& b = v[(first + 1) % n];
            if ((first + 1) % n == second) {
                if (FoldsBack(a, b, v[(second + 1) % n])) return true;
                continue;
            }
            if (SegmentsMeet(a, b, v[second], v[(second + 1) % n])) return true;
        }
    }
    return false;
}

}  // namespace ostrel
