// One measurement written for other GIS programs: GeoJSON (RFC 7946), KML
// 2.2, GPX 1.1 and CSV, made so that GDAL and the programs on it take them
// without options.
//
// Coordinates are WGS-84 as measured (not the map's BD-09, which only the CSV
// adds beside them), every point of the measurement. Area kinds (Area,
// LengthWidth) also get the closed outline as a polygon. Times carry their
// zone: "+08:00" for the device's Beijing time. The field fitted from a walk
// is an export of its own (ExportField), in GeoJSON or KML.
//
// The figures (the device's, ours, what the reading left out) are properties
// of every feature, named as the summary's columns are, each typed the same
// in every feature and every file: a real always has its decimal point
// ("220.0"), so that appending one export to another (ogr2ogr -append) never
// meets a field that one file typed Integer.
//   - GeoJSON holds one part of the measurement a file: the track (a
//     LineString, a Point for a single position) or the outline (a Polygon),
//     never both, as a layer of one geometry type is what GIS programs take.
//   - KML holds the track and the outline as two placemarks, the figures in
//     their ExtendedData (typed by a Schema) and in their description.
//   - GPX holds the track with each point's own time, the figures in its
//     description.
//   - CSV holds the points, one a line, under ASCII names: the position
//     (latitude, longitude, as the .csvt beside it tells GDAL), the point's
//     time, the kind and stamp, BD-09, and standard 3-degree Gauss-Krueger
//     coordinates with their zone (gk_zone; the easting holds the zone as its
//     millions, with 500,000 m false easting). One zone for the whole
//     measurement, the zone of its centre, so that a field over a zone edge
//     stays whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fitted_field.hpp"
#include "loaded_measurement.hpp"
#include "measurement_field.hpp"
#include "outcome.hpp"

namespace ostrel {

// The first four in WGS-84 degrees; the last four in the national grid, the
// field handed to CAD, GIS and the land office (grid_export.hpp).
enum class ExportFormat { GeoJson, Kml, Gpx, Csv, Dxf, Shapefile, Cass, Jzd };

bool IsGridFormat(ExportFormat format);

// "geojson", "kml", "gpx", "csv", "dxf", "shp", "cass", "jzd" (any case);
// none for another name.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
// The name ExportFormatNamed takes.
const char* ExportFormatName(ExportFormat format);

// The format a path's extension names: .geojson or .json, .kml, .gpx, .csv,
// .dxf, .shp, .dat (the CASS point file), .jzd or .txt (the exchange file),
// any case; none for another extension or none.
std::optional<ExportFormat> ExportFormatOfPath(std::string_view path);

// The part of a measurement one file holds: the walk as measured (its track,
// or its outline), or the field fitted from it (ExportField).
enum class ExportPart { Track, Outline, Field };

// "track", "outline", "field" (any case); none for another name.
std::optional<ExportPart> ExportPartNamed(std::string_view name);

// The whole text, UTF-8, of one file of a measurement loaded. Its name is the
// file's name; GPX points carry their own times where the measurement has
// them. `part` is read for GeoJSON only, Track or Outline: the outline of a
// measurement that has none (not a field, or fewer than three distinct
// points) is a FeatureCollection without features.
std::string ExportTrack(const LoadedMeasurement& measurement, ExportFormat format,
                        ExportPart part = ExportPart::Track);

// Done for the formats that hold a polygon, GeoJSON and KML; for GPX and CSV,
// why a field cannot be written in them (nothing is named).
Outcome CanHoldField(ExportFormat format);

// The field of the measurement as the roads show it (`field`,
// FieldOfMeasurement's: the user's edit applied where it holds) as one
// polygon, its corners closed back to J1, counter-clockwise (RFC 7946's
// winding, and KML's for an outer boundary), with the field's figures as
// properties named as the summary's columns are (field_figures.hpp), the
// edit's among them (field_by_hand, edited, edit_status; corners placed by
// hand have no interval, and their field_area_m2_95 is null):
//   - GeoJSON: a FeatureCollection of the one Feature, its part "field";
//   - KML: one Placemark, the figures in its ExtendedData (typed by a
//     Schema of their own) and its description the field's results lines.
// A failure, the file named, for a walk that was not fitted, saying why in
// words and by its code ("边界自相交 (crosses_itself)"); and CanHoldField's
// for GPX and CSV.
Result<std::string> ExportField(const LoadedMeasurement& measurement, const MeasurementField& field,
                                ExportFormat format);

// True when the measurement has an outline to export (ExportPart::Outline).
bool HasExportOutline(const LoadedMeasurement& measurement);

struct ExportedFile {
    std::string path;
    std::string text;
};

// The files an export to `path` makes: the file itself (GeoJSON: the track);
// for GeoJSON of a field, its outline beside it (GeoJsonLayerPath(path,
// "outline"), "field.geojson" -> "field.outline.geojson"); for CSV, the .csvt
// and .prj that GDAL reads beside it. The window's export and `ostrel-cli
// export -o` both write these.
std::vector<ExportedFile> ExportFiles(const LoadedMeasurement& measurement, ExportFormat format,
                                      const std::string& path);

// Writes every file of ExportFiles, each whole (temporary file, then rename),
// the file at `path` last; to what is no regular file (a pipe, /dev/stdout)
// only the file itself. A failure at the first that cannot be written, which
// it names, with its errno.
// A grid format's files are those of GridExportFiles, of the field as the
// roads show it (FieldOfMeasurement), or of `field` where one is given (the
// window's, its edit as it stands).
Outcome WriteExport(const LoadedMeasurement& measurement, ExportFormat format, const std::string& path);
Outcome WriteExport(const LoadedMeasurement& measurement, const MeasurementField& field, ExportFormat format,
                    const std::string& path);

}  // namespace ostrel
