#include "track_export.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "area_units.hpp"
#include "field_figures.hpp"
#include "field_lines.hpp"
#include "figure_table.hpp"
#include "file_name.hpp"
#include "grid_export.hpp"
#include "json_text.hpp"
#include "map_datum.hpp"
#include "measurement_figures.hpp"
#include "output_file.hpp"
#include "output_text.hpp"
#include "plane_projection.hpp"
#include "side_files.hpp"
#include "staging_folder.hpp"
#include "track_location.hpp"

namespace ostrel {
namespace {

// What every format says about the measurement, worked out once.
struct ExportContext {
    const LoadedMeasurement& measurement;
    TrackView points;  // every point of the measurement
    MeasurementFigures figures;
    std::string fileName;  // the file's name as valid UTF-8
    std::optional<std::string> stampIso;
    std::string title;    // "面积测量 2015-04-09 20:25:00", or the file's name without a stamp
    std::string results;  // the ResultsText as UTF-8
};

ExportContext MakeContext(const LoadedMeasurement& measurement) {
    ExportContext context{measurement, measurement.AllPoints(), ComputeMeasurementFigures(measurement),
                          ToValidUtf8(measurement.ShownName()), {}, {}, {}};
    const LocalDateTime& stamp = measurement.Stamp();
    context.stampIso = FormatIso8601(stamp, measurement.utcOffsetMinutes);
    const std::optional<std::string> readable = FormatReadable(stamp);
    context.title = readable ? std::string(MeasurementKindWord(measurement.kind)) + "测量 " + *readable
                             : context.fileName;
    context.results = ResultsTextAsUtf8(measurement.records.results);
    return context;
}

// Our figures as lines of text, for the descriptions of KML and GPX; a
// track has no area lines.
std::string FiguresText(const ExportContext& c) {
    const MeasurementFigures& f = c.figures;
    std::string text = "WGS-84 track length: " + ShownFigure(Figure::TrackLength, f.trackLength) + " m\n";
    if (f.area) {
        const AreaInUnits area = AreaFromSquareMetres(*f.area);
        text += "WGS-84 area: " + ShownFigure(Figure::AreaM2, area.squareMetres) + " m2 = " +
                ShownFigure(Figure::AreaMu, area.mu) + " mu = " + ShownFigure(Figure::AreaHa, area.hectares) +
                " ha = " + ShownFigure(Figure::AreaAcre, area.acres) + " acre\n";
        text += "WGS-84 perimeter: " + ShownFigure(Figure::Perimeter, f.perimeter) + " m\n";
    }
    return text;
}

std::string Description(const ExportContext& c) { return c.results + FiguresText(c); }

// --- The properties of a feature, for GeoJSON and KML ----------------------

enum class PropertyType { Text, Integer, Real, Boolean };

struct Property {
    const char* name;
    PropertyType type;
    std::optional<std::string> value;  // as written; a real always with its point
};

// A figure as a real property: the figure table's text, with a decimal
// point where it has none ("220.0"), so that readers type the field Real.
Property FigureProperty(Figure figure, std::optional<double> value) {
    std::optional<std::string> text = FigureText(figure, value);
    if (text) *text = AsRealText(*text);
    return {FigureName(figure), PropertyType::Real, text};
}

// A column's text as a property typed as the column is; an empty text is absent.
Property ColumnProperty(const SummaryColumn& column, const std::string& text) {
    PropertyType type = PropertyType::Text;
    switch (column.type) {
        case SummaryValueType::Integer: type = PropertyType::Integer; break;
        case SummaryValueType::Real: type = PropertyType::Real; break;
        case SummaryValueType::Boolean: type = PropertyType::Boolean; break;
        case SummaryValueType::Text:
        case SummaryValueType::DateTime: break;
    }
    if (text.empty()) return {column.name, type, std::nullopt};
    return {column.name, type, type == PropertyType::Real ? AsRealText(text) : text};
}

std::optional<double> Converted(std::optional<double> squareMetres, double (*to)(double)) {
    return squareMetres ? std::optional<double>(to(*squareMetres)) : std::nullopt;
}

// What says which measurement a feature is of, and which part of it.
std::vector<Property> IdentityProperties(const ExportContext& c, const char* part) {
    using T = PropertyType;
    return {
        {"name", T::Text, c.fileName},
        {"part", T::Text, std::string(part)},
        {"format", T::Text, std::string(SourceFormatName(c.measurement.format))},
        {"kind", T::Text, std::string(MeasurementKindName(c.measurement.kind))},
        {"stamp", T::Text, c.stampIso},
    };
}

std::vector<Property> Properties(const ExportContext& c, const char* part) {
    const MeasurementFigures& f = c.figures;
    const DeviceResults& d = f.device;
    const LeftOut& left = c.measurement.leftOut;
    std::optional<double> percent;
    if (f.areaVsDevice) percent = *f.areaVsDevice * 100.0;
    std::optional<std::string> crossing;
    if (f.selfIntersecting) crossing = *f.selfIntersecting ? "true" : "false";
    using T = PropertyType;
    std::vector<Property> properties = IdentityProperties(c, part);
    properties.insert(properties.end(), {
        {"points", T::Integer, std::to_string(c.points.size())},
        {"lines_left_out", T::Integer, std::to_string(left.beyondTable)},
        {"lines_skipped", T::Integer, std::to_string(left.unreadable + left.offEarth + left.noFix + left.badChecksums)},
        FigureProperty(Figure::DeviceAreaM2, d.areaSquareMetres),
        FigureProperty(Figure::DeviceAreaMu, d.areaMu),
        FigureProperty(Figure::DeviceAreaHa, Converted(d.areaSquareMetres, SquareMetresToHectares)),
        FigureProperty(Figure::DeviceAreaAcre, Converted(d.areaSquareMetres, SquareMetresToAcres)),
        FigureProperty(Figure::DeviceLength, d.trackLength),
        FigureProperty(Figure::DeviceStraight, d.straightDistance),
        FigureProperty(Figure::AreaM2, f.area),
        FigureProperty(Figure::AreaMu, Converted(f.area, SquareMetresToMu)),
        FigureProperty(Figure::AreaHa, Converted(f.area, SquareMetresToHectares)),
        FigureProperty(Figure::AreaAcre, Converted(f.area, SquareMetresToAcres)),
        FigureProperty(Figure::Perimeter, f.perimeter),
        FigureProperty(Figure::TrackLength, f.trackLength),
        FigureProperty(Figure::AreaVsDevicePercent, percent),
        {"self_intersecting", T::Boolean, crossing},
        {"results", T::Text, c.results},
    });
    return properties;
}

// The fitted field's properties, named and typed as the summary's columns
// are; not the cleaned length, an open track's, which no field has.
std::vector<Property> FieldProperties(const ExportContext& c, const MeasurementField& field) {
    std::vector<Property> properties = IdentityProperties(c, "field");
    const std::array<std::string, kFieldColumnCount> texts = FieldColumnTexts(field);
    for (std::size_t i = 0; i < kFieldColumnCount; ++i) {
        if (std::string_view(kFieldColumns[i].name) == FigureName(Figure::CleanedLength)) continue;
        properties.push_back(ColumnProperty(kFieldColumns[i], texts[i]));
    }
    return properties;
}

// --- GeoJSON -------------------------------------------------------------

void AppendGeoJsonProperties(std::string& out, const std::vector<Property>& properties) {
    out += '{';
    bool first = true;
    for (const Property& p : properties) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, p.name, JsonTextMode::Data);
        out += ':';
        if (!p.value) {
            out += "null";
        } else if (p.type == PropertyType::Text) {
            AppendJsonString(out, *p.value, JsonTextMode::Data);
        } else {
            out += *p.value;
        }
    }
    out += '}';
}

