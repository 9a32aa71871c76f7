#include "fitted_field.hpp"

#include <algorithm>
#include <cmath>

#include "area_uncertainty.hpp"
#include "corner_polygon.hpp"
#include "field_statistics.hpp"
#include "side_selection.hpp"

namespace ostrel {
namespace {

// The walk is narrower than this (metres, or so many times a fix's noise)
// when it went out along a line and back.
constexpr double kNarrowestField = 1.5;
constexpr double kNarrowestInNoise = 2.5;
// Every fix within this (metres, or so many times the white noise) of their
// median: the walk stayed in one place.
constexpr double kOnePlaceRadius = 5.0;
constexpr double kOnePlaceInNoise = 6.0;

double Distance(const PlaneXY& a, const PlaneXY& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Consecutive runs of the cleaned walk averaged, so that no more than
// kMostFittedPoints are left.
void Thin(std::vector<PlaneXY>& points, std::vector<double>& seconds) {
    const std::size_t n = points.size();
    if (n <= kMostFittedPoints) return;
    const std::size_t run = (n + kMostFittedPoints - 1) / kMostFittedPoints;
    std::vector<PlaneXY> means;
    std::vector<double> times;
    for (std::size_t i = 0; i < n; i += run) {
        const std::size_t end = std::min(n, i + run);
        PlaneXY sum;
        double time = 0.0;
        for (std::size_t k = i; k < end; ++k) sum.x += points[k].x, sum.y += points[k].y, time += seconds[k];
        const double count = static_cast<double>(end - i);
        means.push_back({sum.x / count, sum.y / count});
        times.push_back(time / count);
    }
    points.swap(means);
    seconds.swap(times);
}

// The root-mean-square distance of the points from the line they lie nearest.
double Width(const std::vector<PlaneXY>& points) {
    const RingMoments moments(points);
    const Moments all = moments.Of(0, points.size() - 1);
    return std::sqrt(moments.SquaredDistances(all, moments.FitLine(all)) / all.count);
}

// How many times the polygon turns round, signed: 1 or -1 for a field.
double Turns(const std::vector<PlaneXY>& corners) {
    const std::size_t K = corners.size();
    double angle = 0.0;
    for (std::size_t k = 0; k < K; ++k) {
        const PlaneXY& a = corners[(k + K - 1) % K];
        const PlaneXY& b = corners[k];
        const PlaneXY& c = corners[(k + 1) % K];
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        angle += std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    }
    return angle / (2.0 * M_PI);
}

// Along the cleaned walk, geodesics, as the walked length is measured.
double CleanedLength(const CleanedWalk& cleaned) {
    std::vector<TrackPoint> positions(cleaned.points.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        cleaned.plane->Reverse(cleaned.points[i], &positions[i].latitude, &positions[i].longitude);
    }
    return GeodesicTrackLength(TrackView(positions.data(), positions.size()));
}

void MeasureCorners(const FieldPlane& plane, const std::vector<PlaneXY>& corners, FittedField& field) {
    for (const PlaneXY& c : corners) {
        GeoPosition p;
        plane.Reverse(c, &p.latitude, &p.longitude);
        field.corners.push_back(p);
    }
    CornerPolygon polygon = MeasureCornerPolygon(field.corners);
    field.sideLengths = std::move(polygon.sideLengths);
    field.area = polygon.area;
    field.perimeter = polygon.perimeter;
}

}  // namespace

const char* FieldStatusCode(FieldStatus status) {
    for (const FieldStatusNames& names : kFieldStatuses) {
        if (names.status == status) return names.code;
    }
    return "";
}

const char* FieldStatusWords(FieldStatus status) {
    for (const FieldStatusNames& names : kFieldStatuses) {
        if (names.status == status) return names.words;
    }
    return "";
}

FittedField FitField(const Walk& walk) {
    FittedField field;
    CleanedWalk cleaned = CleanWalk(walk);
    field.cleaning = cleaned.counts;
    for (std::size_t i = 0; i < cleaned.fates.size(); ++i) {
        if (cleaned.fates[i] == FixFate::Spike || cleaned.fates[i] == FixFate::Poor) field.removedFixes.push_back(i);
        if (cleaned.fates[i] == FixFate::LeftOut) field.leftOutFixes.push_back(i);
    }
    if (!cleaned.plane) return field;

    // Where the walk stood: its fixes, spikes and poor fixes left out.
    std::vector<PlaneXY> fixes;
    for (std::size_t i = 0; i < cleaned.fates.size(); ++i) {
        const FixFate fate = cleaned.fates[i];
        if (fate == FixFate::Kept || fate == FixFate::Standing) {
            fixes.push_back(cleaned.plane->Forward(walk.points[i].latitude, walk.points[i].longitude));
        }
    }
    std::vector<double> xs, ys;
    for (const PlaneXY& p : fixes) xs.push_back(p.x), ys.push_back(p.y);
    const PlaneXY middle{Median(std::move(xs)), Median(std::move(ys))};
    double reach = 0.0;
    for (const PlaneXY& p : fixes) reach = std::max(reach, Distance(p, middle));
    if (reach <= std::max(kOnePlaceRadius, kOnePlaceInNoise * cleaned.whiteNoise)) {
        field.status = FieldStatus::OnePlace;
        return field;
    }
    if (!walk.outline) {
        field.cleanedLength = CleanedLength(cleaned);
        field.status = FieldStatus::OpenTrack;
        return field;
    }
    if (cleaned.points.size() < 3) {
        field.status = FieldStatus::TooFewFixes;
        return field;
    }
    const double narrowest = std::max(kNarrowestField, kNarrowestInNoise * cleaned.whiteNoise);
    if (Width(cleaned.points) < narrowest) {
        field.status = FieldStatus::ThereAndBack;
        return field;
    }

    std::vector<PlaneXY> points = cleaned.points;
    std::vector<double> seconds = cleaned.seconds;
    Thin(points, seconds);
    const double whiteNoise = MeasureWhiteNoise(points, seconds);
    const RingSides ring(points, std::max(1.0, 2.0 * whiteNoise));
    const SideSelection selection = SelectSides(ring, seconds, whiteNoise);
    const SideModel& model = selection.model;
    const std::size_t K = model.vertices.size();
    field.noise = selection.noise.likeliest;
    if (K < 3 || model.corners.size() != K) {
        field.status = FieldStatus::FewerThanThreeSides;
        return field;
    }
    if (K > kMostSides) {
        field.status = FieldStatus::TooManySides;
        return field;
    }
    if (!model.valid) {
        field.status = FieldStatus::NoCorners;
        return field;
    }
    double twice = 0.0, perimeter = 0.0;
    for (std::size_t k = 0; k < K; ++k) {
        const PlaneXY& a = model.corners[k];
        const PlaneXY& b = model.corners[(k + 1) % K];
        twice += a.x * b.y - b.x * a.y;
        perimeter += Distance(a, b);
    }
    if (std::fabs(Turns(model.corners)) > 1.5) {
        field.status = FieldStatus::MoreThanOneLap;
        return field;
    }
    if (CornersCross(model.corners)) {
        field.status = FieldStatus::CrossesItself;
        return field;
    }
    if (std::fabs(twice) / perimeter < std::max(kNarrowestField, kNarrowestInNoise * field.noise.FixDeviation())) {
        field.status = FieldStatus::ThereAndBack;
        return field;
    }

    const AreaUncertainty uncertainty = MeasureAreaUncertainty(ring, model, seconds, selection.noise);
    MeasureCorners(*cleaned.plane, InBoundaryOrder(model.corners), field);
    field.area95 = uncertainty.halfWidth95;
    field.tolerance = 3.0 * field.noise.FixDeviation();
    if (!std::isfinite(field.area) || !std::isfinite(field.area95) || !std::isfinite(field.perimeter)) {
        field.corners.clear();
        field.sideLengths.clear();
        field.area = field.area95 = field.perimeter = field.tolerance = 0.0;
        field.status = FieldStatus::NoCorners;
        return field;
    }
    field.status = FieldStatus::Fitted;
    return field;
}

}  // namespace ostrel
