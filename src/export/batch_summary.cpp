#include "batch_summary.hpp"

#include <algorithm>

#include "area_units.hpp"
#include "field_figures.hpp"
#include "figure_table.hpp"
#include "file_name.hpp"
#include "json_text.hpp"
#include "measurement_field.hpp"
#include "measurement_figures.hpp"
#include "output_text.hpp"
#include "track_location.hpp"

namespace ostrel {

using Type = SummaryValueType;

const SummaryColumn kSummaryColumns[kSummaryColumnCount] = {
    {"file", Type::Text},
    {"track", Type::Integer},
    {"track_name", Type::Text},
    {"status", Type::Text},
    {"reason", Type::Text},
    {"format", Type::Text},
    {"kind", Type::Text},
    {"stamp", Type::DateTime},
    {"points", Type::Integer},
    {"lines_left_out", Type::Integer},
    {"lines_skipped", Type::Integer},
    {FigureName(Figure::DeviceAreaM2), Type::Real},
    {FigureName(Figure::DeviceAreaMu), Type::Real},
    {FigureName(Figure::DeviceLength), Type::Real},
    {FigureName(Figure::DeviceStraight), Type::Real},
    {FigureName(Figure::AreaM2), Type::Real},
    {FigureName(Figure::AreaMu), Type::Real},
    {FigureName(Figure::AreaHa), Type::Real},
    {FigureName(Figure::AreaAcre), Type::Real},
    {FigureName(Figure::Perimeter), Type::Real},
    {FigureName(Figure::TrackLength), Type::Real},
    {"gaps", Type::Integer},
    {"longest_gap_m", Type::Real},
    {FigureName(Figure::AreaVsDevicePercent), Type::Real},
    {"self_intersecting", Type::Boolean},
    {"centroid_latitude", Type::Real},
    {"centroid_longitude", Type::Real},
    {"min_latitude", Type::Real},
    {"min_longitude", Type::Real},
    {"max_latitude", Type::Real},
    {"max_longitude", Type::Real},
    {"sha256", Type::Text},
    {"duplicate_of", Type::Text},
    kFieldColumns[0],
    kFieldColumns[1],
    kFieldColumns[2],
    kFieldColumns[3],
    kFieldColumns[4],
    kFieldColumns[5],
    kFieldColumns[6],
    kFieldColumns[7],
    kFieldColumns[8],
    kFieldColumns[9],
    kFieldColumns[10],
    kFieldColumns[11],
};
static_assert(kSummaryColumnCount - kFieldAreaM2Column == kFieldColumnCount,
              "the field's columns close the row, in the order of kFieldColumns");

namespace {

// A figure's text from the figure table; an absent figure is an empty cell.
std::string Cell(Figure figure, std::optional<double> value) { return FigureText(figure, value).value_or(""); }

void FillFigures(SummaryRecord& record, const MeasurementFigures& f) {
    auto& v = record.values;
    const DeviceResults& d = f.device;
    v[kDeviceAreaM2Column] = Cell(Figure::DeviceAreaM2, d.areaSquareMetres);
    v[kDeviceAreaMuColumn] = Cell(Figure::DeviceAreaMu, d.areaMu);
    v[kDeviceLengthColumn] = Cell(Figure::DeviceLength, d.trackLength);
    v[kDeviceStraightColumn] = Cell(Figure::DeviceStraight, d.straightDistance);
    if (f.area) {
        const AreaInUnits area = AreaFromSquareMetres(*f.area);
        v[kAreaM2Column] = Cell(Figure::AreaM2, area.squareMetres);
        v[kAreaMuColumn] = Cell(Figure::AreaMu, area.mu);
        v[kAreaHaColumn] = Cell(Figure::AreaHa, area.hectares);
        v[kAreaAcreColumn] = Cell(Figure::AreaAcre, area.acres);
    }
    v[kPerimeterColumn] = Cell(Figure::Perimeter, f.perimeter);
    v[kTrackLengthColumn] = Cell(Figure::TrackLength, f.trackLength);
    v[kGapsColumn] = std::to_string(f.gaps);
    if (f.gaps > 0) v[kLongestGapColumn] = Cell(Figure::TrackLength, f.longestGap);
    if (f.areaVsDevice) v[kAreaVsDeviceColumn] = Cell(Figure::AreaVsDevicePercent, *f.areaVsDevice * 100.0);
    if (f.selfIntersecting) v[kSelfIntersectingColumn] = *f.selfIntersecting ? "true" : "false";
}

void FillLocation(SummaryRecord& record, TrackView points, const std::vector<GeoPosition>& outline) {
    auto& v = record.values;
    if (const std::optional<GeoPosition> centre = MeasurementCentroid(points, outline)) {
        // Worked out, not measured: eight decimals (about a millimetre) say all it holds.
        v[kCentroidLatitudeColumn] = FormatFixed(centre->latitude, 8);
        v[kCentroidLongitudeColumn] = FormatFixed(centre->longitude, 8);
    }
    if (const std::optional<GeoExtent> box = TrackExtent(points)) {
        v[kMinLatitudeColumn] = FormatDegrees(box->minLatitude);
        v[kMinLongitudeColumn] = FormatDegrees(box->minLongitude);
        v[kMaxLatitudeColumn] = FormatDegrees(box->maxLatitude);
        v[kMaxLongitudeColumn] = FormatDegrees(box->maxLongitude);
    }
}

}  // namespace

SummaryRecord SummaryRecordOf(const LoadedMeasurement& measurement, bool withShapes) {
    SummaryRecord record;
    auto& v = record.values;
    v[kFileColumn] = measurement.path;
    v[kTrackColumn] = std::to_string(measurement.track);
    v[kTrackNameColumn] = measurement.trackName;
    v[kStatusColumn] = "read";
    v[kFormatColumn] = SourceFormatName(measurement.format);
    v[kKindColumn] = MeasurementKindName(measurement.kind);
    v[kStampColumn] = FormatIso8601(measurement.Stamp(), measurement.utcOffsetMinutes).value_or("");
    const TrackView points = measurement.AllPoints();
    v[kPointsColumn] = std::to_string(points.size());
    const LeftOut& left = measurement.leftOut;
    v[kLinesLeftOutColumn] = std::to_string(left.beyondTable);
    v[kLinesSkippedColumn] = std::to_string(left.unreadable + left.offEarth + left.noFix + left.badChecksums);
    const MeasurementFigures figures = ComputeMeasurementFigures(measurement);
    FillFigures(record, figures);
    FillLocation(record, points, figures.outline);
    v[kSha256Column] = measurement.sha256;
    const MeasurementField field = FieldOfMeasurement(measurement);
    const std::array<std::string, kFieldColumnCount> fieldTexts = FieldColumnTexts(field);
    std::copy(fieldTexts.begin(), fieldTexts.end(), v.begin() + kFieldAreaM2Column);
    record.areaKind = IsAreaKind(measurement.kind);
    if (withShapes) {
        record.track.reserve(points.size());
        for (const TrackPoint& p : points) record.track.push_back(GeoPosition{p.latitude, p.longitude});
        record.outline = figures.outline;
        record.parcel = FieldRing(field.field);
    }
    return record;
}

SummaryRecord SkippedRecord(const std::string& path, const std::string& reason) {
    SummaryRecord record;
    record.values[kFileColumn] = path;
    record.values[kStatusColumn] = "skipped";
    record.values[kReasonColumn] = reason;
    return record;
}

SummaryRecord WaypointsRecord(const LoadedMeasurement& measurement) {
    SummaryRecord record;
    auto& v = record.values;
    v[kFileColumn] = measurement.path;
    v[kTrackColumn] = "1";
    v[kStatusColumn] = "waypoints";
    v[kReasonColumn] = "only waypoints (" + std::to_string(measurement.waypoints) +
                       "), no track or route: the window can take them as a field's corners";
    v[kFormatColumn] = SourceFormatName(measurement.format);
    v[kPointsColumn] = std::to_string(measurement.waypoints);
    v[kSha256Column] = measurement.sha256;
    return record;
}

std::optional<SummaryFormat> SummaryFormatNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, SummaryFormat> kNames[] = {
        {"csv", SummaryFormat::Csv},
        {"json", SummaryFormat::Json},
        {"gpkg", SummaryFormat::GeoPackage},
        {"geojson", SummaryFormat::GeoJson},
    };
    return ValueNamed(kNames, name);
}

