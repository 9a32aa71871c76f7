// A track read from the log of another receiver or program (NMEA 0183, GPX,
// KML, GeoJSON), as its reader gives it, before it becomes a measurement.
//
// Every reader of a foreign log fills this one record, so the code that turns
// a log into a measurement never needs to know which reader answered.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "clock_time.hpp"
#include "fix_quality.hpp"

namespace ostrel {

// A fix's day, of the proleptic Gregorian calendar (the year four digits).
using CalendarDate = CivilDate;

// A clock reading in UTC. The date is absent where the log gives none for
// the fix (an NMEA GGA sentence before the first RMC, say).
struct UtcTime {
    std::optional<CalendarDate> date;
    int hour = 0;         // 0..23
    int minute = 0;       // 0..59
    double second = 0.0;  // 0 <= second < 61 (a leap second), fractions kept
};

// One position of the log.
struct LogFix {
    double latitude = 0.0;   // degrees north, WGS-84, -90..90
    double longitude = 0.0;  // degrees east, WGS-84, -180..180
    std::optional<UtcTime> time;
    FixQuality quality;      // where the log says it
};

// What a reader left out, counted so that the user can be told.
struct LogSkips {
    int badChecksums = 0;  // NMEA sentences whose checksum did not match
    int noFix = 0;         // fixes the receiver itself marked as no fix
    int unreadable = 0;    // records that could not be read, or whose position is not on Earth
};

struct LogTrack {
    std::vector<LogFix> fixes;   // in the log's order
    bool closedOutline = false;  // the fixes are a polygon's outer ring; its closing point is left out
    // Where each segment after the first begins: indices into `fixes`,
    // increasing, none 0. The receiver stopped recording (or lost the sky)
    // between a segment's last fix and the next one's first: that stretch
    // was never walked.
    std::vector<std::size_t> segmentStarts;
    std::string name;  // the track's own name in the log, if it has one
    LogSkips skipped;
    // Not empty when the file could not be read as its format at all (a
    // truncated XML or JSON file): the parser's own message, with its line
    // where the parser gives one. The fixes are then empty.
    std::string error;
};

// Everything a GPX, KML or GeoJSON file holds that can be measured: each
// track its own, and the loose points (GPX waypoints, point features).
struct LogFile {
    std::vector<LogTrack> tracks;  // in file order; none without a readable or unreadable position
    std::vector<LogFix> waypoints;  // in file order
    int waypointsUnreadable = 0;    // points not on Earth, left out of `waypoints`
    // As LogTrack::error; the tracks and waypoints are then empty.
    std::string error;
};

}  // namespace ostrel
