// ReadOgrLog: GPX, KML and GeoJSON through GDAL/OGR.
#include "ogr_log.hpp"

#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gdal_session.hpp"
#include "gpx_names.hpp"
#include "kml_tracks.hpp"
#include "outcome.hpp"
#include "ogr_time.hpp"
#include "track_collector.hpp"

namespace ostrel {
namespace {

// The GDAL driver of each format. LIBKML, not GDAL's plain KML driver: only
// LIBKML reads gx:Track and Placemarks in nested Folders.
const char* DriverOf(SourceFormat format) {
    switch (format) {
        case SourceFormat::Gpx: return "GPX";
        case SourceFormat::Kml: return "LIBKML";
        case SourceFormat::GeoJson: return "GeoJSON";
        default: return nullptr;
    }
}

// The line and column (both from 1) of a byte offset into the document.
std::pair<long, long> LineAndColumnAt(std::string_view document, long offset) {
    long line = 1;
    long column = 1;
    const std::string_view before = document.substr(0, static_cast<std::size_t>(std::max(0L, offset)));
    for (const char c : before) {
        column = c == '\n' ? 1 : column + 1;
        line += c == '\n';
    }
    return {line, column};
}

// GDAL's GeoJSON driver words json-c's errors with a byte offset, and json-c
// calls a text that ends too early "continue"; the user gets the line and
// column, and words that say what happened.
std::string PlaceJsonErrors(std::string text, std::string_view document) {
    static constexpr std::string_view kEndsEarly = "JSON parsing error: continue";
    if (const std::size_t at = text.find(kEndsEarly); at != std::string::npos) {
        text.replace(at, kEndsEarly.size(), "JSON parsing error: the text ends too early");
    }
    static constexpr std::string_view kOffset = "(at offset ";
    for (std::size_t at = text.find(kOffset); at != std::string::npos; at = text.find(kOffset, at + 1)) {
        const std::size_t digits = at + kOffset.size();
        const std::size_t close = text.find(')', digits);
        if (close == std::string::npos) break;
        long offset = 0;
        const auto [end, error] = std::from_chars(text.data() + digits, text.data() + close, offset);
        if (error != std::errc() || end != text.data() + close) continue;
        const auto [line, column] = LineAndColumnAt(document, offset);
        text.replace(at, close + 1 - at,
                     "(at line " + std::to_string(line) + ", column " + std::to_string(column) + ")");
    }
    return text;
}

// The times of a KML line that came from a gx:Track: those of the scanned
// track with the same positions. GDAL gives no sign of which LineStrings were
// gx:Tracks, so the positions decide; each scanned track serves once.
class KmlTrackTimes {
public:
    explicit KmlTrackTimes(std::vector<KmlTrack> scanned) {
        for (KmlTrack& scannedTrack : scanned) {
            if (scannedTrack.whens.empty() || scannedTrack.whens.size() != scannedTrack.longitudes.size())
                continue;
            Track track;
            track.longitudes = std::move(scannedTrack.longitudes);
            track.latitudes = std::move(scannedTrack.latitudes);
            track.times.reserve(scannedTrack.whens.size());
            for (const std::string& when : scannedTrack.whens) track.times.push_back(UtcFromIsoText(when));
            m_tracks.push_back(std::move(track));
        }
    }

    const std::vector<std::optional<UtcTime>>* For(const OGRLineString& line) {
        for (Track& track : m_tracks) {
            if (!track.used && track.SamePositions(line)) {
                track.used = true;
                return &track.times;
            }
        }
        return nullptr;
    }

private:
    struct Track {
        std::vector<double> longitudes;
        std::vector<double> latitudes;
        std::vector<std::optional<UtcTime>> times;
        bool used = false;

        bool SamePositions(const OGRLineString& line) const {
            // Both sides read the same decimal text; the tolerance only allows
            // for a parser that does not round correctly.
            constexpr double kTolerance = 1e-9;
            if (longitudes.size() != static_cast<std::size_t>(line.getNumPoints())) return false;
            for (int i = 0; i < line.getNumPoints(); ++i) {
                if (!(std::fabs(longitudes[i] - line.getX(i)) <= kTolerance &&
                      std::fabs(latitudes[i] - line.getY(i)) <= kTolerance)) {
                    return false;
                }
            }
            return true;
        }
    };

