// Walks round fields whose corners are known, for measuring the fitter
// against the truth: a walker at about 1.3 m/s with a fix each second (or as
// WalkPace says), round
// a field from a random place on its edge and either way, back to where it
// began; optionally standing at each corner, with the receiver's noise
// independent from fix to fix or wandering (first-order autoregressive), and
// with spikes.
//
// The fields lie near Wuhan (30.5 N, 114.3 E); each walk is drawn from its
// number alone (`walkNumber`), so that a failing case can be walked again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "field_geometry.hpp"
#include "field_plane.hpp"
#include "field_walk.hpp"
#include "measurement.hpp"

namespace ostrel::testing {

struct FieldShape {
    const char* name;
    std::vector<PlaneXY> corners;  // metres east and north, in order round the field
};

// A rectangle, an L, a trapezoid, an irregular pentagon, a long narrow strip,
// a triangle and a hexagon with one bend of about 160 degrees.
const std::vector<FieldShape>& FieldShapes();
const FieldShape& ShapeNamed(const std::string& name);

struct WalkNoise {
    double white = 0.35;           // metres, each coordinate, independent from fix to fix
    double drift = 0.0;            // metres, each coordinate: the wandering part's deviation
    double correlationTime = 30.0; // seconds, of the wandering part
    double spikeShare = 0.0;       // of the fixes, thrown 10 to 40 m off
    bool pauses = false;           // 10 to 30 s standing at each corner
};

// Noise independent from fix to fix, of `metres` in each coordinate.
WalkNoise WhiteNoise(double metres);
// A receiver drifting by `metres` in each coordinate over about 30 s, with
// 0.1 m of independent noise on top.
WalkNoise DriftingNoise(double metres);

struct WalkedField {
    std::vector<TrackPoint> points;  // the fixes, WGS-84
    std::vector<double> seconds;
    std::vector<bool> spikes;        // which fixes were thrown off
    std::vector<GeoPosition> truth;  // the field's corners
    double trueArea = 0.0;           // square metres, geodesic, of those corners

    // The walk as the fitter takes it (its points stay in this value).
    Walk AsWalk() const;
};

// How the walker goes: metres a second, and the receiver's fixes a second.
struct WalkPace {
    double speed = 1.3;
    double fixesPerSecond = 1.0;
};

WalkedField WalkRound(const FieldShape& shape, const WalkNoise& noise, std::uint64_t walkNumber,
                      const WalkPace& pace = {});

// The shape scaled about its first corner.
FieldShape Scaled(const FieldShape& shape, double factor);

// The distance, metres, from each true corner to the nearest of `corners`.
std::vector<double> CornerErrors(const WalkedField& walk, const std::vector<GeoPosition>& corners);

}  // namespace ostrel::testing
