#include "field_geometry.hpp"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Gnomonic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <GeographicLib/Math.hpp>

#include <algorithm>
#include <cmath>
#include <future>
#include <system_error>
#include <type_traits>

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

// Starts `work` on a second thread; when none can be had, it runs on this
// thread when its result is asked for.
template <class Work>
std::future<std::invoke_result_t<Work>> OnSecondThread(Work work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(work));
    }
}

struct PolygonSums {
    double perimeter = 0.0;   // metres, closing edge included
    double signedArea = 0.0;  // square metres, positive counter-clockwise, in (-E/2, E/2]
};

// The polygon through `lead`, when given, and then points [from, to) of the
// track, closed back to its first point; E is the ellipsoid's area.
PolygonSums ClosedPolygon(const TrackPoint* lead, TrackView track, std::size_t from, std::size_t to) {
    PolygonArea polygon(Geodesic::WGS84(), false);
    if (lead != nullptr) polygon.AddPoint(lead->latitude, lead->longitude);
    for (std::size_t i = from; i < to; ++i) polygon.AddPoint(track[i].latitude, track[i].longitude);
    PolygonSums sums;
    polygon.Compute(false, true, sums.perimeter, sums.signedArea);
    return sums;
}

// Whether the chord p0-pm, walked there in one half and back in the other,
// cancels: its two ways must be one geodesic. Between exact antipodes
// GeographicLib runs the geodesic over one pole going and over the other
// coming back, half the ellipsoid's area apart; so no chord spanning 180
// degrees of longitude is taken.
bool ChordCancels(const TrackPoint& p0, const TrackPoint& pm) {
    return std::fabs(GeographicLib::Math::AngDiff(p0.longitude, pm.longitude)) < 180.0;
}

// The polygon of the whole track, split along the chord from its first point
// p0 to a middle point pm: A = p0..pm and B = p0, pm..p(n-1), A on a second
// thread. The chord is walked once each way, so the signed areas add up to
// the whole's (modulo the ellipsoid's area E, as each half comes reduced into
// (-E/2, E/2]: the sum is reduced again) and the perimeters to the whole's
// plus twice the chord. Each half counts its own crossings of the prime
// meridian; the chord's cancel, so their parities add up to the whole's, and
// the half-ellipsoid PolygonArea adds for an odd count (a ring round a pole)
// comes out the same, modulo E. One pass when no middle point gives such a
// chord.
PolygonSums ClosedPolygonInHalves(TrackView track) {
    const std::size_t n = track.size();
    const TrackPoint& p0 = track[0];
    std::size_t m = n / 2;
    while (m + 1 < n && !ChordCancels(p0, track[m])) ++m;
    if (m + 1 >= n) return ClosedPolygon(nullptr, track, 0, n);
    std::future<PolygonSums> firstHalf = OnSecondThread([track, m] { return ClosedPolygon(nullptr, track, 0, m + 1); });
    const PolygonSums b = ClosedPolygon(&p0, track, m, n);
    double chord = 0.0;
    Geodesic::WGS84().Inverse(p0.latitude, p0.longitude, track[m].latitude, track[m].longitude, chord);
    const PolygonSums a = firstHalf.get();
    const double ellipsoid = Geodesic::WGS84().EllipsoidArea();
    PolygonSums whole;
    whole.perimeter = a.perimeter + b.perimeter - 2.0 * chord;
    whole.signedArea = a.signedArea + b.signedArea;
    if (whole.signedArea > ellipsoid / 2.0) {
        whole.signedArea -= ellipsoid;
    } else if (whole.signedArea <= -ellipsoid / 2.0) {
        whole.signedArea += ellipsoid;
    }
    return whole;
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
    const PolygonSums polygon = track.size() >= kTwoThreadTrackPoints ? ClosedPolygonInHalves(track)
                                                                       : ClosedPolygon(nullptr, track, 0, track.size());
    const double perimeter = polygon.perimeter;
    const double signedArea = polygon.signedArea;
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
    // Whether every point of [from, to) has an image in the plane.
    const auto project = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            plane.Forward(centre.latitude, centre.longitude, outline[i].latitude, outline[i].longitude, v[i].x, v[i].y);
            if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return false;
        }
        return true;
    };
    // A geodesic a point, the most of the work: a long outline's first half
    // goes to a second thread.
    bool projected = false;
    if (n >= kTwoThreadTrackPoints) {
        std::future<bool> firstHalf = OnSecondThread([&project, n] { return project(0, n / 2); });
        const bool secondHalf = project(n / 2, n);
        projected = firstHalf.get() && secondHalf;
    } else {
        projected = project(0, n);
    }
    if (!projected) return std::nullopt;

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