    std::vector<Track> m_tracks;
};

// Bytes that GDAL reads as a file of its in-memory file system while the
// object lives, under a name no other reading shares. The bytes are not
// copied: they must outlive the object, and GDAL only reads them.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) {
        static std::atomic<unsigned long> counter{0};
        m_path = "/vsimem/ostrel-log-" + std::to_string(++counter);
        VSIFCloseL(VSIFileFromMemBuffer(m_path.c_str(), reinterpret_cast<GByte*>(const_cast<char*>(bytes.data())),
                                        static_cast<vsi_l_offset>(bytes.size()), FALSE));
    }
    ~MemoryFile() { VSIUnlink(m_path.c_str()); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void CollectGeometry(const OGRGeometry& geometry, TrackCollector& collector, KmlTrackTimes* kmlTimes) {
    switch (wkbFlatten(geometry.getGeometryType())) {
        case wkbLineString: {
            const OGRLineString& line = *geometry.toLineString();
            collector.AddLine(line, kmlTimes != nullptr ? kmlTimes->For(line) : nullptr);
            break;
        }
        case wkbPolygon: collector.AddPolygon(*geometry.toPolygon()); break;
        case wkbPoint: {
            const OGRPoint& point = *geometry.toPoint();
            if (!point.IsEmpty()) collector.AddWaypoint(point.getX(), point.getY(), std::nullopt);
            break;
        }
        case wkbMultiPoint:
        case wkbMultiLineString:
        case wkbMultiPolygon:
        case wkbGeometryCollection:
            for (const OGRGeometry* part : *geometry.toGeometryCollection()) {
                CollectGeometry(*part, collector, kmlTimes);
            }
            break;
        default:  // anything else is no part of a track
            break;
    }
}

// The text of a feature's field `index`, or empty.
std::string FieldText(const OGRFeature& feature, int index) {
    if (index < 0 || !feature.IsFieldSetAndNotNull(index)) return {};
    const char* text = feature.GetFieldAsString(index);
    return text != nullptr ? std::string(text) : std::string();
}

// Every field of a layer but `wanted` left out of the features GDAL makes:
// a GPX point has some twenty of them.
void ReadOnlyFields(OGRLayer& layer, std::initializer_list<std::string_view> wanted, bool geometry = true) {
    const OGRFeatureDefn& definition = *layer.GetLayerDefn();
    CPLStringList ignored;
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
        const char* name = definition.GetFieldDefn(i)->GetNameRef();
        if (std::find(wanted.begin(), wanted.end(), std::string_view(name)) == wanted.end()) ignored.AddString(name);
    }
    if (!geometry) ignored.AddString("OGR_GEOMETRY");
    layer.SetIgnoredFields(const_cast<const char**>(ignored.List()));
}

// The name of each GPX track or route ("tracks", "routes"), by its number
// in the file (GDAL's feature id, from 0); empty where it has none. GDAL's
// layer of the tracks themselves is a pass over the file of its own, made
// only where the quick scan of the text cannot answer (gpx_names.hpp).
std::vector<std::string> GpxNames(GDALDataset& dataset, const char* layerName, std::string_view document) {
    std::vector<std::string> names;
    if (document.find("<name") == std::string_view::npos) return names;
    const std::string_view element = std::string_view(layerName) == "tracks" ? "trk" : "rte";
    if (std::optional<std::vector<std::string>> scanned = ScanGpxNames(document, element)) return std::move(*scanned);
    OGRLayer* layer = dataset.GetLayerByName(layerName);
    if (layer == nullptr) return names;
    ReadOnlyFields(*layer, {"name"}, false);
    const int nameField = layer->GetLayerDefn()->GetFieldIndex("name");
    for (const auto& feature : *layer) {
        const GIntBig id = feature->GetFID();
        if (id < 0 || id > static_cast<GIntBig>(document.size())) continue;
        if (names.size() <= static_cast<std::size_t>(id)) names.resize(static_cast<std::size_t>(id) + 1);
        names[static_cast<std::size_t>(id)] = FieldText(*feature, nameField);
    }
    return names;
}

// The time field of a GPX point, where it has one.
std::optional<UtcTime> GpxTime(const OGRFeature& feature, int timeField) {
    if (timeField < 0 || !feature.IsFieldSetAndNotNull(timeField)) return std::nullopt;
    return UtcFromOgrDate(*feature.GetRawFieldRef(timeField));
}

// The points of one GPX layer, in file order, with their times; how many
// were taken. GDAL gives each track point and route point as a feature of
// its own layer ("track_points", "route_points"), with the number of its
// track or route (`trackField`) and of its segment (`segmentField`, for
// tracks): a new number begins a new track or segment.
struct GpxPointLayer {
    const char* layer;
    const char* names;  // the layer of the tracks or routes themselves
    const char* trackField;
    const char* segmentField;  // null for routes
};
constexpr GpxPointLayer kGpxTrackPoints{"track_points", "tracks", "track_fid", "track_seg_id"};
constexpr GpxPointLayer kGpxRoutePoints{"route_points", "routes", "route_fid", nullptr};

int CollectGpxLayer(GDALDataset& dataset, const GpxPointLayer& which, std::string_view document,
                    TrackCollector& collector) {
    OGRLayer* layer = dataset.GetLayerByName(which.layer);
    if (layer == nullptr) return 0;
    ReadOnlyFields(*layer, {"time", which.trackField, which.segmentField != nullptr ? which.segmentField : ""});
    const OGRFeatureDefn& definition = *layer->GetLayerDefn();
    const int timeField = definition.GetFieldIndex("time");
    const int trackField = definition.GetFieldIndex(which.trackField);
    const int segmentField = which.segmentField != nullptr ? definition.GetFieldIndex(which.segmentField) : -1;
    // Before the points: the names are a layer of their own, each a pass.
    const std::vector<std::string> names = GpxNames(dataset, which.names, document);
    std::optional<GIntBig> track;
    std::optional<GIntBig> segment;
    int taken = 0;
    for (const auto& feature : *layer) {
        const OGRGeometry* geometry = feature->GetGeometryRef();
        if (geometry == nullptr || wkbFlatten(geometry->getGeometryType()) != wkbPoint) continue;
        const GIntBig trackNumber = trackField >= 0 ? feature->GetFieldAsInteger64(trackField) : 0;
        const GIntBig segmentNumber = segmentField >= 0 ? feature->GetFieldAsInteger64(segmentField) : 0;
        if (track != trackNumber) {
            const bool named = trackNumber >= 0 && static_cast<std::size_t>(trackNumber) < names.size();
            collector.BeginTrack(named ? names[static_cast<std::size_t>(trackNumber)] : std::string());
            track = trackNumber;
            segment = segmentNumber;
        } else if (segment != segmentNumber) {
            collector.BeginSegment();
            segment = segmentNumber;
        }
        const OGRPoint& point = *geometry->toPoint();
        collector.AddPoint(point.getX(), point.getY(), GpxTime(*feature, timeField));
        ++taken;
    }
    return taken;
}

// A GPX file's waypoints, in file order.
void CollectGpxWaypoints(GDALDataset& dataset, TrackCollector& collector) {
    OGRLayer* layer = dataset.GetLayerByName("waypoints");
    if (layer == nullptr) return;
    ReadOnlyFields(*layer, {"time"});
    const int timeField = layer->GetLayerDefn()->GetFieldIndex("time");
    for (const auto& feature : *layer) {
        const OGRGeometry* geometry = feature->GetGeometryRef();
        if (geometry == nullptr || wkbFlatten(geometry->getGeometryType()) != wkbPoint) continue;
        const OGRPoint& point = *geometry->toPoint();
        collector.AddWaypoint(point.getX(), point.getY(), GpxTime(*feature, timeField));
    }
}

// GPX: the tracks, or the routes of a file without a track point, or the
// waypoints of a file with neither. A route is what was planned and a track
// what was walked: the two side by side would stand for the same field
// twice. Each layer is a pass over the whole file, so the route points and
// waypoints are only asked for when the file holds the word "rtept" or
// "wpt" (markup is never hidden: external entities are not read).
void CollectGpx(GDALDataset& dataset, std::string_view document, TrackCollector& collector) {
    if (CollectGpxLayer(dataset, kGpxTrackPoints, document, collector) > 0) return;
    if (document.find("rtept") != std::string_view::npos &&
        CollectGpxLayer(dataset, kGpxRoutePoints, document, collector) > 0) {
        return;
    }
    if (document.find("<wpt") != std::string_view::npos) CollectGpxWaypoints(dataset, collector);
}

// The conversion of a layer's positions to WGS 84 longitude and latitude,
// or null where they are that already (KML and GPX always; GeoJSON unless it
// names another coordinate system, as files in its 2008 format may). A
// failure when GDAL and PROJ cannot convert them.
using Conversion = std::unique_ptr<OGRCoordinateTransformation>;
Result<Conversion> ConversionToWgs84(OGRLayer& layer) {
    const OGRSpatialReference* source = layer.GetSpatialRef();
    if (source == nullptr) return Conversion();
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (source->IsSame(&wgs84)) return Conversion();
    Conversion conversion(OGRCreateCoordinateTransformation(source, &wgs84));
    if (conversion != nullptr) return Result<Conversion>(std::move(conversion));
    const char* name = source->GetName();
    return Failure{{}, 0, std::string("cannot convert positions from the coordinate system ") +
                              (name != nullptr ? name : "named") + " to WGS 84"};
}

// Every layer's features in order, each feature a track of its own. A failure when a layer's positions cannot
// be converted to WGS 84.
Outcome CollectFeatures(GDALDataset& dataset, TrackCollector& collector, KmlTrackTimes* kmlTimes) {
    for (OGRLayer* layer : dataset.GetLayers()) {
        const Result<Conversion> conversion = ConversionToWgs84(*layer);
        if (!conversion) return conversion.outcome();
        collector.ConvertWith(conversion->get());
        const int nameField = layer->GetLayerDefn()->GetFieldIndex("name");  // KML's Name too
        for (const auto& feature : *layer) {
            const OGRGeometry* geometry = feature->GetGeometryRef();
            if (geometry == nullptr) continue;
            collector.BeginTrack(FieldText(*feature, nameField));
            CollectGeometry(*geometry, collector, kmlTimes);
        }
        collector.ConvertWith(nullptr);
    }
    return {};
}

}  // namespace

