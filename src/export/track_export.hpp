// One measurement written for other GIS programs: GeoJSON (RFC 7946), KML
// 2.2, GPX 1.1 and CSV.
//
// Coordinates are WGS-84 as measured (not the map's BD-09, which only the CSV
// adds beside them). Area kinds (Area, LengthWidth) also get the closed
// outline as a polygon. Times are Beijing time, written with "+08:00".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measurement.hpp"
#include "point_times.hpp"

namespace ostrel {

enum class ExportFormat { GeoJson, Kml, Gpx, Csv };

// "geojson", "kml", "gpx", "csv" (any case); none for another name.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// The format a path's extension names: .geojson or .json, .kml, .gpx, .csv
// (any case); none for another extension or none.
std::optional<ExportFormat> ExportFormatOfPath(std::string_view path);

// One measurement as the core read it, with what the exports need besides.
struct TrackExport {
    const Measurement& measurement;
    MeasurementKind kind;
    std::string fileName;  // UTF-8, shown as the export's name
    // The data lines' own times, one per point in table order (GPX only;
    // may be empty, and then the points carry no time).
    std::vector<std::optional<LocalDateTime>> pointTimes;
};

// The whole file, UTF-8.
std::string ExportTrack(const TrackExport& track, ExportFormat format);

}  // namespace ostrel
