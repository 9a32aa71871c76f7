// The noise model measured on sides' residuals of known noise, and the
// quantiles the interval takes.
#include "noise_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "area_uncertainty.hpp"

namespace ostrel {
namespace {

// Sides of `fixes` fixes each, a second apart, their offsets white noise of
// `white` plus a first-order Gauss-Markov error of `drift` and `time`, about
// a line of some offset and slope.
std::vector<SideResiduals> Sides(int sides, int fixes, double white, double drift, double time, unsigned randomStart) {
    std::mt19937 engine(randomStart);
    std::normal_distribution<double> normal(0.0, 1.0);
    const double rho = time > 0 ? std::exp(-1.0 / time) : 0.0;
    double d = drift * normal(engine);
    std::vector<SideResiduals> result;
    double t = 0.0;
    for (int s = 0; s < sides; ++s) {
        SideResiduals side;
        for (int i = 0; i < fixes; ++i, t += 1.0) {
            d = rho * d + drift * std::sqrt(1.0 - rho * rho) * normal(engine);
            side.seconds.push_back(t);
            side.along.push_back(1.3 * i);
            side.offsets.push_back(0.7 + 0.01 * i + d + white * normal(engine));
        }
        result.push_back(side);
    }
    return result;
}

TEST(NoiseModel, WhiteNoiseIsFoundWhite) {
    const NoiseEstimate e = EstimateNoise(Sides(4, 150, 0.5, 0.0, 0.0, 1));
    EXPECT_NEAR(std::sqrt(e.likeliest.white), 0.5, 0.05);
    EXPECT_LT(e.likeliest.drift, 0.02 * 0.25);
    double total = 0.0;
    for (const WeightedNoiseModel& m : e.plausible) total += m.weight;
    EXPECT_NEAR(total, 1.0, 1e-12);
}

TEST(NoiseModel, AWanderingErrorIsFoundWandering) {
    // A long walk, so that one estimate is close: 20 sides of 150 s.
    const NoiseEstimate e = EstimateNoise(Sides(20, 150, 0.1, 1.5, 30.0, 2));
    EXPECT_NEAR(std::sqrt(e.likeliest.drift), 1.5, 0.4);
    EXPECT_GE(e.likeliest.correlationTime, 12.0);
    EXPECT_LE(e.likeliest.correlationTime, 70.0);
    EXPECT_LT(std::sqrt(e.likeliest.white), 0.3);
}

TEST(NoiseModel, TooFewFixesSayNothing) {
    const NoiseEstimate e = EstimateNoise(Sides(3, 3, 0.5, 0.0, 0.0, 3));
    EXPECT_EQ(e.likeliest.white, 0.0);
    EXPECT_EQ(e.likeliest.drift, 0.0);
    EXPECT_TRUE(EstimateNoise({}).plausible.empty());
}

TEST(NoiseModel, FixesOnTheirLinesHaveNoNoise) {
    std::vector<SideResiduals> sides = Sides(4, 50, 0.0, 0.0, 0.0, 4);
    const NoiseEstimate e = EstimateNoise(sides);
    EXPECT_EQ(e.likeliest.white + e.likeliest.drift, 0.0);
}

TEST(AreaUncertainty, StudentsQuantiles) {
    const struct {
        double freedom, quantile;
    } table[] = {{1, 12.706}, {2, 4.303}, {5, 2.571}, {10, 2.228}, {20, 2.086}, {30, 2.042}, {120, 1.980}, {1e9, 1.960}};
    for (const auto& row : table) EXPECT_NEAR(StudentT975(row.freedom), row.quantile, 2e-3) << row.freedom;
    EXPECT_NEAR(StudentT975(2.5), (4.303 + 3.182) / 2, 1e-9) << "between the table's rows";
    EXPECT_EQ(StudentT975(0.2), StudentT975(1.0));
}

}  // namespace
}  // namespace ostrel
