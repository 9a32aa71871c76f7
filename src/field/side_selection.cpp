#include "side_selection.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "plane_projection.hpp"
#include "track_simplification.hpp"

namespace ostrel {
namespace {

// The noise below which a fix's coordinates cannot tell: 1e-7 degrees, the
// device's last digit, is about a centimetre.
constexpr double kNoiseFloor = 0.01;  // metres
// Drift rounds: a few are enough for the measured noise and the corners to
// agree.
constexpr int kDriftRounds = 4;
// Standard deviations of the wandering error within which a bend is no corner.
constexpr double kDriftDeviations = 3.0;
// The residual variance about the sides, in the white noise's variances,
// beyond which the receiver's error is taken to wander: the residuals of
// independent noise about fitted lines have about one.
constexpr double kWanderingVariance = 2.0;
// The ways to take vertices out that are fitted whole in each round, the
// cheapest by the sums between the vertices: the best is nearly always
// among the first few, and fitting every way would cost the cube of the
// vertices.
constexpr std::size_t kFittedRemovals = 8;

std::vector<std::size_t> OverSegment(const std::vector<PlaneXY>& points, double tolerance) {
    std::vector<PlanePoint> plane(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) plane[i] = PlanePoint{points[i].y, points[i].x};
    return SimplifyToTolerance(plane, tolerance, TrackShape::Ring).kept;
}

// How much worse one line fits the points of two neighbouring stretches than
// a line each: by the sums alone, with the vertex between them in both.
double MergeCost(const RingMoments& m, std::size_t a, std::size_t b, std::size_t c) {
    const auto residual = [&](std::size_t from, std::size_t to) {
        const Moments s = m.Of(from, to);
        return m.SquaredDistances(s, m.FitLine(s));
    };
    return residual(a, c) - residual(a, b) - residual(b, c);
}

std::vector<std::size_t> MergeBottomUp(const RingMoments& m, std::vector<std::size_t> v, double limit) {
    std::vector<double> costs(v.size());
    const auto cost = [&](std::size_t k) {
        const std::size_t K = v.size();
        return MergeCost(m, v[k], v[(k + 1) % K], v[(k + 2) % K]);
    };
    for (std::size_t k = 0; k < v.size(); ++k) costs[k] = cost(k);
    while (v.size() > 3) {
        const std::size_t K = v.size();
        const std::size_t k = static_cast<std::size_t>(std::min_element(costs.begin(), costs.end()) - costs.begin());
        if (!(costs[k] <= limit)) break;
        // Vertex k + 1 goes: stretch k now runs to what was vertex k + 2.
        const std::size_t gone = (k + 1) % K;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(gone));
        costs.erase(costs.begin() + static_cast<std::ptrdiff_t>(gone));
        const std::size_t L = v.size();
        const std::size_t here = gone == 0 ? L - 1 : gone - 1;  // the merged stretch's first vertex
        costs[here] = cost(here);
        costs[(here + L - 1) % L] = cost((here + L - 1) % L);
    }
    return v;
}

std::vector<std::size_t> Without(const std::vector<std::size_t>& v, std::size_t a, std::size_t b) {
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i != a && i != b) kept.push_back(v[i]);
    }
    return kept;
}

// The least-cost ways to take vertices out, by the sums between the vertices
// alone: vertex k, or vertices k and k + 1 together (a short side between
// two vertices that stand for one corner).
struct Removal {
    std::size_t first = 0;
    bool pair = false;
    double cost = 0.0;
};

std::vector<Removal> CheapestRemovals(const RingMoments& m, const std::vector<std::size_t>& v, std::size_t most) {
    const std::size_t K = v.size();
    const auto residual = [&](std::size_t from, std::size_t to) {
        const Moments s = m.Of(v[from % K], v[to % K]);
        return m.SquaredDistances(s, m.FitLine(s));
    };
    std::vector<Removal> removals;
    for (std::size_t k = 0; k < K; ++k) {
        const std::size_t before = k + K - 1;
        removals.push_back({k, false, residual(before, k + 1) - residual(before, k) - residual(k, k + 1)});
        if (K > 4) {
            removals.push_back({k, true,
                                residual(before, k + 2) - residual(before, k) - residual(k, k + 1) -
                                    residual(k + 1, k + 2)});
        }
    }
    const std::size_t kept = std::min<std::size_t>(removals.size(), most);
    std::partial_sort(removals.begin(), removals.begin() + static_cast<std::ptrdiff_t>(kept), removals.end(),
                      [](const Removal& a, const Removal& b) { return a.cost < b.cost; });
    removals.resize(kept);
    return removals;
}

