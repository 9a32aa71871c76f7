// A track read from another receiver's log, made the measurement every road
// shows, beside the device's own files.
//
// Kind: a polygon's outline (LogTrack::closedOutline) is an area
// measurement, and so is a track of at least three points whose end lies
// within kClosingMetres, or kClosingShare of its length, of its start (a
// field walked round); anything else is a distance measurement. The map is
// reset in the ordinary mode.
//
// Stamp: the first dated fix's time, on the clock of the desktop's time zone
// (TZ) at that moment, which `utcOffsetMinutes` then gives; every point's
// time is on that same clock, so each reads as the right moment in ISO 8601
// even where the zone changed its offset during the log. Fractions of a
// second are cut off. A fix without a date has no time. A log without dates
// has the zero stamp, and its results say so.
//
// Points: every fix counts for the figures and the exports (AllPoints). The
// map and the plot take at most kTrackCapacity points: a longer track is
// simplified into the table by Douglas-Peucker to that many, in the plane
// of one 3-degree Gauss-Krueger zone for the whole track (the zone of the
// middle of its longitudes), so that no zone edge tears it; an area's
// outline is simplified as a ring.
//
// Results: log_results.hpp, with the geodesic figures of field_geometry.hpp.
#pragma once

#include <string>

#include "loaded_measurement.hpp"
#include "log_track.hpp"
#include "source_format.hpp"

namespace ostrel {

constexpr double kClosingMetres = 5.0;
constexpr double kClosingShare = 0.02;

// Area for a closed outline or a track that ends where it began, as above;
// Distance for any other.
MeasurementKind LogMeasurementKind(bool closedOutline, TrackView points);

// Makes `measurement` the log read from `path` (BeginLoad, then every part
// above), Loaded, with what the reader left out. `track` is left as it was.
void TakeLogTrack(const std::string& path, SourceFormat format, const LogTrack& track,
                  LoadedMeasurement& measurement);

}  // namespace ostrel
