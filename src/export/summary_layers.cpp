#include "summary_layers.hpp"

#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cstdint>
#include <vector>

#include "file_name.hpp"
#include "gdal_session.hpp"
#include "ogr_field_text.hpp"
#include "output_file.hpp"
#include "side_files.hpp"
#include "staging_folder.hpp"

namespace ostrel {
namespace {

// Features written in one transaction of the GeoPackage: SQLite's own cost
// of a commit is paid once for many rows.
constexpr int kFeaturesPerTransaction = 2000;

// Decimals of a GeoJSON coordinate: 1e-9 degrees is 0.1 mm, finer than any
// receiver, so no digit a log or the device gave is lost.
constexpr const char* kGeoJsonCoordinateDecimals = "9";

// The columns a skipped file has.
constexpr SummaryColumnIndex kSkippedColumns[] = {kFileColumn, kStatusColumn, kReasonColumn};

// The columns of a fitted field's parcel: the file it was walked in, and the
// field's own (its cleaned length is an open track's, never a parcel's).
constexpr SummaryColumnIndex kParcelColumns[] = {
    kFileColumn,           kFieldAreaM2Column,  kFieldArea95Column,   kFieldAreaMuColumn, kFieldPerimeterColumn,
    kFieldCornersColumn,   kPointsRemovedColumn, kPointsMergedColumn, kFieldStatusColumn,
    kFieldByHandColumn,    kEditedColumn,       kEditStatusColumn,
};

// The columns a layer's features carry: every one, or those of a list.
struct LayerColumns {
    const SummaryColumnIndex* list = nullptr;  // none: every column, in order
    std::size_t count = kSummaryColumnCount;

    SummaryColumnIndex operator[](std::size_t i) const { return list != nullptr ? list[i] : SummaryColumnIndex(i); }
};
constexpr LayerColumns kEveryColumn{};
constexpr LayerColumns kSkippedLayer{kSkippedColumns, std::size(kSkippedColumns)};
constexpr LayerColumns kParcelLayer{kParcelColumns, std::size(kParcelColumns)};

// The GeoJSON files of an output, one a layer with shapes (GeoJsonLayerPath).
constexpr const char* kGeoJsonLayers[] = {"fields", "tracks", "parcels"};

OGRFieldType FieldType(SummaryValueType type) {
    switch (type) {
        case SummaryValueType::Text: return OFTString;
        case SummaryValueType::Integer: return OFTInteger;
        case SummaryValueType::Real: return OFTReal;
        case SummaryValueType::Boolean: return OFTInteger;
        case SummaryValueType::DateTime: return OFTDateTime;
    }
    return OFTString;
}

bool AddField(OGRLayerH layer, const SummaryColumn& column) {
    OGRFieldDefnH field = OGR_Fld_Create(column.name, FieldType(column.type));
    if (column.type == SummaryValueType::Boolean) OGR_Fld_SetSubType(field, OFSTBoolean);
    const bool added = OGR_L_CreateField(layer, field, TRUE) == OGRERR_NONE;
    OGR_Fld_Destroy(field);
    return added;
}

bool AddFields(OGRLayerH layer, const LayerColumns& columns) {
    for (std::size_t i = 0; i < columns.count; ++i) {
        if (!AddField(layer, kSummaryColumns[columns[i]])) return false;
    }
    return true;
}

OGRGeometryH Line(const std::vector<GeoPosition>& points) {
    OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
    const int count = static_cast<int>(points.size());
    OGR_G_SetPoints(line, count, const_cast<double*>(&points[0].longitude), sizeof(GeoPosition),
                    const_cast<double*>(&points[0].latitude), sizeof(GeoPosition), nullptr, 0);
    return line;
}

OGRGeometryH Polygon(const std::vector<GeoPosition>& outline) {
    std::vector<GeoPosition> closed = outline;
    closed.push_back(outline.front());
    OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
    OGR_G_SetPoints(ring, static_cast<int>(closed.size()), &closed[0].longitude, sizeof(GeoPosition),
                    &closed[0].latitude, sizeof(GeoPosition), nullptr, 0);
    OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
    OGR_G_AddGeometryDirectly(polygon, ring);
    return polygon;
}

Failure GdalFailure(const std::string& target, const GdalMessages& messages, const char* what) {
    const std::string reason = messages.Text(target);
    return CannotWrite(target, reason.empty() ? std::string(what) : reason);
}

}  // namespace

struct SummaryLayers::Output {
    SummaryFormat format = SummaryFormat::GeoPackage;
    std::string target;
    std::unique_ptr<StagingFolder> staging;
    // The GeoPackage, or the GeoJSON files (kGeoJsonLayers).
    std::vector<GDALDatasetH> datasets;
    OGRLayerH fields = nullptr;
    OGRLayerH tracks = nullptr;
    OGRLayerH parcels = nullptr;
    OGRLayerH skipped = nullptr;
    int inTransaction = 0;