SideModel ReduceByFit(const RingSides& ring, SideModel model, double limit) {
    while (model.vertices.size() > 3) {
        const std::size_t K = model.vertices.size();
        SideModel best;
        bool found = false;
        const auto consider = [&](const SideModel& candidate) {
            if (candidate.valid && (!found || candidate.squaredResiduals < best.squaredResiduals)) {
                best = candidate;
                found = true;
            }
        };
        const auto tryRemovals = [&](std::size_t most) {
            for (const Removal& removal : CheapestRemovals(ring.Moments(), model.vertices, most)) {
                const std::size_t k = removal.first;
                const SideModel fitted = ring.Fit(Without(model.vertices, k, removal.pair ? (k + 1) % K : k));
                if (!removal.pair) consider(fitted);
                consider(ring.Relocate(fitted, 1));
            }
        };
        tryRemovals(kFittedRemovals);
        // A model whose corners do not hold together takes any way out of it.
        if (!found && !model.valid) tryRemovals(2 * K);
        if (!found) break;
        if (model.valid && !(best.squaredResiduals - model.squaredResiduals <= limit)) break;
        model = best;
    }
    return model;
}

// The time the walk took going round the ring from point a to point b.
double RingTime(const std::vector<double>& seconds, std::size_t a, std::size_t b) {
    if (b >= a) return seconds[b] - seconds[a];
    const std::size_t n = seconds.size();
    const double closing = n > 1 ? (seconds[n - 1] - seconds[0]) / static_cast<double>(n - 1) : 0.0;
    return (seconds[n - 1] - seconds[a]) + closing + (seconds[b] - seconds[0]);
}

// The standard deviation of the wandering error at a time `before` seconds
// after one point and `after` seconds before another, relative to the line
// between the errors at those two.
double BridgeDeviation(const NoiseEstimate& noise, double before, double after) {
    const double T = before + after;
    if (!(T > 0.0)) return 0.0;
    const double a = after / T, b = before / T;
    const double variance = noise.Average([&](const NoiseModel& m) {
        return m.DriftCovariance(0.0) * (1.0 + a * a + b * b) - 2.0 * a * m.DriftCovariance(before) -
               2.0 * b * m.DriftCovariance(after) + 2.0 * a * b * m.DriftCovariance(T);
    });
    return variance > 0.0 ? std::sqrt(variance) : 0.0;
}

SideModel ReduceByDrift(const RingSides& ring, SideModel model, const std::vector<double>& seconds,
                        const NoiseEstimate& noise) {
    while (model.vertices.size() > 3) {
        const std::vector<std::size_t>& v = model.vertices;
        const std::size_t K = v.size();
        const std::vector<double> heights = CornerHeights(model.corners);
        std::size_t weakest = K;
        double weakestMargin = 0.0;
        for (std::size_t k = 0; k < K; ++k) {
            const double before = RingTime(seconds, v[(k + K - 1) % K], v[k]);
            const double after = RingTime(seconds, v[k], v[(k + 1) % K]);
            const double margin = heights[k] - kDriftDeviations * BridgeDeviation(noise, before, after);
            if (margin < weakestMargin) weakestMargin = margin, weakest = k;
        }
        if (weakest == K) break;
        SideModel reduced = ring.Relocate(ring.Fit(Without(v, weakest, weakest)), 1);
        if (!reduced.valid) break;
        model = reduced;
    }
    return model;
}

}  // namespace

