// Our own figures for a measured track, independent of the device's: lengths
// and the area of the closed outline on the WGS-84 ellipsoid (geodesics, by
// GeographicLib), and whether the outline crosses itself.
//
// Positions are WGS-84 degrees, as measured: every point of the measurement
// (TrackView), in order. GeographicLib solves each geodesic on WGS-84 to
// within 15 nanometres and sums the area and the perimeter at twice double
// precision, so the figures are as good as the positions: the device gives
// them to 1e-7 degrees, about a centimetre.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "measurement.hpp"
#include "track_figures.hpp"
#include "track_view.hpp"

namespace ostrel {

// True for the kinds that measure a field, whose track is the outline of an
// area: Area and LengthWidth.
bool IsAreaKind(MeasurementKind kind);

// A position, degrees.
struct GeoPosition {
    double latitude = 0.0;
    double longitude = 0.0;
};

// The outline of the field walked by the track: its points in order, with a
// point that repeats the one before it left out, and the last left out when
// it repeats the first (the device closes the outline itself). Counter-
// clockwise as seen from above (GeoJSON's right-hand rule); the first point
// stays first. Empty when fewer than three points remain, as no area is
// enclosed then. Not closed: the ring's closing point is the writer's job.
std::vector<GeoPosition> FieldOutline(TrackView track);

// The same outline for a track whose way round is known already
// (TrackFigures::counterClockwise), which spares working it out again.
std::vector<GeoPosition> FieldOutline(TrackView track, bool counterClockwise);

// Length of the track along its points in order, not closed, metres.
double GeodesicTrackLength(TrackView track);

// Length of the geodesic from the track's first point to its last, metres
// (the straight distance); zero for fewer than two points.
double GeodesicStraightDistance(TrackView track);

// Every figure of TrackFigures in one pass over the points, one geodesic per
// edge: the outline's area and perimeter as GeodesicOutlineMeasures gives
// them for FieldOutline (repeated points add edges of no length and no
// area), and the track's length as that perimeter less its closing edge,
// the straight distance. Agrees with GeodesicTrackLength and
// GeodesicOutlineMeasures to a few units in the last place; half the work
// of calling them both, and none of FieldOutline's.
//
// A track of kTwoThreadTrackPoints points or more (a long log of another
// receiver, never a device's file) is measured on two threads: its polygon
// split along the geodesic from its first point to a middle one, each half
// by its own pass, the halves' areas added and their perimeters added less
// twice that chord. The figures then agree with one pass to about 1e-14
// relative (the halves' sums round differently), and the way round is the
// same but for an outline enclosing next to nothing or half the Earth.
// Shorter tracks take one pass on the calling thread.
TrackFigures GeodesicTrackFigures(TrackView track);

// The number of points from which GeodesicTrackFigures and
// IsOutlineSelfIntersecting split their work in two. Below it one pass takes
// under about 15 ms, and two halves would save a few milliseconds beside
// GDAL's reading of such a file; so every device's file (3,600 points at
// most) and a log of up to five and a half hours at 1 Hz keep one pass's
// figures exactly.
constexpr std::size_t kTwoThreadTrackPoints = 20000;

struct OutlineMeasures {
    double area = 0.0;       // square metres, never negative
    double perimeter = 0.0;  // metres, closing edge included
};

// Area and perimeter of the outline closed back to its first point; zero for
// an empty outline.
OutlineMeasures GeodesicOutlineMeasures(const std::vector<GeoPosition>& outline);

// True when two edges of the closed outline meet anywhere but at the vertex
// they share in order (crossings, touchings and edges folding back over each
// other all count). The edges are tested in the gnomonic plane about the
// first point, where geodesics are nearly straight lines. None for an empty
// outline, or one reaching 90 degrees or more from its first point, where
// that plane has no image. An outline of kTwoThreadTrackPoints points or
// more is brought into the plane on two threads, half each.
std::optional<bool> IsOutlineSelfIntersecting(const std::vector<GeoPosition>& outline);

}  // namespace ostrel
