// One measurement as every road of the program takes it: the window, the
// import road, and each command of ostrel-cli. It says where the measurement
// came from, what it holds and what was left out of it, and how its loading
// ended, so that no road works any of that out again from the path.
//
// The value is made by the loader (formats/load_measurement.hpp); a value
// whose loading failed keeps the name's facts (path, kind, stamp) and the
// records as far as they were started.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock_time.hpp"
#include "fix_quality.hpp"
#include "load_status.hpp"
#include "measurement.hpp"
#include "source_format.hpp"
#include "track_figures.hpp"
#include "track_view.hpp"

namespace ostrel {

// What the reading left out, counted so that the user can be told.
struct LeftOut {
    int beyondTable = 0;   // data lines read after the table was full
    int unreadable = 0;    // data lines (or a log's records) whose numbers could not be read
    int offEarth = 0;      // positions that were no position on Earth (IsPositionOnEarth)
    int noFix = 0;         // fixes that a log's receiver itself marked as no fix
    int badChecksums = 0;  // NMEA sentences whose checksum did not match; a device file has none
};

// Loose points make a field's corners from this many on.
constexpr std::size_t kFewestWaypointCorners = 3;

struct LoadedMeasurement {
    std::string path;  // as it was given
    SourceFormat format = SourceFormat::DeviceFile;
    MeasurementKind kind = MeasurementKind::Area;
    // The map is reset in vehicle mode: the device's name holds 车载,
    // whatever kind the name gave.
    bool vehicleMap = false;
    // The stamp, the table that the map and the plot show, and the results
    // text; for a device file exactly what the device's companion read.
    Measurement records;
    // A log's every point, where the table holds only a simplified copy of
    // them; empty when every point is in the table, as for a device file.
    std::vector<TrackPoint> logPoints;
    // The clock time of each point of AllPoints(), where the source gives
    // one (for a device file each data line's own date and time); empty when
    // the source has no times at all.
    std::vector<std::optional<LocalDateTime>> pointTimes;
    // What the receiver said of each point of AllPoints() (an NMEA log's GGA
    // or GNS sentences); empty when the source says nothing of any.
    std::vector<FixQuality> pointQuality;
    // Which track of its file the measurement is, from 1, and how many the
    // file holds: a GPX, KML or GeoJSON file may hold several, each its own
    // measurement; any other file holds one.
    int track = 1;
    int trackCount = 1;
    std::string trackName;  // the track's own name in its log; may be empty
    // Where each segment after the first begins, as indices into
    // AllPoints(), increasing: the stretch from the point before was not
    // walked (the receiver stopped, or lost the sky). Empty for one segment.
    std::vector<std::size_t> segmentStarts;
    // The same in the table's indices, for the map. The table of a long log
    // holds a simplified copy, which keeps the points on either side of each
    // gap, of the first gaps whose points fill a quarter of the table (450);
    // a later gap is drawn between the points kept nearest its sides.
    std::vector<std::size_t> tableSegmentStarts;
    // A log with no track but loose points (GPX waypoints): how many, and
    // whether the measurement is them, in file order, as a field's corners
    // (ReadOptions::waypointsAsField); 0 and false otherwise.
    std::size_t waypoints = 0;
    bool fromWaypoints = false;
    // How far ahead of UTC the clock of the stamp and the point times runs.
    int utcOffsetMinutes = kBeijingUtcOffsetMinutes;
    // Our figures of every point where the loader worked them out already (a
    // log's, which its results text shows), so that no one works them out
    // again; none for a device file.
    std::optional<TrackFigures> figures;
    LoadState state;
    LeftOut leftOut;
    // The SHA-256 of exactly the bytes the measurement was read from, as 64
    // lower-case hex digits, where the reading was asked for it; empty
    // otherwise.
    std::string sha256;

    bool IsLoaded() const { return state.status == LoadStatus::Loaded; }
    // A log of loose points only, at least kFewestWaypointCorners of them,
    // shown as no track: the user may make them a field.
    bool HoldsOnlyWaypoints() const;
    const MeasurementStamp& Stamp() const { return records.stamp; }
    std::string_view FileName() const { return FileNameOf(path); }
    // The name people know the measurement by: the file's, and for a track
    // of a log of several "NAME#N" as the commands take it, with the track's
    // own name after it in full-width brackets where it has one.
    std::string ShownName() const;

    // Every point of the measurement, for the figures and the exports:
    // logPoints where it holds any, else the table's.
    TrackView AllPoints() const;
};

// Makes the value ready for a new load: the path and the facts of its name
// taken, the records started for the stamp (StartMeasurement), no points, no
// times, no figures, no segments, nothing left out, nothing loaded yet, the
// first of one track.
void BeginLoad(LoadedMeasurement& measurement, const std::string& path, SourceFormat format,
               MeasurementKind kind, const MeasurementStamp& stamp);

}  // namespace ostrel
