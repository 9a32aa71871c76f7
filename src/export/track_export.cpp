#include "track_export.hpp"

#include <cmath>
#include <functional>

#include "area_units.hpp"
#include "file_name.hpp"
#include "json_text.hpp"
#include "map_datum.hpp"
#include "measurement_figures.hpp"
#include "output_text.hpp"
#include "plane_projection.hpp"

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
                          ToValidUtf8(measurement.FileName()), {}, {}, {}};
    const LocalDateTime& stamp = measurement.Stamp();
    context.stampIso = FormatIso8601(stamp, measurement.utcOffsetMinutes);
    const std::optional<std::string> readable = FormatReadable(stamp);
    context.title = readable ? std::string(MeasurementKindWord(measurement.kind)) + "测量 " + *readable
                             : context.fileName;
    context.results = ResultsTextAsUtf8(measurement.records.results);
    return context;
}

// Our figures as lines of text, for the descriptions of KML and GPX.
std::string FiguresText(const ExportContext& c) {
    const MeasurementFigures& f = c.figures;
    std::string text = "WGS-84 track length: " + FormatFixed(f.trackLength, 2) + " m\n";
    if (f.area) {
        const AreaInUnits area = AreaFromSquareMetres(*f.area);
        text += "WGS-84 area: " + FormatFixed(area.squareMetres, 2) + " m2 = " + FormatFixed(area.mu, 4) +
                " mu = " + FormatFixed(area.hectares, 4) + " ha = " + FormatFixed(area.acres, 4) + " acre\n";
        text += "WGS-84 perimeter: " + FormatFixed(*f.perimeter, 2) + " m\n";
    }
    return text;
}

std::string Description(const ExportContext& c) { return c.results + FiguresText(c); }

// --- GeoJSON -------------------------------------------------------------

void AppendJsonNumber(std::string& out, std::optional<double> value, int decimals = -1) {
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    out += decimals < 0 ? FormatShortest(*value) : FormatFixed(*value, decimals);
}

// Key and value of one property; the value already JSON text.
using PropertyWriter = std::function<void(std::string&)>;

void AppendProperties(std::string& out, const ExportContext& c, const char* part) {
    const MeasurementFigures& f = c.figures;
    const DeviceResults& d = f.device;
    const auto number = [](std::optional<double> value, int decimals = -1) {
        return PropertyWriter([=](std::string& o) { AppendJsonNumber(o, value, decimals); });
    };
    const auto text = [](std::optional<std::string> value) {
        return PropertyWriter([value = std::move(value)](std::string& o) {
            if (value) {
                AppendJsonString(o, *value, JsonTextMode::Data);
            } else {
                o += "null";
            }
        });
    };
    const auto convert = [](std::optional<double> m2, double (*to)(double)) {
        return m2 ? std::optional<double>(to(*m2)) : std::nullopt;
    };
    const std::pair<const char*, PropertyWriter> properties[] = {
        {"name", text(c.fileName)},
        {"part", text(std::string(part))},
        {"kind", text(std::string(MeasurementKindName(c.measurement.kind)))},
        {"stamp", text(c.stampIso)},
        {"points", number(static_cast<double>(c.points.size()))},
        {"device_area_m2", number(d.areaSquareMetres)},
        {"device_area_mu", number(d.areaMu)},
        {"device_area_ha", number(convert(d.areaSquareMetres, SquareMetresToHectares), 6)},
        {"device_area_acre", number(convert(d.areaSquareMetres, SquareMetresToAcres), 6)},
        {"device_length_m", number(d.trackLength)},
        {"device_straight_m", number(d.straightDistance)},
        {"area_m2", number(f.area, 3)},
        {"area_mu", number(convert(f.area, SquareMetresToMu), 6)},
        {"area_ha", number(convert(f.area, SquareMetresToHectares), 6)},
        {"area_acre", number(convert(f.area, SquareMetresToAcres), 6)},
        {"perimeter_m", number(f.perimeter, 3)},
        {"track_length_m", number(f.trackLength, 3)},
        {"area_difference", number(f.areaDifference, 6)},
        {"self_intersecting",
         PropertyWriter([&](std::string& o) {
             o += !f.selfIntersecting ? "null" : *f.selfIntersecting ? "true" : "false";
         })},
        {"results", text(c.results)},
    };
    out += '{';
    bool first = true;
    for (const auto& [key, write] : properties) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key, JsonTextMode::Data);
        out += ':';
        write(out);
    }
    out += '}';
}

void AppendJsonPosition(std::string& out, double latitude, double longitude) {
    out += '[' + FormatDegrees(longitude) + ',' + FormatDegrees(latitude) + ']';
}

