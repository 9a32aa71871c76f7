#include "walked_fields.hpp"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace ostrel::testing {
namespace {

constexpr double kLatitude = 30.5, kLongitude = 114.3;

// Uniform and normal draws of our own, the same on every standard library.
class Draws {
public:
    explicit Draws(std::uint64_t walkNumber) : m_engine(walkNumber) {}
    double Uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
    }
    double Normal(double deviation) {
        const double u = Uniform(0.0, 1.0), v = Uniform(0.0, 1.0);
        return deviation * std::sqrt(-2.0 * std::log(1.0 - u)) * std::cos(2.0 * M_PI * v);
    }

private:
    std::mt19937_64 m_engine;
};

PlaneXY Along(const PlaneXY& a, const PlaneXY& b, double f) { return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; }

// The walker's true places, one each second.
std::vector<PlaneXY> Path(std::vector<PlaneXY> corners, const WalkNoise& noise, const WalkPace& pace, Draws& draws) {
    if (draws.Uniform(0.0, 1.0) < 0.5) std::reverse(corners.begin(), corners.end());
    const std::size_t n = corners.size();
    std::rotate(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(draws.Uniform(0.0, n - 1e-9)),
                corners.end());
    const PlaneXY start = Along(corners[0], corners[1], draws.Uniform(0.0, 1.0));

    struct Leg {
        PlaneXY from, to;
        double pause;  // seconds standing at `from` instead, when positive
    };
    std::vector<Leg> legs{{start, corners[1], 0.0}};
    for (std::size_t i = 1; i <= n; ++i) {
        const PlaneXY& corner = corners[i % n];
        if (noise.pauses) legs.push_back({corner, corner, draws.Uniform(10.0, 30.0)});
        legs.push_back({corner, i == n ? start : corners[(i + 1) % n], 0.0});
    }
    const double speed = pace.speed * draws.Uniform(0.9, 1.1);
    const double step = 1.0 / pace.fixesPerSecond;
    std::vector<PlaneXY> places;
    double into = 0.0;  // seconds into the current leg of the next fix
    for (const Leg& leg : legs) {
        const double duration =
            leg.pause > 0.0 ? leg.pause : std::hypot(leg.to.x - leg.from.x, leg.to.y - leg.from.y) / speed;
        for (; into <= duration; into += step) {
            places.push_back(leg.pause > 0.0 || duration <= 0.0 ? leg.from : Along(leg.from, leg.to, into / duration));
        }
        into -= duration;
    }
    places.push_back(start);
    return places;
}

}  // namespace

const std::vector<FieldShape>& FieldShapes() {
    static const std::vector<FieldShape> shapes = {
        {"rectangle", {{0, 0}, {100, 0}, {100, 60}, {0, 60}}},
        {"L", {{0, 0}, {80, 0}, {80, 30}, {40, 30}, {40, 70}, {0, 70}}},
        {"trapezoid", {{0, 0}, {120, 0}, {90, 50}, {20, 50}}},
        {"pentagon", {{0, 0}, {70, -10}, {95, 35}, {50, 75}, {-10, 45}}},
        {"strip", {{0, 0}, {180, 0}, {180, 10}, {0, 10}}},
        {"triangle", {{0, 0}, {110, 0}, {40, 80}}},
        // The bend at (50, 0) turns by 20 degrees.
        {"hexagon", {{0, 0}, {50, 0}, {100, 18}, {100, 70}, {40, 80}, {0, 50}}},
    };
    return shapes;
}

const FieldShape& ShapeNamed(const std::string& name) {
    for (const FieldShape& shape : FieldShapes()) {
        if (name == shape.name) return shape;
    }
    throw std::invalid_argument("no field shape " + name);
}

WalkNoise WhiteNoise(double metres) {
    WalkNoise noise;
    noise.white = metres;
    return noise;
}

WalkNoise DriftingNoise(double metres) {
    WalkNoise noise;
    noise.white = 0.1;
    noise.drift = metres;
    return noise;
}

Walk WalkedField::AsWalk() const {
    Walk walk;
    walk.points = TrackView(points.data(), points.size());
    walk.seconds = seconds;
    walk.outline = true;
    return walk;
}

FieldShape Scaled(const FieldShape& shape, double factor) {
    FieldShape scaled = shape;
    for (PlaneXY& c : scaled.corners) {
        c = {shape.corners[0].x + (c.x - shape.corners[0].x) * factor, shape.corners[0].y + (c.y - shape.corners[0].y) * factor};
    }
    return scaled;
}

WalkedField WalkRound(const FieldShape& shape, const WalkNoise& noise, std::uint64_t walkNumber, const WalkPace& pace) {
    Draws draws(walkNumber);
    const std::vector<PlaneXY> path = Path(shape.corners, noise, pace, draws);
    const double step = 1.0 / pace.fixesPerSecond;
    const FieldPlane plane(kLatitude, kLongitude);

    WalkedField walk;
    const double rho = noise.drift > 0.0 ? std::exp(-step / noise.correlationTime) : 0.0;
    PlaneXY drift{draws.Normal(noise.drift), draws.Normal(noise.drift)};
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0 && noise.drift > 0.0) {
            const double innovation = noise.drift * std::sqrt(1.0 - rho * rho);
            drift = {rho * drift.x + draws.Normal(innovation), rho * drift.y + draws.Normal(innovation)};
        }
        PlaneXY fix{path[i].x + drift.x + draws.Normal(noise.white), path[i].y + drift.y + draws.Normal(noise.white)};
        const bool spike = noise.spikeShare > 0.0 && draws.Uniform(0.0, 1.0) < noise.spikeShare;
        if (spike) {
            const double angle = draws.Uniform(0.0, 2.0 * M_PI), reach = draws.Uniform(10.0, 40.0);
            fix.x += reach * std::cos(angle);
            fix.y += reach * std::sin(angle);
        }
        TrackPoint point;
        plane.Reverse(fix, &point.latitude, &point.longitude);
        walk.points.push_back(point);
        walk.seconds.push_back(static_cast<double>(i) * step);
        walk.spikes.push_back(spike);
    }

    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84(), false);
    for (const PlaneXY& corner : shape.corners) {
        GeoPosition p;
        plane.Reverse(corner, &p.latitude, &p.longitude);
        walk.truth.push_back(p);
        polygon.AddPoint(p.latitude, p.longitude);
    }
    double perimeter = 0.0, area = 0.0;
    polygon.Compute(false, true, perimeter, area);
    walk.trueArea = std::fabs(area);
    return walk;
}

std::vector<double> CornerErrors(const WalkedField& walk, const std::vector<GeoPosition>& corners) {
    std::vector<double> errors;
    for (const GeoPosition& truth : walk.truth) {
        double nearest = INFINITY;
        for (const GeoPosition& c : corners) {
            double s12 = 0.0;
            GeographicLib::Geodesic::WGS84().Inverse(truth.latitude, truth.longitude, c.latitude, c.longitude, s12);
            nearest = std::min(nearest, s12);
        }
        errors.push_back(nearest);
    }
    return errors;
}

}  // namespace ostrel::testing
