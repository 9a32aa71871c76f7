#include "noise_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrel {
namespace {

// The fixes of the likelihood: sides of more are thinned evenly, so that a
// long log costs what a device's walk does.
constexpr std::size_t kMostFixes = 600;

constexpr double kCorrelationTimes[] = {1.5, 2.5, 4, 7, 12, 20, 30, 45, 70, 110, 180, 300};
// The share of the variance that is white, from kLeastWhiteShare (the
// wandering part all but alone, which a Kalman filter can still take where
// two fixes share a time) to all of it, searched by golden section in its
// logarithm, the likelihood having one peak along it.
constexpr double kLeastWhiteShare = 0.001;
// How much likelier, in log-likelihood, a model with a wandering part must be
// than independent noise alone to be taken.
constexpr double kWanderingEvidence = 5.99 / 2.0;
constexpr int kWhiteShareSteps = 5;

struct Likelihood {
    double logLikelihood = -std::numeric_limits<double>::infinity();
    double scale = 0.0;  // the total variance that maximises it
};

struct SideSums {
    double quadratic = 0.0;  // y^T P y for a unit total variance
    double logDeterminant = 0.0;
    double designLogDeterminant = 0.0;
    double freedom = 0.0;
    bool used = false;
};

// One side's share of the restricted likelihood, for a process of unit
// total variance of which `whiteShare` is white.
SideSums SideLikelihood(const SideResiduals& side, std::size_t step, double whiteShare, double correlationTime) {
    SideSums sums;
    const std::size_t n = side.seconds.size();
    const std::size_t used = (n + step - 1) / step;
    if (used < 4) return sums;
    double meanAlong = 0.0;
    for (std::size_t j = 0; j < n; j += step) meanAlong += side.along[j];
    meanAlong /= static_cast<double>(used);

    const double wander = 1.0 - whiteShare;
    double P = wander;     // the variance of the wandering part, given the fixes before
    double xs[3] = {};     // its estimate, for y and for each column of the design [1, s]
    double G[3][3] = {};   // sums of the innovations' products over their variances
    double previous = side.seconds[0];
    // The fixes are mostly evenly spaced: the last step's correlation is kept.
    double lastStep = -1.0, rho = 0.0;
    // The innovations' variances multiplied, and their logarithm taken only
    // when the product nears the ends of the doubles' range.
    double product = 1.0;
    for (std::size_t j = 0; j < n; j += step) {
        if (j > 0) {
            const double dt = side.seconds[j] - previous;
            if (dt != lastStep) lastStep = dt, rho = std::exp(-dt / correlationTime);
            P = rho * rho * P + wander * (1.0 - rho * rho);
            for (double& x : xs) x *= rho;
        }
        previous = side.seconds[j];
        const double S = std::max(P + whiteShare, 1e-9);
        const double gain = P / S, inverse = 1.0 / S;
        const double z[3] = {side.offsets[j], 1.0, side.along[j] - meanAlong};
        double v[3];
        for (int c = 0; c < 3; ++c) v[c] = z[c] - xs[c];
        for (int a = 0; a < 3; ++a) {
            for (int b = a; b < 3; ++b) G[a][b] += v[a] * v[b] * inverse;
        }
        for (int c = 0; c < 3; ++c) xs[c] += gain * v[c];
        P -= gain * P;
        product *= S;
        if (product > 1e250 || product < 1e-250) {
            sums.logDeterminant += std::log(product);
            product = 1.0;
        }
    }
    G[1][0] = G[0][1], G[2][0] = G[0][2], G[2][1] = G[1][2];
    sums.logDeterminant += std::log(product);
    // The design's part: X^T V^-1 X (2 x 2) and what it explains of y.
    const double a = G[1][1], b = G[1][2], d = G[2][2];
    const double det = a * d - b * b;
    if (!(det > 0.0)) return sums;
    const double r1 = G[1][0], r2 = G[2][0];
    const double explained = (d * r1 * r1 - 2.0 * b * r1 * r2 + a * r2 * r2) / det;
    sums.quadratic = std::max(G[0][0] - explained, 0.0);
    sums.designLogDeterminant = std::log(det);
    sums.freedom = static_cast<double>(used) - 2.0;
    sums.used = true;
    return sums;
}

Likelihood RestrictedLikelihood(const std::vector<SideResiduals>& sides, std::size_t step, double whiteShare,
                                double correlationTime) {
    double quadratic = 0.0, logDeterminant = 0.0, design = 0.0, freedom = 0.0;
    for (const SideResiduals& side : sides) {
        const SideSums sums = SideLikelihood(side, step, whiteShare, correlationTime);
        if (!sums.used) continue;
        quadratic += sums.quadratic;
        logDeterminant += sums.logDeterminant;
        design += sums.designLogDeterminant;
        freedom += sums.freedom;
    }
    Likelihood likelihood;
    if (freedom <= 0.0) return likelihood;
    likelihood.scale = quadratic / freedom;
    if (!(likelihood.scale > 0.0)) {
        likelihood.logLikelihood = std::numeric_limits<double>::infinity();  // the points lie on their lines
        return likelihood;
    }
    likelihood.logLikelihood = -0.5 * (freedom * std::log(likelihood.scale) + logDeterminant + design);
    return likelihood;
}

}  // namespace