std::optional<SummaryFormat> SummaryFormatOfPath(std::string_view path) {
    return SummaryFormatNamed(ExtensionOf(path));
}

std::string SummaryCsvTypes() {
    std::string line;
    for (std::size_t i = 0; i < kSummaryColumnCount; ++i) {
        if (i > 0) line += ',';
        const char* type = "String";
        switch (kSummaryColumns[i].type) {
            case Type::Text: type = "String"; break;
            case Type::Integer: type = "Integer"; break;
            case Type::Real: type = "Real"; break;
            case Type::Boolean: type = "Integer(Boolean)"; break;
            case Type::DateTime: type = "DateTime"; break;
        }
        if (i == kCentroidLatitudeColumn) type = "CoordY";
        if (i == kCentroidLongitudeColumn) type = "CoordX";
        line += '"' + std::string(type) + '"';
    }
    return line + "\n";
}

SummaryWriter::SummaryWriter(SummaryFormat format) : m_format(format) {
    if (m_format == SummaryFormat::Json) {
        m_text = "{\"files\":[";
        return;
    }
    m_text = "\xEF\xBB\xBF";  // UTF-8, for spreadsheet programs on a Chinese desktop
    for (std::size_t i = 0; i < kSummaryColumnCount; ++i) {
        if (i > 0) m_text += ',';
        m_text += kSummaryColumns[i].name;
    }
    m_text += "\r\n";
}

