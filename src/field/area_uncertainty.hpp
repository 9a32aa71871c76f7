// How well the area of a fitted field is known, from the noise measured in
// its own walk.
//
// The area of the polygon of fitted lines is, to first order, a linear sum of
// the fixes' errors: moving fix j by e_j along its side's outward normal n
// moves the side's line by (1/m, its offset) and turns it about its centre
// (by the fix's place along it), and a side moved by a normal displacement
// delta(s) changes the area by the integral of delta(s) along it (the first-
// order area of a polygon whose lines move, as in Chrisman and Yandell,
// "Effects of point error on area calculations", Surveying and Mapping 48,
// 1988, there for the corners themselves). So
//     dA = sum_j w_j n_j . e_j,   w_j = L/m + (s_b^2 - s_a^2) / 2 * s_j / S_ss,
// with L the side's length between its corners (at s_a and s_b along it from
// the centre of its m fixes), s_j the fix's place and S_ss = sum s_j^2.
// Its variance under the noise model is
//     Var dA = white * sum_j w_j^2 + sum_j sum_k (w_j n_j . w_k n_k) C(t_j - t_k),
// C the wandering part's covariance: neighbouring fixes are not independent,
// and the double sum, over the fixes of all sides in time order, is the
// model's exp(-dt / T) summed in one pass by recursion.
//
// The interval is the area plus and minus a quantile of Student's t times
// that standard deviation, the t's degrees of freedom those of the noise
// model's own estimate: how many times its correlation time fits into the
// time spent on the sides, as for the mean of a correlated series (Bayley
// and Hammersley, "The effective number of independent observations in an
// autocorrelated time series", JRSS B 8, 1946), so that a walk that holds
// few independent stretches of its error says so by a wider interval.
#pragma once

#include <vector>

#include "noise_model.hpp"
#include "side_model.hpp"

namespace ostrel {

struct AreaUncertainty {
    double standardDeviation = 0.0;  // square metres
    double halfWidth95 = 0.0;        // square metres: the area is within this of the truth in 95 of 100 walks
    double degreesOfFreedom = 0.0;
};

AreaUncertainty MeasureAreaUncertainty(const RingSides& ring, const SideModel& model,
                                       const std::vector<double>& seconds, const NoiseEstimate& noise);

// The quantile of Student's t with `degrees` degrees of freedom (1 or more)
// that 2.5% of its values exceed.
double StudentT975(double degrees);

}  // namespace ostrel
