// A summary of many measurement files: one row per measurement (a log of
// several tracks gives a row for each), with the device's figures beside
// our own, for checking a season's fields at a glance.
//
// A row is a record of texts, one per column of kSummaryColumns, exactly as
// the CSV shows them; every output (CSV, JSON, the GIS layers) and the cache
// of an archive run take the same record, so that each says the same to the
// digit, and a row read back from the cache is the row the file gave.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field_geometry.hpp"
#include "loaded_measurement.hpp"

namespace ostrel {

// What a column holds; the GIS layers and a CSV's .csvt type their fields by it.
enum class SummaryValueType { Text, Integer, Real, Boolean, DateTime };

struct SummaryColumn {
    const char* name;
    SummaryValueType type;
};

// The columns, in order. An absent figure is an empty text.
enum SummaryColumnIndex : std::size_t {
    kFileColumn,            // the path as it was found
    kTrackColumn,           // which track of the file, from 1 (LoadedMeasurement::track)
    kTrackNameColumn,       // the track's own name in its log
    kStatusColumn,          // "read", "skipped", or "waypoints" (a log of loose points only)
    kReasonColumn,          // why a file was skipped (DescribeLoadFailure)
    kFormatColumn,          // the measurement's own format: SourceFormatName
    kKindColumn,            // MeasurementKindName
    kStampColumn,           // ISO 8601 with the clock's zone
    kPointsColumn,          // every point of the measurement
    kLinesLeftOutColumn,    // data lines read after the track table was full
    kLinesSkippedColumn,    // lines or records unreadable, off the Earth, without a fix or a valid checksum
    kDeviceAreaM2Column,    // the device's own figures, as its result lines give them
    kDeviceAreaMuColumn,
    kDeviceLengthColumn,
    kDeviceStraightColumn,
    kAreaM2Column,          // our geodesic figures (area kinds: area, perimeter)
    kAreaMuColumn,
    kAreaHaColumn,
    kAreaAcreColumn,
    kPerimeterColumn,
    kTrackLengthColumn,     // each segment's own length, added (no gap walked)
    kGapsColumn,            // the gaps between segments (TrackFigures::gaps)
    kLongestGapColumn,      // metres
    kAreaVsDeviceColumn,    // 100 * (area_m2 - device_area_m2) / device_area_m2
    kSelfIntersectingColumn,
    kCentroidLatitudeColumn,  // MeasurementCentroid, WGS-84 degrees
    kCentroidLongitudeColumn,
    kMinLatitudeColumn,       // TrackExtent, WGS-84 degrees
    kMinLongitudeColumn,
    kMaxLatitudeColumn,
    kMaxLongitudeColumn,
    kSha256Column,          // SHA-256 of exactly the bytes the row was read from
    kDuplicateOfColumn,     // the first file in path order with the same content
    kFieldAreaM2Column,     // the fitted field (field_figures.hpp), after the walk's columns
    kFieldArea95Column,
    kFieldAreaMuColumn,
    kFieldPerimeterColumn,
    kFieldCornersColumn,
    kPointsRemovedColumn,
    kPointsMergedColumn,
    kCleanedLengthColumn,
    kFieldStatusColumn,
    kFieldByHandColumn,     // the user's edit of the field (field_edit_file.hpp)
    kEditedColumn,
    kEditStatusColumn,
    kSummaryColumnCount
};

extern const SummaryColumn kSummaryColumns[kSummaryColumnCount];

// One row, and for the GIS layers the shapes it stands for.
struct SummaryRecord {
    std::array<std::string, kSummaryColumnCount> values;
    bool areaKind = false;  // the measurement is of a field (IsAreaKind)
    // Only when the summary asks for shapes (SummarizeFile's withShapes):
    std::vector<GeoPosition> track;    // every point, in order
    std::vector<GeoPosition> outline;  // FieldOutline, not closed; empty when it encloses nothing
    std::vector<GeoPosition> parcel;   // the fitted field's FieldRing, not closed; empty when not fitted

    bool IsRead() const { return values[kStatusColumn] == "read"; }
    bool IsWaypointsOnly() const { return values[kStatusColumn] == "waypoints"; }
    const std::string& operator[](SummaryColumnIndex column) const { return values[column]; }
};

// A file to summarise, or a path that could not be listed and why.
struct SummaryEntry {
    std::string path;
    std::string problem;  // empty for a file to read
};

// The row of a measurement read with its hash (ReadOptions::sha256): every
// column but duplicate_of, which depends on the files before it. Its field
// is worked out here (FieldOfMeasurement: the user's edit beside the file
// applied where it holds), once, on the thread that makes the row.
SummaryRecord SummaryRecordOf(const LoadedMeasurement& measurement, bool withShapes = false);

// The row of a path that was not summarised, and why.
SummaryRecord SkippedRecord(const std::string& path, const std::string& reason);

// The row of a log of loose points only (LoadedMeasurement::HoldsOnlyWaypoints):
// status "waypoints", the count as its points, the reason saying what it
// holds, its hash and where the points lie; no figures, since no track was walked.
SummaryRecord WaypointsRecord(const LoadedMeasurement& measurement);

enum class SummaryFormat { Csv, Json, GeoPackage, GeoJson };

// "csv", "json", "gpkg", "geojson" (any case); none for another name.
std::optional<SummaryFormat> SummaryFormatNamed(std::string_view name);

// The format an output's extension names (.csv, .json, .gpkg, .geojson, in
// any case); none for another extension or none.
std::optional<SummaryFormat> SummaryFormatOfPath(std::string_view path);

// The CSV's column types as a .csvt line, which GDAL reads beside the CSV
// without being asked: the centroid as the point's CoordY and CoordX.
std::string SummaryCsvTypes();

// Builds the text of a CSV or JSON summary row by row, so that no row
// outlives its line and the text can be written out as it grows. In CSV,
// text cells that a spreadsheet would run as a formula get a leading
// apostrophe (AppendCsvText); in JSON every real has its decimal point
// (AsRealText), so that a reader types each field the same in every row.
class SummaryWriter {
public:
    // Csv or Json.
    explicit SummaryWriter(SummaryFormat format);
    void Add(const SummaryRecord& record);
    // The text made since the last call; the writer goes on.
    std::string TakeText();
    // The rest of the text, to its end; the writer is spent.
    std::string Finish();

private:
    SummaryFormat m_format;
    std::string m_text;
    std::size_t m_read = 0;
    std::size_t m_skipped = 0;
};

}  // namespace ostrel
