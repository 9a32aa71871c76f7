// The field a surveyor would draw from a walk round it: the walk cleaned
// (walk_cleaning.hpp), its straight sides fitted by total least squares
// (side_selection.hpp), its corners where the sides meet, and its area on the
// WGS-84 ellipsoid with the half-width of a 95% interval (area_uncertainty.hpp).
//
// A walk that is not a field is said to be so, with the reason: the walked
// figures stand for it. An open track (a distance, a vehicle's track) is
// cleaned the same way and gets its cleaned length, and no corners. Nothing
// here is ever NaN: every figure of a walk that was not fitted is zero.
//
// Long walks are fitted on the means of consecutive runs of their cleaned
// points, kMostFittedPoints at most, so that a day's log costs what a walk
// round a field does; the noise is measured on those means, so the interval
// is still the walk's own.
#pragma once

#include <cstddef>
#include <vector>

#include "field_geometry.hpp"
#include "field_walk.hpp"
#include "noise_model.hpp"
#include "side_selection.hpp"
#include "walk_cleaning.hpp"

namespace ostrel {

constexpr std::size_t kMostFittedPoints = 4000;

enum class FieldStatus {
    Fitted,
    OpenTrack,            // no outline: a distance or a vehicle's track
    TooFewFixes,          // fewer than three fixes left once cleaned
    OnePlace,             // every fix within the noise of one place
    ThereAndBack,         // narrower than the noise: out along a line and back
    FewerThanThreeSides,
    CrossesItself,        // the sides cross, as a figure-eight's do
    MoreThanOneLap,       // round the field more than once
    TooManySides,
    NoCorners,            // the sides meet nowhere near the walk, or give no finite area
};

struct FieldStatusNames {
    FieldStatus status;
    const char* code;   // for machine outputs: "fitted", "open_track", ...
    const char* words;  // UTF-8, for people: why it is not fitted
};

inline constexpr FieldStatusNames kFieldStatuses[] = {
    {FieldStatus::Fitted, "fitted", "已拟合"},
    {FieldStatus::OpenTrack, "open_track", "不是闭合地块"},
    {FieldStatus::TooFewFixes, "too_few_fixes", "可用定位点不足三个"},
    {FieldStatus::OnePlace, "one_place", "所有定位点都在同一处"},
    {FieldStatus::ThereAndBack, "there_and_back", "沿一条线走去又走回"},
    {FieldStatus::FewerThanThreeSides, "fewer_than_three_sides", "直边不足三条"},
    {FieldStatus::CrossesItself, "crosses_itself", "边界自相交"},
    {FieldStatus::MoreThanOneLap, "more_than_one_lap", "绕地块走了不止一圈"},
    {FieldStatus::TooManySides, "too_many_sides", "找不到直边"},
    {FieldStatus::NoCorners, "no_corners", "直边交不出角点"},
};

const char* FieldStatusCode(FieldStatus status);
const char* FieldStatusWords(FieldStatus status);

struct FittedField {
    FieldStatus status = FieldStatus::TooFewFixes;

    // A fitted field's corners, numbered J1, J2, ... clockwise from the one
    // nearest the north-west corner of their box, as boundary tables number
    // them; each side k runs from corner k to corner k + 1, the last back to
    // the first.
    std::vector<GeoPosition> corners;
    std::vector<double> sideLengths;  // metres, geodesics
    double area = 0.0;                // square metres, geodesic, of the corners' polygon
    double area95 = 0.0;              // square metres: the half-width of the 95% interval
    double perimeter = 0.0;           // metres
    // Metres: a bend of the walk within this of straight is the receiver's,
    // not the field's (three times a fix's noise).
    double tolerance = 0.0;
    NoiseModel noise;                 // measured on this walk

    CleaningCounts cleaning;
    // Metres along the cleaned walk, geodesics: an open track's length with
    // its spikes and standing still taken out; zero for an outline.
    double cleanedLength = 0.0;
    // The fixes left out that have a place to show: spikes and poor fixes.
    std::vector<std::size_t> removedFixes;
    // The fixes the user left out by hand (Walk::leftOut, those of the walk).
    std::vector<std::size_t> leftOutFixes;
    // The corners are the user's, placed by hand (field_edit.hpp): the area is
    // that of the polygon as drawn, and no interval can be stated for it
    // (area95 is zero); the noise and the tolerance are still the walk's.
    bool byHand = false;

    bool IsFitted() const { return status == FieldStatus::Fitted; }
};

FittedField FitField(const Walk& walk);

}  // namespace ostrel
