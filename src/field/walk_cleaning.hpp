// Cleaning a walk before its field is fitted: what a receiver writes that is
// no position, spikes no walker could have made, and the minutes spent
// standing, each counted by its reason. The walk itself is never changed:
// the cleaned walk is a new list of points in the plane, each saying which
// fixes it stands for.
//
// In order:
//   0. The fixes the user left out by hand (Walk::leftOut) are taken for no
//      fixes at all.
//   1. A fix that is no position is left out: not finite or off the Earth,
//      exactly at 0,0 (many receivers write that before their first fix), or
//      marked by its receiver as poor (IsPoorFix).
//   2. Spikes: a fix that lies farther from every line through its
//      neighbours (at its own time between theirs: the neighbours one to four
//      places away on either side, or two on one side near the walk's ends)
//      than a walker could go and come back in that time, by kSpikeFloor
//      metres, six times the walk's own noise, or one and a half of its
//      typical step, whichever is most. Its neighbours lie near the lines that
//      pass it by, so that a spike, or three in a row, takes no good fix with
//      it; the first and the last fix are spikes like any other. The test is
//      made again on what is left.
//   3. Standing: a run of fixes during which the walk moved less than
//      kStandingSpeed over kStandingWindow seconds, for at least
//      kStandingShortest seconds, becomes one point at the median of the
//      fixes near its middle. People stand at the corners of a field, so
//      such a point is often a corner measured many times over.
//
// The noise it measures (WhiteNoise) is each coordinate's standard deviation
// from one fix to the next: the median distance of a fix from the line
// between its neighbours, which a straight walk at even speed with
// independent errors of sigma per axis puts at 1.4415 sigma.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "field_plane.hpp"
#include "field_walk.hpp"

namespace ostrel {

constexpr double kSpikeFloor = 5.0;          // metres
constexpr double kStandingWindow = 10.0;     // seconds
constexpr double kStandingSpeed = 0.45;      // metres a second: a third of a slow walk
constexpr double kStandingShortest = 6.0;    // seconds
constexpr double kStandingRadiusFloor = 2.0; // metres: a standing point is the median of the fixes this near it

enum class FixFate : std::uint8_t {
    Kept,        // a point of the cleaned walk
    NoPosition,  // not finite, or off the Earth
    AtZero,      // exactly 0,0
    Poor,        // its receiver said it was poor
    Spike,
    Standing,    // one of a standing run's fixes, all merged into one point
    LeftOut,     // left out by hand
};

struct CleaningCounts {
    int noPositions = 0;
    int atZero = 0;
    int poorFixes = 0;
    int spikes = 0;
    int stops = 0;          // standing runs merged, each into one point
    int standingFixes = 0;  // the fixes of those runs
    int leftOut = 0;        // left out by hand: none of the cleaning's

    int Removed() const { return noPositions + atZero + poorFixes + spikes; }
};

struct CleanedWalk {
    // Tangent at the median of the walk's positions; none when no fix is a
    // position.
    std::optional<FieldPlane> plane;
    std::vector<PlaneXY> points;    // the cleaned walk, in order
    std::vector<double> seconds;    // the time of each of its points
    std::vector<std::size_t> firstFix;  // the fix each point is, or the first of its standing run
    std::vector<std::size_t> lastFix;   // the same fix, or the last of the run
    std::vector<FixFate> fates;     // one for each fix of the walk
    CleaningCounts counts;
    double whiteNoise = 0.0;        // metres, each coordinate, measured on the spikes' remains
};

CleanedWalk CleanWalk(const Walk& walk);

// The seconds of each fix: the walk's own, or one second apart where it has
// none that can be used (fewer than the points, not finite, or going back).
std::vector<double> WalkSeconds(const Walk& walk);

// Each coordinate's standard deviation from one fix to the next, as above,
// of the points in order; 0 for fewer than three.
double MeasureWhiteNoise(const std::vector<PlaneXY>& points, const std::vector<double>& seconds);

}  // namespace ostrel