void AppendJsonPosition(std::string& out, double latitude, double longitude) {
    out += '[' + FormatDegrees(longitude) + ',' + FormatDegrees(latitude) + ']';
}

// Where each segment of the track begins and ends, as [begin, end) of its
// points: one for a track walked in one go. A track whose segments are not
// each a line of two points or more is given as one line, as it was walked
// for its figures, gaps and all.
std::vector<std::pair<size_t, size_t>> SegmentsOf(const ExportContext& c) {
    std::vector<std::pair<size_t, size_t>> segments;
    size_t begin = 0;
    for (const size_t start : c.measurement.segmentStarts) {
        if (start <= begin || start >= c.points.size()) return {{0, c.points.size()}};
        segments.emplace_back(begin, start);
        begin = start;
    }
    segments.emplace_back(begin, c.points.size());
    for (const auto& [first, last] : segments) {
        if (last - first < 2) return {{0, c.points.size()}};
    }
    return segments;
}

void AppendJsonLine(std::string& out, TrackView points, size_t begin, size_t end) {
    out += '[';
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) out += ',';
        AppendJsonPosition(out, points[i].latitude, points[i].longitude);
    }
    out += ']';
}

// A LineString, or for a track of several segments a MultiLineString, so
// that no reader draws the gaps between them as walked.
void AppendTrackGeometry(std::string& out, const ExportContext& c) {
    const TrackView points = c.points;
    if (points.empty()) {
        out += "null";
        return;
    }
    if (points.size() == 1) {  // a LineString needs two positions
        out += "{\"type\":\"Point\",\"coordinates\":";
        AppendJsonPosition(out, points[0].latitude, points[0].longitude);
        out += '}';
        return;
    }
    const std::vector<std::pair<size_t, size_t>> segments = SegmentsOf(c);
    if (segments.size() == 1) {
        out += "{\"type\":\"LineString\",\"coordinates\":";
        AppendJsonLine(out, points, 0, points.size());
        out += '}';
        return;
    }
    out += "{\"type\":\"MultiLineString\",\"coordinates\":[";
    for (size_t s = 0; s < segments.size(); ++s) {
        if (s > 0) out += ',';
        AppendJsonLine(out, points, segments[s].first, segments[s].second);
    }
    out += "]}";
}

