#include "walk_cleaning.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "field_statistics.hpp"
#include "earth_position.hpp"

namespace ostrel {
namespace {

// Passes over the walk for spikes, so that no walk, however made, takes long.
constexpr int kSpikePasses = 16;

// A point's distance from where the line through two others puts it at its
// time; an equal weight of the two where their times are the same.
double Deviation(const PlaneXY& p, double t, const PlaneXY& a, double ta, const PlaneXY& b, double tb) {
    const double f = tb != ta ? (t - ta) / (tb - ta) : 0.5;
    return std::hypot(p.x - (a.x + (b.x - a.x) * f), p.y - (a.y + (b.y - a.y) * f));
}

// The deviation of every point of `order` (indices into points) from its
// neighbours in that order; the first and the last from the next two.
void Deviations(const std::vector<PlaneXY>& points, const std::vector<double>& seconds,
                const std::vector<std::size_t>& order, std::vector<double>& deviations) {
    const std::size_t n = order.size();
    deviations.assign(n, 0.0);
    if (n < 3) return;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t a = k - 1, b = k + 1;
        if (k == 0) a = 1, b = 2;
        if (k == n - 1) a = n - 2, b = n - 3;
        deviations[k] = Deviation(points[order[k]], seconds[order[k]], points[order[a]], seconds[order[a]],
                                  points[order[b]], seconds[order[b]]);
    }
}

// How far each point lies from where the walk around it puts it: the least of
// its deviations from the lines through its neighbours 1 to kSpikeReach
// places away on either side, or through two on one side near the walk's
// ends. A spike lies far from all of them; its neighbours lie near the lines
// that pass it by, even where spikes come kSpikeReach - 1 in a row. A gap
// between segments (`segment`: each point's segment, by index of the walk)
// is an end like the walk's own: no line is drawn across it, since the walk
// did not go there at the pace its times would say.
constexpr std::size_t kSpikeReach = 4;

void SpikeScores(const std::vector<PlaneXY>& points, const std::vector<double>& seconds,
                 const std::vector<std::size_t>& segment, const std::vector<std::size_t>& order,
                 std::vector<double>& scores) {
    const std::size_t n = order.size();
    scores.assign(n, 0.0);
    if (n < 3) return;
    const auto deviation = [&](std::size_t k, std::size_t a, std::size_t b) {
        return Deviation(points[order[k]], seconds[order[k]], points[order[a]], seconds[order[a]], points[order[b]],
                         seconds[order[b]]);
    };
    std::size_t begin = 0;  // the first of `order` in the segment of the point scored
    std::size_t end = 0;    // one past its last
    for (std::size_t k = 0; k < n; ++k) {
        if (k == end) {
            begin = k;
            end = k + 1;
            while (end < n && segment[order[end]] == segment[order[k]]) ++end;
        }
        double least = std::numeric_limits<double>::infinity();
        for (std::size_t L = 1; L <= kSpikeReach; ++L) {
            if (k >= begin + L && k + L < end) least = std::min(least, deviation(k, k - L, k + L));
            if (k < begin + kSpikeReach && k + L + 1 < end) least = std::min(least, deviation(k, k + L, k + L + 1));
            if (k + kSpikeReach >= end && k >= begin + L + 1) least = std::min(least, deviation(k, k - L - 1, k - L));
        }
        scores[k] = std::isfinite(least) ? least : 0.0;
    }
}

double WhiteNoiseOfDeviations(const std::vector<double>& deviations) {
    // p_i - (p_{i-1} + p_{i+1}) / 2 has 1.5 sigma^2 in each coordinate.
    return Median(deviations) / (kRayleighMedian * std::sqrt(1.5));
}

// Takes spikes out of `order` (indices of the points still in the walk),
// counting them in fates.
void RemoveSpikes(const std::vector<PlaneXY>& points, const std::vector<double>& seconds,
                  const std::vector<std::size_t>& segment, std::vector<std::size_t>& order,
                  std::vector<FixFate>& fates) {
    std::vector<double> steps;
    for (std::size_t k = 1; k < order.size(); ++k) {
        steps.push_back(std::hypot(points[order[k]].x - points[order[k - 1]].x,
                                   points[order[k]].y - points[order[k - 1]].y));
    }
    const double step = Median(steps);
    std::vector<double> deviations, scores;
    std::vector<std::size_t> kept;
    // A pass takes out every point that lies far from all the lines about it,
    // and the walk is looked at again without them: an ordinary walk is
    // through in two passes.
    for (int pass = 0; pass < kSpikePasses && order.size() >= 4; ++pass) {
        Deviations(points, seconds, order, deviations);
        SpikeScores(points, seconds, segment, order, scores);
        const double threshold =
            std::max({kSpikeFloor, 6.0 * WhiteNoiseOfDeviations(deviations), 1.5 * step});
        kept.clear();
        bool removed = false;
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (scores[k] > threshold) {
                fates[order[k]] = FixFate::Spike;
                removed = true;
            } else {
                kept.push_back(order[k]);
            }
        }
        order.swap(kept);
        if (!removed) break;
    }
}