std::vector<double> CornerHeights(const std::vector<PlaneXY>& corners) {
    const std::size_t K = corners.size();
    std::vector<double> heights(K, 0.0);
    for (std::size_t k = 0; k < K; ++k) {
        const PlaneXY& a = corners[(k + K - 1) % K];
        const PlaneXY& b = corners[k];
        const PlaneXY& c = corners[(k + 1) % K];
        const double cx = c.x - a.x, cy = c.y - a.y, length = std::hypot(cx, cy);
        heights[k] = length > 0.0 ? std::fabs((b.x - a.x) * cy - (b.y - a.y) * cx) / length
                                  : std::hypot(b.x - a.x, b.y - a.y);
    }
    return heights;
}

std::vector<SideResiduals> ResidualsAboutSides(const RingSides& ring, const SideModel& model,
                                               const std::vector<double>& seconds) {
    const std::vector<PlaneXY>& points = ring.Points();
    const std::size_t n = points.size();
    std::vector<SideResiduals> sides;
    for (std::size_t k = 0; k < model.lines.size(); ++k) {
        const PlaneLine& line = model.lines[k];
        std::vector<std::size_t> order;
        for (std::size_t i = model.fitFirst[k];; i = (i + 1) % n) {
            order.push_back(i);
            if (i == model.fitLast[k]) break;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return seconds[a] < seconds[b]; });
        SideResiduals side;
        for (const std::size_t i : order) {
            const double dx = points[i].x - line.centre.x, dy = points[i].y - line.centre.y;
            side.seconds.push_back(seconds[i]);
            side.offsets.push_back(dx * line.normal.x + dy * line.normal.y);
            side.along.push_back(dx * line.direction.x + dy * line.direction.y);
        }
        sides.push_back(std::move(side));
    }
    return sides;
}

SideSelection SelectSides(const RingSides& ring, const std::vector<double>& seconds, double whiteNoise) {
    const std::vector<PlaneXY>& points = ring.Points();
    const double sigma = std::max(whiteNoise, kNoiseFloor);
    const double limit = (4.0 * std::log(static_cast<double>(points.size())) + 4.0) * sigma * sigma;

    SideSelection selection;
    const std::vector<std::size_t> fine = OverSegment(points, std::max(0.3, 2.5 * sigma));
    if (fine.size() < 3) {
        selection.model.vertices = fine;
        return selection;
    }
    const std::vector<std::size_t> merged = MergeBottomUp(ring.Moments(), fine, limit);
    if (merged.size() > kMostSides) {
        selection.model = ring.Fit(merged);
        return selection;
    }
    SideModel model = ring.Relocate(ring.Fit(merged), 2);
    model = ReduceByFit(ring, model, limit);

    const std::vector<std::size_t> rough = OverSegment(points, std::max(2.5, 6.0 * sigma));
    const SideModel coarse = rough.size() >= 3 ? ring.Relocate(ring.Fit(rough), 2) : model;
    // Fixes that lie about the few lines of the rough model no farther than
    // the noise from one fix to the next says: no error wanders here, and the
    // model is measured as it stands.
    const double freedom = static_cast<double>(points.size()) - 2.0 * static_cast<double>(coarse.vertices.size());
    if (coarse.valid && model.valid && freedom > 0.0 &&
        coarse.squaredResiduals / freedom <= kWanderingVariance * sigma * sigma) {
        selection.model = model;
        selection.noise = EstimateNoise(ResidualsAboutSides(ring, model, seconds));
        return selection;
    }
    NoiseEstimate noise = EstimateNoise(ResidualsAboutSides(ring, coarse, seconds));
    std::vector<std::size_t> measuredOn = coarse.vertices;
    for (int round = 0; round < kDriftRounds; ++round) {
        const SideModel reduced = ReduceByDrift(ring, model, seconds, noise);
        if (reduced.vertices != measuredOn) {
            noise = EstimateNoise(ResidualsAboutSides(ring, reduced, seconds));
            measuredOn = reduced.vertices;
        }
        const bool settled = reduced.vertices == model.vertices;
        model = reduced;
        if (settled) break;
    }
    selection.model = model;
    selection.noise = noise;
    return selection;
}

}  // namespace ostrel