void AppendOutlineGeometry(std::string& out, const std::vector<GeoPosition>& outline) {
    out += "{\"type\":\"Polygon\",\"coordinates\":[[";
    for (const GeoPosition& p : outline) {
        AppendJsonPosition(out, p.latitude, p.longitude);
        out += ',';
    }
    AppendJsonPosition(out, outline.front().latitude, outline.front().longitude);
    out += "]]}";
}

std::string WriteGeoJson(const ExportContext& c, ExportPart part) {
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[\n";
    if (part == ExportPart::Track) {
        out += "{\"type\":\"Feature\",\"properties\":";
        AppendGeoJsonProperties(out, Properties(c, "track"));
        out += ",\"geometry\":";
        AppendTrackGeometry(out, c);
        out += "}\n";
    } else if (part == ExportPart::Outline && !c.figures.outline.empty()) {
        out += "{\"type\":\"Feature\",\"properties\":";
        AppendGeoJsonProperties(out, Properties(c, "outline"));
        out += ",\"geometry\":";
        AppendOutlineGeometry(out, c.figures.outline);
        out += "}\n";
    }
    out += "]}\n";
    return out;
}

std::string WriteFieldGeoJson(const ExportContext& c, const MeasurementField& field) {
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[\n{\"type\":\"Feature\",\"properties\":";
    AppendGeoJsonProperties(out, FieldProperties(c, field));
    out += ",\"geometry\":";
    AppendOutlineGeometry(out, FieldRing(field.field));
    out += "}\n]}\n";
    return out;
}

// --- KML -----------------------------------------------------------------

constexpr const char* kKmlSchemaId = "ostrel_measurement";
constexpr const char* kKmlFieldSchemaId = "ostrel_field";

void AppendXmlElement(std::string& out, const char* name, std::string_view text) {
    out += '<';
    out += name;
    out += '>';
    AppendXmlText(out, text);
    out += "</";
    out += name;
    out += ">\n";
}

// The fields of the placemarks' data, typed, so that GDAL gives every
// placemark the same fields of the same types.
void AppendKmlSchema(std::string& out, const char* schemaId, const std::vector<Property>& properties) {
    static constexpr const char* kTypes[] = {"string", "int", "double", "bool"};
    out += "<Schema name=\"";
    out += schemaId;
    out += "\" id=\"";
    out += schemaId;
    out += "\">\n";
    for (const Property& p : properties) {
        out += "<SimpleField name=\"";
        out += p.name;
        out += "\" type=\"";
        out += kTypes[static_cast<int>(p.type)];
        out += "\"/>\n";
    }
    out += "</Schema>\n";
}

void AppendKmlPlacemarkStart(std::string& out, const ExportContext& c, const std::string& name,
                             const std::string& description, const char* schemaId,
                             const std::vector<Property>& properties) {
    out += "<Placemark>\n";
    AppendXmlElement(out, "name", name);
    AppendXmlElement(out, "description", description);
    if (c.stampIso) out += "<TimeStamp><when>" + *c.stampIso + "</when></TimeStamp>\n";
    out += "<ExtendedData><SchemaData schemaUrl=\"#";
    out += schemaId;
    out += "\">\n";
    for (const Property& p : properties) {
        if (!p.value) continue;  // absent: the field is null
        out += "<SimpleData name=\"";
        out += p.name;
        out += "\">";
        AppendXmlText(out, *p.value);
        out += "</SimpleData>\n";
    }
    out += "</SchemaData></ExtendedData>\n";
}

std::string KmlCoordinate(double latitude, double longitude) {
    return FormatDegrees(longitude) + ',' + FormatDegrees(latitude);
}

// A polygon of `ring` (not closed) closed back to its first position, with
// the placemark's end.
void AppendKmlPolygonEnd(std::string& out, const std::vector<GeoPosition>& ring) {
    out += "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>\n";
    for (const GeoPosition& p : ring) out += KmlCoordinate(p.latitude, p.longitude) + '\n';
    out += KmlCoordinate(ring.front().latitude, ring.front().longitude) + '\n';
    out += "</coordinates></LinearRing></outerBoundaryIs></Polygon>\n</Placemark>\n";
}

constexpr const char* kKmlStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n";
constexpr const char* kKmlEnd = "</Document>\n</kml>\n";

std::string WriteKml(const ExportContext& c) {
    const TrackView points = c.points;
    const std::string description = Description(c);
    std::string out = kKmlStart;
    AppendXmlElement(out, "name", c.fileName);
    AppendKmlSchema(out, kKmlSchemaId, Properties(c, ""));
    AppendKmlPlacemarkStart(out, c, c.title, description, kKmlSchemaId, Properties(c, "track"));
    if (points.size() == 1) {
        out += "<Point><coordinates>" + KmlCoordinate(points[0].latitude, points[0].longitude) +
               "</coordinates></Point>\n";
    } else if (points.size() > 1) {
        // A track of several segments: a line each, in one MultiGeometry.
        const std::vector<std::pair<size_t, size_t>> segments = SegmentsOf(c);
        if (segments.size() > 1) out += "<MultiGeometry>\n";
        for (const auto& [begin, end] : segments) {
            out += "<LineString><tessellate>1</tessellate><coordinates>\n";
            for (size_t i = begin; i < end; ++i) out += KmlCoordinate(points[i].latitude, points[i].longitude) + '\n';
            out += "</coordinates></LineString>\n";
        }
        if (segments.size() > 1) out += "</MultiGeometry>\n";
    }
    out += "</Placemark>\n";
    const std::vector<GeoPosition>& outline = c.figures.outline;
    if (!outline.empty()) {
        AppendKmlPlacemarkStart(out, c, c.title + " 边界", description, kKmlSchemaId, Properties(c, "outline"));
        AppendKmlPolygonEnd(out, outline);
    }
    return out + kKmlEnd;
}

// The fitted field alone: one placemark, its polygon counter-clockwise as
// OGC's KML asks of an outer boundary, the field's lines as its description.
std::string WriteFieldKml(const ExportContext& c, const MeasurementField& field) {
    const std::vector<Property> properties = FieldProperties(c, field);
    std::string out = kKmlStart;
    AppendXmlElement(out, "name", c.fileName);
    AppendKmlSchema(out, kKmlFieldSchemaId, properties);
    AppendKmlPlacemarkStart(out, c, c.title + " 地块", FieldResultsLines(field.field), kKmlFieldSchemaId, properties);
    AppendKmlPolygonEnd(out, FieldRing(field.field));
    return out + kKmlEnd;
}

// --- GPX -----------------------------------------------------------------

std::string WriteGpx(const ExportContext& c) {
    const TrackView points = c.points;
    const std::string description = Description(c);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"Ostrel\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<metadata>\n";
    AppendXmlElement(out, "name", c.fileName);
    AppendXmlElement(out, "desc", description);
    if (c.stampIso) AppendXmlElement(out, "time", *c.stampIso);
    out += "</metadata>\n<trk>\n";
    AppendXmlElement(out, "name", c.title);
    AppendXmlElement(out, "desc", description);
    AppendXmlElement(out, "type", MeasurementKindName(c.measurement.kind));
    out += "<trkseg>\n";
    const std::vector<std::optional<LocalDateTime>>& times = c.measurement.pointTimes;
    const std::vector<std::pair<size_t, size_t>> segments = SegmentsOf(c);
    for (size_t i = 0; i < points.size(); ++i) {
        // Each segment of the track its own, as the log gave them.
        if (i > 0 && std::any_of(segments.begin(), segments.end(), [i](const auto& s) { return s.first == i; })) {
            out += "</trkseg>\n<trkseg>\n";
        }
        const TrackPoint& p = points[i];
        out += "<trkpt lat=\"" + FormatDegrees(p.latitude) + "\" lon=\"" + FormatDegrees(p.longitude) + "\">";
        if (i < times.size() && times[i]) {
            if (const std::optional<std::string> time = FormatIso8601(*times[i], c.measurement.utcOffsetMinutes)) {
                out += "<time>" + *time + "</time>";
            }
        }
        out += "</trkpt>\n";
    }
    out += "</trkseg>\n</trk>\n</gpx>\n";
    return out;
}

// --- CSV -----------------------------------------------------------------

// The columns, and their types for the .csvt beside the CSV.
constexpr const char* kCsvHeader =
    "point,latitude,longitude,time,kind,stamp,bd09_latitude,bd09_longitude,gk_zone,gk_northing,gk_easting";
constexpr const char* kCsvTypes =
    "\"Integer\",\"CoordY\",\"CoordX\",\"DateTime\",\"String\",\"DateTime\",\"Real\",\"Real\",\"Integer\","
    "\"Real\",\"Real\"\n";

std::string WriteCsv(const ExportContext& c) {
    const TrackView points = c.points;
    const LoadedMeasurement& m = c.measurement;
    // The BOM tells spreadsheet programs on a Chinese desktop that this is
    // UTF-8 rather than the local code page; GDAL reads past it.
    std::string out = "\xEF\xBB\xBF" + std::string(kCsvHeader) + "\r\n";
    if (points.empty()) return out;
    const std::optional<GeoPosition> centre = MeasurementCentroid(points, c.figures.outline);
    const int zone = ThreeDegreeZone(centre ? centre->longitude : points[0].longitude);
    const std::string kindAndStamp =
        std::string(",") + MeasurementKindName(m.kind) + ',' + c.stampIso.value_or("") + ',';
    for (size_t i = 0; i < points.size(); ++i) {
        const TrackPoint& p = points[i];
        double mapLatitude = 0.0, mapLongitude = 0.0;
        ConvertToMapDatum(p.latitude, p.longitude, mapLatitude, mapLongitude);
        const GaussKruegerCoordinates plane = ProjectToGaussKrueger(p, zone);
        std::optional<std::string> time;
        if (i < m.pointTimes.size() && m.pointTimes[i]) time = FormatIso8601(*m.pointTimes[i], m.utcOffsetMinutes);
        out += std::to_string(i + 1) + ',' + FormatDegrees(p.latitude) + ',' + FormatDegrees(p.longitude) + ',' +
               time.value_or("") + kindAndStamp + FormatFixed(mapLatitude, 6) + ',' + FormatFixed(mapLongitude, 6) +
               ',' + std::to_string(zone) + ',' + FormatFixed(plane.northing, 4) + ',' +
               FormatFixed(plane.easting, 4) + "\r\n";
    }
    return out;
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, ExportFormat> kNames[] = {
        {"geojson", ExportFormat::GeoJson},
        {"kml", ExportFormat::Kml},
        {"gpx", ExportFormat::Gpx},
        {"csv", ExportFormat::Csv},
        {"dxf", ExportFormat::Dxf},
        {"shp", ExportFormat::Shapefile},
        {"cass", ExportFormat::Cass},
        {"jzd", ExportFormat::Jzd},
    };
    return ValueNamed(kNames, name);
}

const char* ExportFormatName(ExportFormat format) {
    switch (format) {
        case ExportFormat::GeoJson: return "geojson";
        case ExportFormat::Kml: return "kml";
        case ExportFormat::Gpx: return "gpx";
        case ExportFormat::Csv: return "csv";
        case ExportFormat::Dxf: return "dxf";
        case ExportFormat::Shapefile: return "shp";
        case ExportFormat::Cass: return "cass";
        case ExportFormat::Jzd: return "jzd";
    }
    return "";
}

bool IsGridFormat(ExportFormat format) {
    return format == ExportFormat::Dxf || format == ExportFormat::Shapefile || format == ExportFormat::Cass ||
           format == ExportFormat::Jzd;
}

std::optional<ExportFormat> ExportFormatOfPath(std::string_view path) {
    static constexpr std::pair<std::string_view, ExportFormat> kExtensions[] = {
        {"geojson", ExportFormat::GeoJson},
        {"json", ExportFormat::GeoJson},
        {"kml", ExportFormat::Kml},
        {"gpx", ExportFormat::Gpx},
        {"csv", ExportFormat::Csv},
        {"dxf", ExportFormat::Dxf},
        {"shp", ExportFormat::Shapefile},
        {"dat", ExportFormat::Cass},
        {"jzd", ExportFormat::Jzd},
        {"txt", ExportFormat::Jzd},
    };
    return ValueNamed(kExtensions, ExtensionOf(path));
}

std::optional<ExportPart> ExportPartNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, ExportPart> kNames[] = {
        {"track", ExportPart::Track},
        {"outline", ExportPart::Outline},
        {"field", ExportPart::Field},
    };
    return ValueNamed(kNames, name);
}

Outcome CanHoldField(ExportFormat format) {
    if (format == ExportFormat::GeoJson || format == ExportFormat::Kml) return {};
    if (IsGridFormat(format)) {
        return Failure{{}, 0, std::string(ExportFormatName(format)) + " holds the field already, with the walk "
                                                                     "where it has a place for it: give no --part"};
    }
    const char* name = format == ExportFormat::Gpx ? "GPX" : "CSV";
    return Failure{{}, 0,
                   std::string("a field is a polygon, which ") + name +
                       " has no place for (its points and lines only); export it as GeoJSON or KML"};
}

Result<std::string> ExportField(const LoadedMeasurement& measurement, const MeasurementField& field,
                                ExportFormat format) {
    if (Outcome holds = CanHoldField(format); !holds) return holds;
    if (!field.field.IsFitted()) {
        const FieldStatus status = field.field.status;
        return Failure{measurement.path, 0,
                       std::string("no field to export: ") + FieldStatusWords(status) + " (" + FieldStatusCode(status) +
                           "); nothing written"};
    }
    const ExportContext context = MakeContext(measurement);
    return format == ExportFormat::Kml ? WriteFieldKml(context, field) : WriteFieldGeoJson(context, field);
}

std::string ExportTrack(const LoadedMeasurement& measurement, ExportFormat format, ExportPart part) {
    const ExportContext context = MakeContext(measurement);
    switch (format) {
        case ExportFormat::GeoJson: return WriteGeoJson(context, part);
        case ExportFormat::Kml: return WriteKml(context);
        case ExportFormat::Gpx: return WriteGpx(context);
        case ExportFormat::Csv: return WriteCsv(context);
        case ExportFormat::Dxf:
        case ExportFormat::Shapefile:
        case ExportFormat::Cass:
        case ExportFormat::Jzd: break;  // the grid's files: GridExportFiles
    }
    return {};
}

bool HasExportOutline(const LoadedMeasurement& measurement) {
    return IsAreaKind(measurement.kind) && !FieldOutline(measurement.AllPoints()).empty();
}

std::vector<ExportedFile> ExportFiles(const LoadedMeasurement& measurement, ExportFormat format,
                                      const std::string& path) {
    std::vector<ExportedFile> files;
    if (format == ExportFormat::GeoJson && HasExportOutline(measurement)) {
        files.push_back({GeoJsonLayerPath(path, "outline"), ExportTrack(measurement, format, ExportPart::Outline)});
    }
    if (format == ExportFormat::Csv) {
        files.push_back({CsvSidecarPath(path, "csvt"), kCsvTypes});
        files.push_back({CsvSidecarPath(path, "prj"), kWgs84Prj});
    }
    files.push_back({path, ExportTrack(measurement, format, ExportPart::Track)});
    return files;
}

namespace {

// The files of one export, all or none: each is written whole into a
// staging folder beside the target, and only once every one is there are
// they renamed into place, the file at `path` last.
Outcome WriteFiles(const std::vector<ExportedFile>& files, const std::string& path) {
    // What is written through (a pipe, /dev/stdout) has no folder of its own for files beside it.
    struct stat existing {};
    const bool besideAFile = lstat(path.c_str(), &existing) != 0 || S_ISREG(existing.st_mode);
    if (!besideAFile || files.size() == 1) {
        for (const ExportedFile& file : files) {
            if (!besideAFile && file.path != path) continue;
            if (Outcome written = WriteOutput(file.path, file.text); !written) return written;
        }
        return {};
    }
    StagingFolder staging(path);
    if (Outcome opened = staging.Open(); !opened) return opened;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (Outcome written = WriteOutput(staging.PathOf(std::to_string(i)), files[i].text); !written) {
            Failure failure = written.failure();
            failure.what = files[i].path;
            return failure;
        }
    }
    // A name taken by what no file can replace (a folder) fails the export
    // before any file is renamed.
    for (const ExportedFile& file : files) {
        struct stat taken {};
        if (lstat(file.path.c_str(), &taken) == 0 && !S_ISREG(taken.st_mode)) {
            const int error = S_ISDIR(taken.st_mode) ? EISDIR : EEXIST;
            return Failure{file.path, error, std::string("cannot write: ") + std::strerror(error)};
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (Outcome committed = staging.Commit(std::to_string(i), files[i].path); !committed) return committed;
    }
    return {};
}

}  // namespace

Outcome WriteExport(const LoadedMeasurement& measurement, ExportFormat format, const std::string& path) {
    if (IsGridFormat(format)) return WriteExport(measurement, FieldOfMeasurement(measurement), format, path);
    return WriteFiles(ExportFiles(measurement, format, path), path);
}

Outcome WriteExport(const LoadedMeasurement& measurement, const MeasurementField& field, ExportFormat format,
                    const std::string& path) {
    if (!IsGridFormat(format)) return WriteFiles(ExportFiles(measurement, format, path), path);
    const Result<std::vector<ExportedFile>> files = GridExportFiles(measurement, field, format, path);
    if (!files) return files.failure();
    return WriteFiles(*files, path);
}

}  // namespace ostrel
