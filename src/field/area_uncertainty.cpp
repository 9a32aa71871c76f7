#include "area_uncertainty.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ostrel {
namespace {

struct Influence {
    double seconds = 0.0;
    double ax = 0.0, ay = 0.0;  // w_j n_j
};

// Twice the signed area of the corners' polygon: positive counter-clockwise.
double TwiceSignedArea(const std::vector<PlaneXY>& c) {
    double sum = 0.0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const PlaneXY& a = c[i];
        const PlaneXY& b = c[(i + 1) % c.size()];
        sum += (a.x - c[0].x) * (b.y - c[0].y) - (b.x - c[0].x) * (a.y - c[0].y);
    }
    return sum;
}

struct ShareOfArea {
    double weight = 0.0;
    double deviation = 0.0;  // square metres
    double freedom = 1.0;
};

// The regularised incomplete beta function I_x(a, b), by its continued
// fraction (Press et al., Numerical Recipes, 3rd ed., section 6.4).
double IncompleteBeta(double a, double b, double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    const auto fraction = [](double a, double b, double x) {
        constexpr double tiny = 1e-300;
        double c = 1.0, d = 1.0 - (a + b) * x / (a + 1.0);
        if (std::fabs(d) < tiny) d = tiny;
        d = 1.0 / d;
        double h = d;
        for (int m = 1; m <= 300; ++m) {
            const double m2 = 2.0 * m;
            double aa = m * (b - m) * x / ((a - 1.0 + m2) * (a + m2));
            d = 1.0 + aa * d, c = 1.0 + aa / c;
            if (std::fabs(d) < tiny) d = tiny;
            if (std::fabs(c) < tiny) c = tiny;
            d = 1.0 / d;
            h *= d * c;
            aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1.0 + m2));
            d = 1.0 + aa * d, c = 1.0 + aa / c;
            if (std::fabs(d) < tiny) d = tiny;
            if (std::fabs(c) < tiny) c = tiny;
            d = 1.0 / d;
            const double step = d * c;
            h *= step;
            if (std::fabs(step - 1.0) < 1e-12) break;
        }
        return h;
    };
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
                                  b * std::log(1.0 - x));
    return x < (a + 1.0) / (a + b + 2.0) ? front * fraction(a, b, x) / a
                                         : 1.0 - front * fraction(b, a, 1.0 - x) / b;
}

// P(|T| > t) for Student's t of `freedom` degrees of freedom.
double StudentTail(double t, double freedom) {
    return IncompleteBeta(freedom / 2.0, 0.5, freedom / (freedom + t * t));
}

// The h that the mixture of the shares' scaled t distributions exceeds in
// absolute value with probability 0.05.
double MixtureHalfWidth95(const std::vector<ShareOfArea>& shares) {
    double weights = 0.0, high = 0.0;
    for (const ShareOfArea& s : shares) {
        weights += s.weight;
        high = std::max(high, StudentT975(s.freedom) * s.deviation);
    }
    if (!(weights > 0.0) || !(high > 0.0)) return 0.0;
    const auto tail = [&](double h) {
        double p = 0.0;
        for (const ShareOfArea& s : shares) {
            if (s.deviation > 0.0) p += s.weight * StudentTail(h / s.deviation, s.freedom);
        }
        return p / weights;
    };
    double low = 0.0;
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2.0;
        (tail(middle) > 0.05 ? low : high) = middle;
    }
    return high;
}

}  // namespace

double StudentT975(double degrees) {
    static constexpr double kTable[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228};
    if (!(degrees >= 1.0)) return kTable[0];
    if (degrees < 10.0) {
        const double whole = std::floor(degrees);
        const std::size_t i = static_cast<std::size_t>(whole) - 1;
        return kTable[i] + (kTable[i + 1] - kTable[i]) * (degrees - whole);
    }
    // The Cornish-Fisher expansion about the normal's 1.959964, within 0.001
    // of the exact quantile from 10 degrees on.
    const double z = 1.959963984540054, v = degrees;
    return z + (z * z * z + z) / (4.0 * v) + (5.0 * std::pow(z, 5) + 16.0 * z * z * z + 3.0 * z) / (96.0 * v * v) +
           (3.0 * std::pow(z, 7) + 19.0 * std::pow(z, 5) + 17.0 * z * z * z - 15.0 * z) / (384.0 * v * v * v);
}