    ~Output() { CloseAll(); }
    void CloseAll() {
        for (GDALDatasetH dataset : datasets) GDALClose(dataset);
        datasets.clear();
    }
};

SummaryLayers::SummaryLayers(SummaryFormat format) : m_format(format) {}

SummaryLayers::~SummaryLayers() {
    if (!m_output) return;
    const GdalSession session;  // what GDAL says while it closes is not printed
    m_output.reset();
}

Outcome SummaryLayers::Open(const std::string& target) {
    const GdalSession session;
    const SummaryFormat format = m_format;
    auto output = std::make_unique<Output>();
    output->format = format;
    output->target = target;
    output->staging = std::make_unique<StagingFolder>(target);
    if (Outcome made = output->staging->Open(); !made) return made;

    OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(wgs84, 4326);
    OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
    const auto makeLayers = [&]() -> bool {
        if (format == SummaryFormat::GeoPackage) {
            // A GeoPackage holds its times in UTC; the device's +08:00 is converted, not dropped.
            char** creation = CSLSetNameValue(nullptr, "DATETIME_FORMAT", "UTC");
            GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GPKG"), output->staging->PathOf("summary.gpkg").c_str(),
                                              0, 0, 0, GDT_Unknown, creation);
            CSLDestroy(creation);
            if (dataset == nullptr) return false;
            output->datasets.push_back(dataset);
            char** options = nullptr;
            options = CSLSetNameValue(options, "SPATIAL_INDEX", "YES");
            options = CSLSetNameValue(options, "GEOMETRY_NAME", "geom");
            options = CSLSetNameValue(options, "FID", "fid");
            output->fields = GDALDatasetCreateLayer(dataset, "fields", wgs84, wkbPolygon, options);
            output->tracks = GDALDatasetCreateLayer(dataset, "tracks", wgs84, wkbLineString, options);
            output->parcels = GDALDatasetCreateLayer(dataset, "parcels", wgs84, wkbPolygon, options);
            output->skipped = GDALDatasetCreateLayer(dataset, "skipped", nullptr, wkbNone, options);
            CSLDestroy(options);
        } else {
            char** options = nullptr;
            options = CSLSetNameValue(options, "RFC7946", "YES");
            options = CSLSetNameValue(options, "COORDINATE_PRECISION", kGeoJsonCoordinateDecimals);
            OGRLayerH* layers[] = {&output->fields, &output->tracks, &output->parcels};
            for (std::size_t i = 0; i < std::size(kGeoJsonLayers); ++i) {
                const std::string name = kGeoJsonLayers[i];
                GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GeoJSON"),
                                                  output->staging->PathOf(name + ".geojson").c_str(), 0, 0, 0,
                                                  GDT_Unknown, nullptr);
                if (dataset == nullptr) break;
                output->datasets.push_back(dataset);
                *layers[i] = GDALDatasetCreateLayer(dataset, name.c_str(), wgs84,
                                                    name == "tracks" ? wkbLineString : wkbPolygon, options);
            }
            CSLDestroy(options);
        }
        if (output->fields == nullptr || output->tracks == nullptr || output->parcels == nullptr ||
            (format == SummaryFormat::GeoPackage && output->skipped == nullptr)) {
            return false;
        }
        return AddFields(output->fields, kEveryColumn) && AddFields(output->tracks, kEveryColumn) &&
               AddFields(output->parcels, kParcelLayer) &&
               (output->skipped == nullptr || AddFields(output->skipped, kSkippedLayer));
    };
    const bool made = makeLayers();
    OSRRelease(wgs84);
    if (!made) return GdalFailure(target, session.messages, "GDAL could not make the layers");
    m_output = std::move(output);
    return {};
}