void SummaryWriter::Add(const SummaryRecord& record) {
    const bool read = record.IsRead();
    if (m_format == SummaryFormat::Csv) {
        for (std::size_t i = 0; i < kSummaryColumnCount; ++i) {
            if (i > 0) m_text += ',';
            if (kSummaryColumns[i].type == Type::Text) {
                AppendCsvText(m_text, record.values[i]);
            } else {
                AppendCsvField(m_text, record.values[i]);
            }
        }
        m_text += "\r\n";
    } else {
        // A skipped file has its path, status and reason only; a file read has no reason.
        m_text += m_read + m_skipped == 0 ? "\n{" : ",\n{";
        bool first = true;
        for (std::size_t i = 0; i < kSummaryColumnCount; ++i) {
            const bool identifies = i == kFileColumn || i == kStatusColumn;
            if (read ? i == kReasonColumn : !(identifies || i == kReasonColumn)) continue;
            if (!first) m_text += ',';
            first = false;
            AppendJsonString(m_text, kSummaryColumns[i].name, JsonTextMode::Data);
            m_text += ':';
            const std::string& value = record.values[i];
            const Type type = kSummaryColumns[i].type;
            if (value.empty() && !identifies) {
                m_text += "null";
            } else if (type == Type::Real) {
                // The columns' texts are the shortest or fixed forms; a whole number gets its point here.
                m_text += AsRealText(value);
            } else if (type == Type::Integer || type == Type::Boolean) {
                m_text += value;
            } else {
                AppendJsonString(m_text, value, JsonTextMode::Data);
            }
        }
        m_text += '}';
    }
    ++(read ? m_read : m_skipped);
}

std::string SummaryWriter::TakeText() {
    std::string taken;
    taken.swap(m_text);
    return taken;
}

std::string SummaryWriter::Finish() {
    if (m_format == SummaryFormat::Json) {
        m_text += "\n],\"read\":" + std::to_string(m_read) + ",\"skipped\":" + std::to_string(m_skipped) + "}\n";
    }
    return TakeText();
}

}  // namespace ostrel
