#include "shapefile_layer.hpp"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>

#include "gdal_session.hpp"
#include "ogr_field_text.hpp"

namespace ostrel {
namespace {

// The geographic frame of EPSG's Gauss-Krueger grids of China.
constexpr int kCgcs2000Epsg = 4490;

// The order the files of one Shapefile are given back in: these first,
// then any other, the .shp last, so that a caller writing them in turn makes
// the file a GIS program opens once its side files are in place.
constexpr const char* kPartOrder[] = {"shx", "dbf", "prj", "cpg"};
// Those a Shapefile cannot be read without.
constexpr const char* kRequiredParts[] = {"shp", "shx", "dbf"};

// GDAL's name of the layer (and of its files) inside the call's folder.
constexpr const char kLayerName[] = "layer";

// A folder of GDAL's in-memory file system that no other call uses.
std::string PrivateFolder() {
    static std::atomic<unsigned long> calls{0};
    return "/vsimem/ostrel-shapefile-" + std::to_string(++calls);
}

OGRwkbGeometryType GeometryType(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Point: return wkbPoint;
        case ShapeKind::Line: return wkbLineString;
        case ShapeKind::Polygon: return wkbPolygon;
    }
    return wkbUnknown;
}

OGRFieldType FieldType(ShapefileColumn::Type type) {
    switch (type) {
        case ShapefileColumn::Type::Text: return OFTString;
        case ShapefileColumn::Type::Integer: return OFTInteger;
        case ShapefileColumn::Type::Real: return OFTReal;
        case ShapefileColumn::Type::Date: return OFTDate;
    }
    return OFTString;
}

// The zone's grid: EPSG's where it has a code, else the same transverse
// Mercator built on CGCS2000. Null where GDAL cannot make it.
OGRSpatialReferenceH GridReference(const ShapefileLayer& layer) {
    OGRSpatialReferenceH grid = OSRNewSpatialReference(nullptr);
    bool made = false;
    if (layer.epsg) {
        made = OSRImportFromEPSG(grid, *layer.epsg) == OGRERR_NONE;
    } else if (OSRImportFromEPSG(grid, kCgcs2000Epsg) == OGRERR_NONE) {
        const std::string name = "CGCS2000 / 3-degree Gauss-Kruger zone " + std::to_string(layer.zone);
        made = OSRSetProjCS(grid, name.c_str()) == OGRERR_NONE &&
               OSRSetTM(grid, 0.0, 3.0 * layer.zone, 1.0, layer.zone * 1e6 + 500000.0, 0.0) == OGRERR_NONE &&
               OSRSetLinearUnits(grid, SRS_UL_METER, 1.0) == OGRERR_NONE;
    }
    if (!made) {
        OSRRelease(grid);
        return nullptr;
    }
    OSRSetAxisMappingStrategy(grid, OAMS_TRADITIONAL_GIS_ORDER);
    return grid;
}

OGRGeometryH Shape(ShapeKind kind, const std::vector<ShapePoint>& points) {
    if (points.empty()) return nullptr;
    const auto fill = [&points](OGRGeometryH geometry) {
        OGR_G_SetPoints(geometry, static_cast<int>(points.size()), const_cast<double*>(&points[0].x),
                        sizeof(ShapePoint), const_cast<double*>(&points[0].y), sizeof(ShapePoint), nullptr, 0);
        return geometry;
    };
    switch (kind) {
        case ShapeKind::Point: {
            OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
            OGR_G_SetPoint_2D(point, 0, points[0].x, points[0].y);
            return point;
        }
        case ShapeKind::Line: return fill(OGR_G_CreateGeometry(wkbLineString));
        case ShapeKind::Polygon: {
            OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
            OGR_G_AddGeometryDirectly(polygon, fill(OGR_G_CreateGeometry(wkbLinearRing)));
            return polygon;
        }
    }
    return nullptr;
}

bool AddColumns(OGRLayerH layer, const std::vector<ShapefileColumn>& columns) {
    for (const ShapefileColumn& column : columns) {
        OGRFieldDefnH field = OGR_Fld_Create(column.name.c_str(), FieldType(column.type));
        if (column.width > 0) OGR_Fld_SetWidth(field, column.width);
        if (column.type == ShapefileColumn::Type::Real) OGR_Fld_SetPrecision(field, column.decimals);
        const bool added = OGR_L_CreateField(layer, field, FALSE) == OGRERR_NONE;
        OGR_Fld_Destroy(field);
        if (!added) return false;
    }
    return true;
}

bool AddFeatures(OGRLayerH layer, const ShapefileLayer& source) {
    for (const ShapefileFeature& shapefileFeature : source.features) {
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        const std::size_t count = std::min(shapefileFeature.values.size(), source.columns.size());
        for (std::size_t i = 0; i < count; ++i) {
            SetFieldFromText(feature, static_cast<int>(i), FieldType(source.columns[i].type), shapefileFeature.values[i]);
        }
        if (OGRGeometryH shape = Shape(source.kind, shapefileFeature.shape)) OGR_F_SetGeometryDirectly(feature, shape);
        const bool created = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
        OGR_F_Destroy(feature);
        if (!created) return false;
    }
    return true;
}

// Makes the Shapefile in `folder`; false where GDAL could not.
bool MakeShapefile(const ShapefileLayer& source, const std::string& folder) {
    GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
    if (driver == nullptr) return false;
    const std::string path = folder + "/" + kLayerName + ".shp";
    GDALDatasetH dataset = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (dataset == nullptr) return false;
    OGRSpatialReferenceH grid = GridReference(source);
    char** options = CSLSetNameValue(nullptr, "ENCODING", "UTF-8");
    if (!source.lastUpdate.empty()) options = CSLSetNameValue(options, "DBF_DATE_LAST_UPDATE", source.lastUpdate.c_str());
    OGRLayerH layer =
        grid != nullptr ? GDALDatasetCreateLayer(dataset, kLayerName, grid, GeometryType(source.kind), options) : nullptr;
    CSLDestroy(options);
    if (grid != nullptr) OSRRelease(grid);
    const bool written = layer != nullptr && AddColumns(layer, source.columns) && AddFeatures(layer, source);
    // The files are complete once the dataset is closed.
    GDALClose(dataset);
    return written;
}

// Every file GDAL made in `folder`, taken out of the in-memory file system.
std::vector<ShapefilePart> TakeParts(const std::string& folder) {
    std::vector<ShapefilePart> parts;
    char** names = VSIReadDir(folder.c_str());
    const std::string prefix = std::string(kLayerName) + ".";
    for (char** name = names; name != nullptr && *name != nullptr; ++name) {
        const std::string file = *name;
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        vsi_l_offset length = 0;
        GByte* bytes = VSIGetMemFileBuffer((folder + "/" + file).c_str(), &length, TRUE);
        if (bytes == nullptr) continue;
        parts.push_back({file.substr(prefix.size()), std::string(reinterpret_cast<const char*>(bytes), length)});
        CPLFree(bytes);
    }
    CSLDestroy(names);
    const auto rank = [](const ShapefilePart& part) {
        const auto known = std::find(std::begin(kPartOrder), std::end(kPartOrder), part.extension);
        return (part.extension == "shp" ? 1 : 0) + (known - std::begin(kPartOrder));
    };
    std::stable_sort(parts.begin(), parts.end(),
                     [&rank](const ShapefilePart& a, const ShapefilePart& b) { return rank(a) < rank(b); });
    return parts;
}

}  // namespace

Result<std::vector<ShapefilePart>> WriteShapefileLayer(const ShapefileLayer& layer) {
    const GdalSession session;
    const std::string folder = PrivateFolder();
    VSIMkdir(folder.c_str(), 0700);
    const bool made = MakeShapefile(layer, folder);
    std::vector<ShapefilePart> parts = TakeParts(folder);
    VSIRmdirRecursive(folder.c_str());
    const std::string reason = session.messages.Text(folder + "/" + kLayerName);
    if (!made || session.messages.failed()) {
        return Failure{"", 0, reason.empty() ? std::string("GDAL could not write the Shapefile") : reason};
    }
    for (const char* required : kRequiredParts) {
        const bool present = std::any_of(parts.begin(), parts.end(),
                                         [required](const ShapefilePart& part) { return part.extension == required; });
        if (!present) return Failure{"", 0, std::string("GDAL wrote no .") + required + " file"};
    }
    return parts;
}

}  // namespace ostrel