void AppendTrackGeometry(std::string& out, TrackView points) {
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
    out += "{\"type\":\"LineString\",\"coordinates\":[";
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out += ',';
        AppendJsonPosition(out, points[i].latitude, points[i].longitude);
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

std::string WriteGeoJson(const ExportContext& c) {
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[\n";
    out += "{\"type\":\"Feature\",\"properties\":";
    AppendProperties(out, c, "track");
    out += ",\"geometry\":";
    AppendTrackGeometry(out, c.points);
    out += '}';
    if (!c.figures.outline.empty()) {
        out += ",\n{\"type\":\"Feature\",\"properties\":";
        AppendProperties(out, c, "outline");
        out += ",\"geometry\":";
        AppendOutlineGeometry(out, c.figures.outline);
        out += '}';
    }
    out += "\n]}\n";
    return out;
}

// --- KML -----------------------------------------------------------------

void AppendXmlElement(std::string& out, const char* name, std::string_view text) {
    out += '<';
    out += name;
    out += '>';
    AppendXmlText(out, text);
    out += "</";
    out += name;
    out += ">\n";
}

void AppendKmlPlacemarkStart(std::string& out, const ExportContext& c, const std::string& name) {
    out += "<Placemark>\n";
    AppendXmlElement(out, "name", name);
    AppendXmlElement(out, "description", Description(c));
    if (c.stampIso) out += "<TimeStamp><when>" + *c.stampIso + "</when></TimeStamp>\n";
}

std::string KmlCoordinate(double latitude, double longitude) {
    return FormatDegrees(longitude) + ',' + FormatDegrees(latitude);
}

std::string WriteKml(const ExportContext& c) {
    const TrackView points = c.points;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n";
    AppendXmlElement(out, "name", c.fileName);
    AppendKmlPlacemarkStart(out, c, c.title);
    if (points.size() == 1) {
        out += "<Point><coordinates>" + KmlCoordinate(points[0].latitude, points[0].longitude) +
               "</coordinates></Point>\n";
    } else if (points.size() > 1) {
        out += "<LineString><tessellate>1</tessellate><coordinates>\n";
        for (const TrackPoint& p : points) out += KmlCoordinate(p.latitude, p.longitude) + '\n';
        out += "</coordinates></LineString>\n";
    }
    out += "</Placemark>\n";
    const std::vector<GeoPosition>& outline = c.figures.outline;
    if (!outline.empty()) {
        AppendKmlPlacemarkStart(out, c, c.title + " 边界");
        out += "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>\n";
        for (const GeoPosition& p : outline) out += KmlCoordinate(p.latitude, p.longitude) + '\n';
        out += KmlCoordinate(outline.front().latitude, outline.front().longitude) + '\n';
        out += "</coordinates></LinearRing></outerBoundaryIs></Polygon>\n</Placemark>\n";
    }
    out += "</Document>\n</kml>\n";
    return out;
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
    for (size_t i = 0; i < points.size(); ++i) {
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

std::string WriteCsv(const ExportContext& c) {
    const TrackView points = c.points;
    // The BOM tells spreadsheet programs on a Chinese desktop that this is
    // UTF-8 rather than the local code page.
    std::string out = "\xEF\xBB\xBF序号,纬度,经度,BD-09纬度,BD-09经度,北坐标(m),东坐标(m)\r\n";
    for (size_t i = 0; i < points.size(); ++i) {
        const TrackPoint& p = points[i];
        double mapLatitude = 0.0, mapLongitude = 0.0;
        ConvertToMapDatum(p.latitude, p.longitude, mapLatitude, mapLongitude);
        const PlanePoint plane = ProjectToPlane(p);
        out += std::to_string(i + 1) + ',' + FormatDegrees(p.latitude) + ',' + FormatDegrees(p.longitude) + ',' +
               FormatFixed(mapLatitude, 6) + ',' + FormatFixed(mapLongitude, 6) + ',' +
               FormatFixed(plane.northing, 3) + ',' + FormatFixed(plane.easting, 3) + "\r\n";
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
    };
    return ValueNamed(kNames, name);
}

std::optional<ExportFormat> ExportFormatOfPath(std::string_view path) {
    static constexpr std::pair<std::string_view, ExportFormat> kExtensions[] = {
        {"geojson", ExportFormat::GeoJson},
        {"json", ExportFormat::GeoJson},
        {"kml", ExportFormat::Kml},
        {"gpx", ExportFormat::Gpx},
        {"csv", ExportFormat::Csv},
    };
    return ValueNamed(kExtensions, ExtensionOf(path));
}

std::string ExportTrack(const LoadedMeasurement& measurement, ExportFormat format) {
    const ExportContext context = MakeContext(measurement);
    switch (format) {
        case ExportFormat::GeoJson: return WriteGeoJson(context);
        case ExportFormat::Kml: return WriteKml(context);
        case ExportFormat::Gpx: return WriteGpx(context);
        case ExportFormat::Csv: return WriteCsv(context);
    }
    return {};
}

}  // namespace ostrel