// How fast the walk moves about each point of `order`: the distance between
// the points kStandingWindow / 2 seconds before and after it, over their
// time apart; infinite where that time is none.
std::vector<double> WindowSpeeds(const std::vector<PlaneXY>& points, const std::vector<double>& seconds,
                                 const std::vector<std::size_t>& order) {
    const std::size_t n = order.size();
    std::vector<double> speeds(n, std::numeric_limits<double>::infinity());
    std::size_t j = 0, k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = seconds[order[i]];
        while (seconds[order[j]] < t - kStandingWindow / 2) ++j;
        if (k < i) k = i;
        while (k + 1 < n && seconds[order[k + 1]] <= t + kStandingWindow / 2) ++k;
        const double dt = seconds[order[k]] - seconds[order[j]];
        if (dt > 0.0) {
            const PlaneXY& a = points[order[j]];
            const PlaneXY& b = points[order[k]];
            speeds[i] = std::hypot(b.x - a.x, b.y - a.y) / dt;
        }
    }
    return speeds;
}

PlaneXY MedianPoint(const std::vector<PlaneXY>& points, const std::vector<std::size_t>& order, std::size_t from,
                    std::size_t to) {
    std::vector<double> xs, ys;
    for (std::size_t i = from; i <= to; ++i) {
        xs.push_back(points[order[i]].x);
        ys.push_back(points[order[i]].y);
    }
    return {Median(std::move(xs)), Median(std::move(ys))};
}

void Append(CleanedWalk& walk, const PlaneXY& point, double seconds, std::size_t first, std::size_t last) {
    walk.points.push_back(point);
    walk.seconds.push_back(seconds);
    walk.firstFix.push_back(first);
    walk.lastFix.push_back(last);
}

// The cleaned walk from the points of `order`, each standing run one point.
void MergeStanding(const std::vector<PlaneXY>& points, const std::vector<double>& seconds,
                   const std::vector<std::size_t>& order, CleanedWalk& walk) {
    const std::vector<double> speeds = WindowSpeeds(points, seconds, order);
    const double radius = std::max(kStandingRadiusFloor, 3.0 * walk.whiteNoise);
    const std::size_t n = order.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t end = i;
        if (speeds[i] < kStandingSpeed) {
            while (end + 1 < n && speeds[end + 1] < kStandingSpeed) ++end;
        }
        if (end == i || seconds[order[end]] - seconds[order[i]] < kStandingShortest) {
            for (std::size_t k = i; k <= end; ++k) Append(walk, points[order[k]], seconds[order[k]], order[k], order[k]);
            i = end + 1;
            continue;
        }
        // The run's edges take in some of the walk to and from where it
        // stood: the standing point is the median of the fixes near the
        // run's own median, and the fixes outside them stay as they are.
        const PlaneXY centre = MedianPoint(points, order, i, end);
        const auto near = [&](std::size_t k) {
            return std::hypot(points[order[k]].x - centre.x, points[order[k]].y - centre.y) <= radius;
        };
        std::size_t first = i, last = end;
        while (first < end && !near(first)) ++first;
        while (last > first && !near(last)) --last;
        for (std::size_t k = i; k < first; ++k) Append(walk, points[order[k]], seconds[order[k]], order[k], order[k]);
        std::vector<double> times;
        for (std::size_t k = first; k <= last; ++k) {
            times.push_back(seconds[order[k]]);
            walk.fates[order[k]] = FixFate::Standing;
        }
        Append(walk, MedianPoint(points, order, first, last), Median(std::move(times)), order[first], order[last]);
        ++walk.counts.stops;
        walk.counts.standingFixes += static_cast<int>(last - first + 1);
        for (std::size_t k = last + 1; k <= end; ++k) Append(walk, points[order[k]], seconds[order[k]], order[k], order[k]);
        i = end + 1;
    }
}

}  // namespace