AreaUncertainty MeasureAreaUncertainty(const RingSides& ring, const SideModel& model,
                                       const std::vector<double>& seconds, const NoiseEstimate& noise) {
    AreaUncertainty result;
    const std::vector<PlaneXY>& points = ring.Points();
    const std::size_t n = points.size(), K = model.lines.size();
    if (K < 3 || model.corners.size() != K) return result;
    const double orientation = TwiceSignedArea(model.corners) >= 0.0 ? 1.0 : -1.0;

    std::vector<Influence> influences;
    double whiteSum = 0.0, sideTime = 0.0, fitted = 0.0;
    for (std::size_t k = 0; k < K; ++k) {
        const PlaneXY& from = model.corners[k];
        const PlaneXY& to = model.corners[(k + 1) % K];
        double dx = to.x - from.x, dy = to.y - from.y;
        const double length = std::hypot(dx, dy);
        if (!(length > 0.0)) continue;
        dx /= length, dy /= length;
        const double nx = dy * orientation, ny = -dx * orientation;  // outward

        std::vector<std::size_t> fixes;
        for (std::size_t i = model.fitFirst[k];; i = (i + 1) % n) {
            fixes.push_back(i);
            if (i == model.fitLast[k]) break;
        }
        const double m = static_cast<double>(fixes.size());
        double cx = 0.0, cy = 0.0;
        for (const std::size_t i : fixes) cx += points[i].x, cy += points[i].y;
        cx /= m, cy /= m;
        const double sa = (from.x - cx) * dx + (from.y - cy) * dy;
        const double sb = (to.x - cx) * dx + (to.y - cy) * dy;
        double sss = 0.0;
        for (const std::size_t i : fixes) {
            const double s = (points[i].x - cx) * dx + (points[i].y - cy) * dy;
            sss += s * s;
        }
        const double turn = sss > 0.0 ? (sb * sb - sa * sa) / 2.0 / sss : 0.0;
        double earliest = seconds[fixes[0]], latest = earliest;
        for (const std::size_t i : fixes) {
            const double s = (points[i].x - cx) * dx + (points[i].y - cy) * dy;
            const double w = length / m + turn * s;
            influences.push_back({seconds[i], w * nx, w * ny});
            whiteSum += w * w;
            earliest = std::min(earliest, seconds[i]);
            latest = std::max(latest, seconds[i]);
        }
        sideTime += latest - earliest;
        fitted += m;
    }
    std::stable_sort(influences.begin(), influences.end(),
                     [](const Influence& a, const Influence& b) { return a.seconds < b.seconds; });

    // sum_j sum_k a_j . a_k rho^|t_j - t_k| = 2 sum_j a_j . S_j - sum_j a_j . a_j,
    // S_j = a_j + rho^(t_j - t_{j-1}) S_{j-1}.
    const auto driftSum = [&](double correlationTime) {
        double sx = 0.0, sy = 0.0, twice = 0.0, lastStep = -1.0, rho = 0.0;
        for (std::size_t j = 0; j < influences.size(); ++j) {
            const Influence& a = influences[j];
            if (j > 0 && correlationTime > 0.0) {
                const double dt = a.seconds - influences[j - 1].seconds;
                if (dt != lastStep) lastStep = dt, rho = std::exp(-dt / correlationTime);
                sx *= rho, sy *= rho;
            }
            sx += a.ax, sy += a.ay;
            twice += a.ax * sx + a.ay * sy;
        }
        return std::max(2.0 * twice - whiteSum, 0.0);
    };
    // Each plausible model gives the area a Student's t: its variance, and
    // Satterthwaite's degrees of freedom of its two parts' estimates (the
    // wandering part's as many as its correlation time fits into the time
    // spent on the sides). The interval is the weighted mixture's.
    const double whiteFreedom = std::max(1.0, fitted - 2.0 * static_cast<double>(K));
    std::vector<ShareOfArea> shares;
    const auto add = [&](const NoiseModel& m, double weight) {
        ShareOfArea share;
        share.weight = weight;
        const double white = m.white * whiteSum, drift = m.drift * driftSum(m.correlationTime);
        share.deviation = std::sqrt(white + drift);
        const double driftFreedom = m.correlationTime > 0.0 ? std::max(1.0, sideTime / m.correlationTime) : whiteFreedom;
        const double denominator = white * white / whiteFreedom + drift * drift / driftFreedom;
        share.freedom = denominator > 0.0 ? (white + drift) * (white + drift) / denominator : whiteFreedom;
        shares.push_back(share);
    };
    if (noise.plausible.empty()) add(noise.likeliest, 1.0);
    for (const WeightedNoiseModel& m : noise.plausible) {
        if (m.weight > 1e-6) add(m.model, m.weight);
    }
    double variance = 0.0, weights = 0.0, freedom = 0.0;
    for (const ShareOfArea& share : shares) {
        variance += share.weight * share.deviation * share.deviation;
        freedom += share.weight * share.freedom;
        weights += share.weight;
    }
    result.standardDeviation = std::sqrt(variance / weights);
    result.degreesOfFreedom = freedom / weights;
    result.halfWidth95 = MixtureHalfWidth95(shares);
    return result;
}

}  // namespace ostrel
