// GPX, KML and GeoJSON tracks, recognised by their content and read through
// GDAL/OGR into a LogTrack.
//
// What counts as a track (each its own measurement, LogFile::tracks):
// - GPX: each track (<trk>), its segments (<trkseg>) one after the other as
//   segments of the track; or, in a file without a track point, each route
//   (<rte>) (a planned route beside a walked track would stand for the same
//   field twice). A track or route with no point is none. Its <name> is the
//   track's name.
// - KML: each Placemark with a LineString or gx:Track (also inside
//   MultiGeometry and gx:MultiTrack, whose lines are its segments), in the
//   order GDAL's LIBKML driver gives them: the Placemarks directly in the
//   Document first, then each Folder's (nested Folders flattened, in
//   document order). GeoJSON: each Feature (or bare geometry) with a
//   LineString or MultiLineString (its lines the segments), also inside a
//   GeometryCollection, in file order. The Placemark's or Feature's name is
//   the track's name.
//   A KML or GeoJSON line with the same positions as an earlier one is taken
//   once (KML writers give a track both as gx:Track and as LineString); a
//   Placemark left with no line is no track.
// - A Placemark or Feature with no line but a polygon (KML Polygon, GeoJSON
//   Polygon or MultiPolygon): the first polygon's outer ring, holes ignored,
//   with `closedOutline` set and the ring's closing point (equal to its
//   first) left out.
// - GPX waypoints (read only from a file with no track and no route) and
//   point features are loose points (LogFile::waypoints), no part of a track:
//   a file with nothing else reads as no track, without error.
//
// Positions are WGS 84. A GeoJSON file that names another coordinate system
// ("crs", as its 2008 format allowed) is converted to WGS 84 with
// PROJ; a position PROJ cannot convert counts as unreadable. Heights (Z) are
// not read.
//
// Times: GPX <time> and the <when> of a KML gx:Track (paired with its
// gx:coord by position) are given in UTC; a time with another offset is
// converted to UTC, a time without offset is taken as UTC (GPX requires UTC).
// GDAL keeps seconds as a float: they are rounded to the millisecond. GeoJSON
// has no time per position; none is read.
//
// Positions that are not finite, or off Earth (latitude beyond +-90,
// longitude beyond +-180), are left out and counted in their track's
// `skipped.unreadable` (a waypoint's in `waypointsUnreadable`).
//
// Safety: GDAL reads only the bytes given, as a file of its own in-memory file
// system (never a path of the user's: it opens no file at all), with the one
// driver of the format, finds no side file and makes no network request (an HTTP request is refused). A KML
// document must first pass expat: well-formed, no entity declarations. Entity
// expansion bombs are refused; external entities and DTDs are never read.
// GDAL's messages are caught for the calling thread alone and nothing is
// printed; numbers are read the C way whatever the process's locale.
// Different files may be read on different threads at the same time. The
// first reading registers GDAL's drivers and turns PROJ's network access off
// for the whole process (PROJ has no narrower switch).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "log_track.hpp"
#include "source_format.hpp"

namespace ostrel {

// How much of a file's start RecognizeOgrLog needs to decide.
constexpr std::size_t kOgrLogHeadSize = 4096;

// The format the first bytes of a file (up to kOgrLogHeadSize) show, whatever
// the file's name or extension:
// - GPX or KML: an XML document whose root element is <gpx> or <kml> (no
//   namespace prefix), after an optional UTF-8 byte order mark, white space,
//   the XML declaration, processing instructions, comments and a DOCTYPE.
// - GeoJSON: a JSON object (after an optional byte order mark and white
//   space) whose top-level "type" is a GeoJSON type ("FeatureCollection",
//   "Feature", or a geometry type). When the head ends before the top-level
//   "type" is reached, a top-level "features", "geometry", "geometries" or
//   "coordinates" member is taken as enough.
// None for anything else, also for UTF-16 text and for an empty head.
std::optional<SourceFormat> RecognizeOgrLog(std::string_view head);

// Reads the document of `format` (Gpx, Kml or GeoJson): the whole of a file,
// as its caller read it (no larger than the caller allows). Replaces
// everything in `file`. When the file cannot be read as its format at all (a
// truncated XML or JSON file, an entity bomb, another format, a coordinate
// system PROJ does not know), `file.error` holds the parser's message, with
// its line (and column) where the parser gives one, and there are no tracks. Memory: the
// document (the caller's), the fixes, GDAL's hold of the document (LIBKML
// keeps a KML document whole; a KML with gx:Tracks to pad is copied once),
// and for KML the text of each gx:Track's <when>.
void ReadOgrLog(std::string_view document, SourceFormat format, LogFile& file);

}  // namespace ostrel