std::vector<double> WalkSeconds(const Walk& walk) {
    const std::size_t n = walk.points.size();
    bool usable = walk.seconds.size() == n;
    for (std::size_t i = 0; usable && i < n; ++i) {
        usable = std::isfinite(walk.seconds[i]) && (i == 0 || walk.seconds[i] >= walk.seconds[i - 1]);
    }
    if (usable) return walk.seconds;
    std::vector<double> seconds(n);
    for (std::size_t i = 0; i < n; ++i) seconds[i] = static_cast<double>(i);
    return seconds;
}

double MeasureWhiteNoise(const std::vector<PlaneXY>& points, const std::vector<double>& seconds) {
    std::vector<std::size_t> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<double> deviations;
    Deviations(points, seconds, order, deviations);
    return order.size() < 3 ? 0.0 : WhiteNoiseOfDeviations(deviations);
}

CleanedWalk CleanWalk(const Walk& walk) {
    CleanedWalk cleaned;
    const std::size_t n = walk.points.size();
    cleaned.fates.assign(n, FixFate::Kept);
    const bool hasQuality = walk.quality.size() == n;

    for (const std::size_t i : walk.leftOut) {
        if (i < n && cleaned.fates[i] != FixFate::LeftOut) {
            cleaned.fates[i] = FixFate::LeftOut;
            ++cleaned.counts.leftOut;
        }
    }
    std::vector<double> latitudes, longitudes;
    for (std::size_t i = 0; i < n; ++i) {
        const TrackPoint& p = walk.points[i];
        FixFate& fate = cleaned.fates[i];
        if (fate == FixFate::LeftOut) {
            continue;
        } else if (!IsPositionOnEarth(p.latitude, p.longitude)) {
            fate = FixFate::NoPosition;
            ++cleaned.counts.noPositions;
        } else if (p.latitude == 0.0 && p.longitude == 0.0) {
            fate = FixFate::AtZero;
            ++cleaned.counts.atZero;
        } else if (hasQuality && IsPoorFix(walk.quality[i])) {
            fate = FixFate::Poor;
            ++cleaned.counts.poorFixes;
        } else {
            latitudes.push_back(p.latitude);
            longitudes.push_back(p.longitude);
        }
    }
    if (latitudes.empty()) return cleaned;
    cleaned.plane.emplace(Median(std::move(latitudes)), Median(std::move(longitudes)));

    const std::vector<double> seconds = WalkSeconds(walk);
    std::vector<PlaneXY> points(n);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < n; ++i) {
        if (cleaned.fates[i] != FixFate::Kept) continue;
        points[i] = cleaned.plane->Forward(walk.points[i].latitude, walk.points[i].longitude);
        order.push_back(i);
    }
    // Each point's segment: the walk's gaps are ends for the spike test.
    std::vector<std::size_t> segment(n, 0);
    for (std::size_t i = 0, s = 0; i < n; ++i) {
        while (s < walk.segmentStarts.size() && walk.segmentStarts[s] <= i) ++s;
        segment[i] = s;
    }
    RemoveSpikes(points, seconds, segment, order, cleaned.fates);
    for (const FixFate fate : cleaned.fates) cleaned.counts.spikes += fate == FixFate::Spike;

    std::vector<double> deviations;
    Deviations(points, seconds, order, deviations);
    cleaned.whiteNoise = order.size() < 3 ? 0.0 : WhiteNoiseOfDeviations(deviations);
    MergeStanding(points, seconds, order, cleaned);
    return cleaned;
}

}  // namespace ostrel
