// One measurement written for other GIS programs: GeoJSON (RFC 7946), KML
// 2.2, GPX 1.1 and CSV.
//
// Coordinates are WGS-84 as measured (not the map's BD-09, which only the CSV
// adds beside them), every point of the measurement. Area kinds (Area,
// LengthWidth) also get the closed outline as a polygon. Times carry their
// zone: "+08:00" for the device's Beijing time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loaded_measurement.hpp"

namespace ostrel {

enum class ExportFormat { GeoJson, Kml, Gpx, Csv };

// "geojson", "kml", "gpx", "csv" (any case); none for another name.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// The format a path's extension names: .geojson or .json, .kml, .gpx, .csv
// (any case); none for another extension or none.
std::optional<ExportFormat> ExportFormatOfPath(std::string_view path);

// The whole file, UTF-8, of a measurement loaded. Its name is the file's
// name; GPX points carry their own times where the measurement has them.
std::string ExportTrack(const LoadedMeasurement& measurement, ExportFormat format);

}  // namespace ostrel
