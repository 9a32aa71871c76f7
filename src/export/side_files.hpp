// Files written beside an output, named after it.
//
// A CSV gets the side files GDAL reads without being asked for them, so that
// it opens in GIS programs as typed points with no options: "<stem>.csvt",
// one line of the columns' types (the point's columns as CoordX and CoordY),
// and "<stem>.prj", their coordinate system.
//
// GeoJSON holds one layer a file, as GIS programs take a file of one
// geometry type: the layers of an output go to files beside each other,
// "<stem>.<layer>.geojson".
#pragma once

#include <string>
#include <string_view>

#include "outcome.hpp"

namespace ostrel {

// "<stem>.<extension>" for a CSV at `csvPath` ("out.csv" -> "out.csvt"), as
// GDAL looks for it: the CSV's own extension replaced.
std::string CsvSidecarPath(std::string_view csvPath, std::string_view extension);

// WGS-84 (EPSG:4326), as WKT for a .prj file.
extern const char kWgs84Prj[];

// Writes the .csvt (`types`, GDAL's quoted, comma-separated list) and the
// .prj beside the CSV, each whole or not at all; the first failure names its file.
Outcome WriteCsvSidecars(const std::string& csvPath, const std::string& types);

// Where the layer `layer` of a GeoJSON output to `target` goes: the target
// with a .geojson or .json extension (any case) taken off, then
// ".<layer>.geojson".
std::string GeoJsonLayerPath(const std::string& target, std::string_view layer);

}  // namespace ostrel
