// Logs of other receivers written by independent programs (gpsbabel and
// ogr2ogr), never by our code, from one walk round a field: for the tests of
// every road that opens them (the command-line tool, the window).
#pragma once

#include <string>
#include <vector>

namespace ostrel::testing {

class TemporaryFolder;

struct WalkPoint {
    double latitude;   // degrees, seven decimals
    double longitude;
    int second;        // after 2021-06-01 08:00:00 UTC
};

// Round a 2 km x 1.5 km field near Wuhan, 281 points 10 s apart, with a
// receiver's wobble of a metre, ending a metre from where it began: an area
// measurement, 16:00:00 to 16:46:40 in Beijing. Large enough that the two
// decimals of a summary lie within 1e-6 of its figures.
const std::vector<WalkPoint>& FieldWalk();

struct LogWriter {
    const char* why;
    const char* program;               // kGpsbabel or kOgr2ogr
    std::string input;                 // CSV
    std::vector<std::string> options;  // gpsbabel's output format, or ogr2ogr's options
    const char* output;                // the file's name
    const char* format;                // as `inspect --json` names it
    bool withTimes;
    double resolution;                 // degrees: the last digit the writer keeps
};

inline constexpr const char* kGpsbabel = "/usr/bin/gpsbabel";
inline constexpr const char* kOgr2ogr = "/usr/bin/ogr2ogr";

// NMEA 0183, GPX and KML (gx:Track beside a LineString) by gpsbabel; GeoJSON,
// GPX and KML (the field as a Polygon) by ogr2ogr.
std::vector<LogWriter> FieldWalkWriters();

// Runs the writer into `folder` and gives the log's path; empty, with the
// program's complaint in `error`, when it failed.
std::string WriteLog(const LogWriter& writer, const TemporaryFolder& folder, std::string& error);

}  // namespace ostrel::testing