void ReadOgrLog(std::string_view document, SourceFormat format, LogFile& file) {
    file = LogFile{};
    const char* driver = DriverOf(format);
    if (driver == nullptr) {
        file.error = std::string("not a format read through GDAL: ") + SourceFormatTitle(format);
        return;
    }
    GdalSession session;

    // The bytes the caller read, never the user's path: GDAL parses the very
    // document the caller has, and opens no file.
    std::string paddedKml;
    std::vector<KmlTrack> kmlTracks;
    if (format == SourceFormat::Kml) {
        KmlTrackScan scan = ScanKmlTracks(document);
        if (!scan.error.empty()) {
            file.error = std::move(scan.error);
            return;
        }
        if (std::any_of(scan.tracks.begin(), scan.tracks.end(),
                        [](const KmlTrack& t) { return t.NeedsPadding(); })) {
            paddedKml = PadKmlTracks(document, scan);
        }
        kmlTracks = std::move(scan.tracks);
    }
    const MemoryFile memory(paddedKml.empty() ? document : std::string_view(paddedKml));
    const std::string& gdalPath = memory.path();

    // GDAL's failures as the user reads them.
    const auto failure = [&] {
        std::string text = session.messages.failed()
                               ? session.messages.Text(gdalPath)
                               : std::string("GDAL could not open the file as ") + SourceFormatTitle(format);
        if (format == SourceFormat::GeoJson) text = PlaceJsonErrors(std::move(text), document);
        const std::string& refused = session.noNetwork.refused();
        if (!refused.empty()) text = "the file needs " + refused + ", which is not fetched: " + text;
        return text;
    };

    const char* const drivers[] = {driver, nullptr};
    TrackCollector collector;
    {
        GDALDatasetUniquePtr dataset(
            GDALDataset::Open(gdalPath.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                              drivers, nullptr, nullptr));
        if (dataset == nullptr) {
            // GDAL's GPX driver does not take up a GPX document cut off early
            // unless it opens with an XML declaration, and then says only
            // that it knows no such format: expat says where the cut is.
            std::string xmlError;
            if (format == SourceFormat::Gpx) xmlError = ScanKmlTracks(document).error;
            file.error = xmlError.empty() ? failure() : "XML parsing error: " + xmlError;
            return;
        }
        if (format == SourceFormat::Gpx) {
            CollectGpx(*dataset, document, collector);
        } else {
            KmlTrackTimes kmlTimes(std::move(kmlTracks));
            const Outcome collected =
                CollectFeatures(*dataset, collector, format == SourceFormat::Kml ? &kmlTimes : nullptr);
            if (!collected) {
                file.error = collected.Line();
                return;
            }
        }
    }
    if (session.messages.failed()) {
        file.error = failure();
        return;
    }
    collector.MoveTo(file);
}

}  // namespace ostrel
