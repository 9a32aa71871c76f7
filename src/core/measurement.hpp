// Measurement records and the rules of the device's measurement files.
//
// The device writes one text file per measurement. Its name carries the kind
// and the start time ("面积测量2015年04月09日20时25分00秒.nmea"); its lines are
// either data lines ("2015-04-09,20:25:01,30.0,114.0": date, time, latitude,
// longitude, WGS-84 degrees) or text lines that are shown to the user as they
// stand (among them the device's own results). File text is GBK whatever the
// desktop's locale, and it is kept as GBK bytes here. The rules of the
// names are measurement_name.hpp, the reader of the lines
// measurement_reader.hpp (both with the readers, in src/formats).
//
// All records have fixed sizes, so that reading a file allocates nothing per
// line or per point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clock_time.hpp"
#include "file_name.hpp"

namespace ostrel {

// One measured point. The record holds the longitude first although the data
// line gives the latitude first; the plane projection relies on that order.
struct TrackPoint {
    double longitude = 0.0;  // degrees east, WGS-84, second number of the line
    double latitude = 0.0;   // degrees north, WGS-84, first number of the line
    std::int32_t timeKey = 0;  // hour * 10000 + minute * 100 + second of the stamp
};

constexpr int kTrackCapacity = 3600;

// The points of the last file read, in the order of its data lines. Slots at
// and beyond `count` are all zero after each import's start.
struct TrackTable {
    TrackPoint points[kTrackCapacity];
    std::int32_t count = 0;
};

constexpr int kResultsTextSize = 512;

// Zero-terminated GBK text shown in the results area: the stamp line of the
// last import followed by every text line of its file, at most 511 bytes.
struct ResultsText {
    char bytes[kResultsTextSize] = {};
};

enum class MeasurementKind { Area, Vehicle, LengthWidth, Distance };

// Each kind with the word the device's file names carry for it and the name
// machine-read outputs give it, in the order the name rules try the words: a
// name with both 面积 and 车载 is an area.
struct MeasurementKindNames {
    MeasurementKind kind;
    const char* word;  // UTF-8
    const char* name;  // ASCII
};
inline constexpr MeasurementKindNames kMeasurementKinds[] = {
    {MeasurementKind::Area, "面积", "Area"},
    {MeasurementKind::Vehicle, "车载", "Vehicle"},
    {MeasurementKind::LengthWidth, "长宽", "LengthWidth"},
    {MeasurementKind::Distance, "距离", "Distance"},
};

// "面积", "车载", "长宽", "距离".
const char* MeasurementKindWord(MeasurementKind kind);

// "Area", "Vehicle", "LengthWidth", "Distance".
const char* MeasurementKindName(MeasurementKind kind);

// The start time read from the file's name, on the device's clock; its
// fields are whatever the name's digits gave, a valid time or not.
using MeasurementStamp = LocalDateTime;

// The three records one import writes; the program keeps one instance for the
// whole run, and the plot and the exports only read it.
struct Measurement {
    MeasurementStamp stamp;
    TrackTable table;
    ResultsText results;
};

// Writes the stamp line "时间: YYYY-MM-DD hh:mm:ss\r\n" as the new results
// text and empties the table.
void StartMeasurement(Measurement& measurement);

// Appends GBK text to the results text, cut at its limit on a whole GBK
// character, as ClassifyLine does with a text line.
void AppendToResults(ResultsText& results, const char* gbkText);

// The results text as UTF-8, for display.
std::string ResultsTextAsUtf8(const ResultsText& results);

}  // namespace ostrel