Outcome SummaryLayers::Add(const SummaryRecord& record) {
    const GdalSession session;
    Output& out = *m_output;
    if (out.format == SummaryFormat::GeoPackage && out.inTransaction == 0) {
        GDALDatasetStartTransaction(out.datasets.front(), FALSE);
    }
    const auto write = [&](OGRLayerH layer, OGRGeometryH shape, const LayerColumns& columns) {
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        for (std::size_t i = 0; i < columns.count; ++i) {
            const SummaryColumnIndex column = columns[i];
            const SummaryValueType type = kSummaryColumns[column].type;
            const std::string& text = record.values[column];
            // A Boolean is an Integer field, 1 or 0.
            SetFieldFromText(feature, static_cast<int>(i), FieldType(type),
                             type == SummaryValueType::Boolean && !text.empty() ? (text == "true" ? "1" : "0") : text);
        }
        if (shape != nullptr) OGR_F_SetGeometryDirectly(feature, shape);
        const bool created = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
        OGR_F_Destroy(feature);
        return created;
    };
    bool written = true;
    if (!record.IsRead()) {
        if (out.skipped != nullptr) written = write(out.skipped, nullptr, kSkippedLayer);
    } else {
        if (record.areaKind) {
            written = write(out.fields, record.outline.size() >= 3 ? Polygon(record.outline) : nullptr, kEveryColumn);
        }
        written = written && write(out.tracks, record.track.size() >= 2 ? Line(record.track) : nullptr, kEveryColumn);
        if (record.parcel.size() >= 3) written = written && write(out.parcels, Polygon(record.parcel), kParcelLayer);
    }
    if (!written) return GdalFailure(out.target, session.messages, "GDAL could not write a feature");
    if (out.format == SummaryFormat::GeoPackage && ++out.inTransaction >= kFeaturesPerTransaction) {
        out.inTransaction = 0;
        if (GDALDatasetCommitTransaction(out.datasets.front()) != OGRERR_NONE) {
            return GdalFailure(out.target, session.messages, "GDAL could not write the features");
        }
    }
    return {};
}

std::vector<std::string> SummaryLayers::Paths() const {
    if (!m_output) return {};
    if (m_output->format == SummaryFormat::GeoPackage) return {m_output->staging->Path(), m_output->target};
    std::vector<std::string> paths{m_output->staging->Path()};
    for (const char* layer : kGeoJsonLayers) paths.push_back(GeoJsonLayerPath(m_output->target, layer));
    return paths;
}

Outcome SummaryLayers::Commit() {
    const GdalSession session;
    Output& out = *m_output;
    if (out.format == SummaryFormat::GeoPackage && out.inTransaction > 0) {
        out.inTransaction = 0;
        GDALDatasetCommitTransaction(out.datasets.front());
    }
    out.CloseAll();  // the GeoPackage builds its spatial index here
    if (session.messages.failed()) {
        return GdalFailure(out.target, session.messages, "GDAL could not finish the file");
    }
    if (out.format == SummaryFormat::GeoPackage) return out.staging->Commit("summary.gpkg", out.target);
    for (const char* layer : kGeoJsonLayers) {
        const std::string name = layer;
        if (Outcome moved = out.staging->Commit(name + ".geojson", GeoJsonLayerPath(out.target, name)); !moved) {
            return moved;
        }
    }
    return {};
}

}  // namespace ostrel