double NoiseModel::DriftCovariance(double dt) const {
    return correlationTime > 0.0 ? drift * std::exp(-std::fabs(dt) / correlationTime) : 0.0;
}

double NoiseModel::FixDeviation() const { return std::sqrt(white + drift); }

NoiseEstimate EstimateNoise(const std::vector<SideResiduals>& sides) {
    std::size_t fixes = 0;
    for (const SideResiduals& side : sides) fixes += side.seconds.size();
    const std::size_t step = std::max<std::size_t>(1, (fixes + kMostFixes - 1) / kMostFixes);

    NoiseEstimate estimate;
    double bestLikelihood = -std::numeric_limits<double>::infinity();
    std::vector<double> logLikelihoods;
    // Independent noise alone: the same whatever the correlation time.
    const Likelihood white = RestrictedLikelihood(sides, step, 1.0, kCorrelationTimes[0]);
    for (const double correlationTime : kCorrelationTimes) {
        WeightedNoiseModel best;
        double likeliest = -std::numeric_limits<double>::infinity();
        const auto at = [&](double logShare) {
            const double whiteShare = std::min(1.0, std::exp(logShare));
            const Likelihood l = RestrictedLikelihood(sides, step, whiteShare, correlationTime);
            if (l.logLikelihood > likeliest) {
                likeliest = l.logLikelihood;
                best.model = NoiseModel{l.scale * whiteShare, l.scale * (1.0 - whiteShare), correlationTime};
            }
            return l.logLikelihood;
        };
        constexpr double golden = 0.6180339887498949;
        double low = std::log(kLeastWhiteShare), high = 0.0;
        at(high);  // all white: the golden section's ends are never evaluated
        double a = high - golden * (high - low), b = low + golden * (high - low);
        double fa = at(a), fb = at(b);
        for (int i = 0; i < kWhiteShareSteps; ++i) {
            if (fa < fb) {
                low = a, a = b, fa = fb;
                b = low + golden * (high - low), fb = at(b);
            } else {
                high = b, b = a, fb = fa;
                a = high - golden * (high - low), fa = at(a);
            }
        }
        at(std::log(kLeastWhiteShare));
        if (!(likeliest > -std::numeric_limits<double>::infinity())) continue;
        if (std::isinf(likeliest)) return NoiseEstimate{};  // the fixes lie on their lines
        if (likeliest > bestLikelihood) {
            bestLikelihood = likeliest;
            estimate.likeliest = best.model;
        }
        estimate.plausible.push_back(best);
        logLikelihoods.push_back(likeliest);
    }
    // A wandering part is taken into account where the walk shows one: where
    // a model with one is likelier than independent noise alone by more than
    // chance gives two more parameters in 19 walks of 20 (half the chi-square
    // of two degrees of freedom's 95th percentile, 5.99). Else independent
    // noise is the model: fixes that lie as independent noise would cannot
    // rule out a small error that wanders over minutes, and would be given
    // an interval several times wider than their own scatter asks.
    if (std::isfinite(white.logLikelihood) && bestLikelihood - white.logLikelihood < kWanderingEvidence) {
        NoiseModel independent{white.scale, 0.0, kCorrelationTimes[0]};
        return NoiseEstimate{independent, {WeightedNoiseModel{independent, 1.0}}};
    }
    // The grid's times are evenly spaced in their logarithm, as nearly as
    // matters, so each stands for an equal share of the prior.
    double total = 0.0;
    for (std::size_t i = 0; i < estimate.plausible.size(); ++i) {
        estimate.plausible[i].weight = std::exp(logLikelihoods[i] - bestLikelihood);
        total += estimate.plausible[i].weight;
    }
    for (WeightedNoiseModel& m : estimate.plausible) m.weight /= total;
    return estimate;
}

}  // namespace ostrel
