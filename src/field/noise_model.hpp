// How a receiver's error behaves, measured on the walk itself: an independent
// part from one fix to the next, and a part that wanders slowly, as the
// errors of GNSS receivers do (satellite geometry, the atmosphere and
// multipath change over tens of seconds).
//
// The model is white noise plus a first-order Gauss-Markov process in each
// coordinate (Gelb, Applied Optimal Estimation, 1974, section 3.8): the error
// of a fix at time t is w(t) + d(t), w independent with variance `white`,
// d with variance `drift` and correlation exp(-|dt| / correlationTime)
// between two fixes dt seconds apart, the same in east and north and
// independent between them.
//
// Its three figures are estimated from how the fixes of each fitted side lie
// about the side's line, by restricted maximum likelihood (REML: Patterson
// and Thompson, Biometrika 58, 1971), the line's offset and slope integrated
// out, so that the wandering part a line soaks up is not taken for no error
// at all. The likelihood of each side is worked out with a Kalman filter in
// one pass over its fixes; the sides are taken as independent of each other
// (a composite likelihood), which costs little and keeps each pass scalar.
// The figures come from a grid of correlation times from 1.5 s to 300 s and,
// for each, the likeliest share of white noise; a wandering part is kept only
// where it is likelier than independent noise alone by more than two more
// parameters gain by chance in 19 walks of 20 (a likelihood-ratio test at
// the 5% level).
#pragma once

#include <vector>

namespace ostrel {

struct NoiseModel {
    double white = 0.0;             // m^2 in each coordinate
    double drift = 0.0;             // m^2 in each coordinate
    double correlationTime = 30.0;  // seconds

    // The covariance of one coordinate's errors of two fixes dt seconds apart;
    // white noise only at dt = 0 of the same fix.
    double DriftCovariance(double dt) const;
    // Each coordinate's standard deviation of one fix's error, metres.
    double FixDeviation() const;
};

// A single walk tells the wandering part's slope at short lags well and how
// far it wanders in the end poorly: a correlation time of 13 s or of 90 s
// may explain the same walk. So the estimate keeps, for each correlation
// time of the grid, the likeliest model with that time and its weight (its
// likelihood against a prior even in the logarithm of the time), and what
// depends on the model is averaged over them rather than taken from the
// likeliest alone.
struct WeightedNoiseModel {
    NoiseModel model;
    double weight = 0.0;  // the weights of an estimate sum to 1
};

struct NoiseEstimate {
    NoiseModel likeliest;
    std::vector<WeightedNoiseModel> plausible;

    // The weighted mean of f(model) over the plausible models.
    template <typename F>
    double Average(F f) const {
        double sum = 0.0;
        for (const WeightedNoiseModel& m : plausible) sum += m.weight * f(m.model);
        return plausible.empty() ? f(likeliest) : sum;
    }
};

// One side's fixes as they lie about its fitted line, in the order of their
// times (non-decreasing).
struct SideResiduals {
    std::vector<double> seconds;
    std::vector<double> offsets;  // metres along the line's normal
    std::vector<double> along;    // metres along the line
};

// No noise at all when the sides hold too few fixes to say (a side needs
// four).
NoiseEstimate EstimateNoise(const std::vector<SideResiduals>& sides);

}  // namespace ostrel
