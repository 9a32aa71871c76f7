// The field as a Shapefile for GIS programs, through GDAL's own Shapefile
// writer (shapefile_layer.hpp), which the window reaches in its GDAL module.
//
// OUT.shp holds the field as one polygon, its ring J1, J2, ... back to J1
// (clockwise, the Shapefile's outer ring), with one record of attributes:
//   FILENAME  text     the measurement's file name, UTF-8 (.cpg), whole up to
//                      the DBF's 254 bytes, cut at a character beyond
//   DATE      date     the day of the measurement; null where it has none
//   AREA_M2   real     geodesic area, m², the figure table's decimals
//   AREA_95   real     half-width of its 95% interval, m²; null by hand
//   AREA_MU   real     the area in mu
//   PERIM_M   real     geodesic perimeter, m
//   CORNERS   integer  the number of corners
//   BY_HAND   integer  1 where the corners were placed by hand, else 0
// OUT_track.shp holds the walk, a line (a point for a walk of one position),
// with FILENAME and DATE.
//
// A walk that gave no field has no polygon to write: OUT.shp then holds the
// walk itself, as OUT_track.shp would, and no OUT_track.* is made, so the
// walk is written once and the file the user named is the one to open. The
// note beside it says that no field was fitted.
#include <algorithm>
#include <optional>
#include <string_view>

#include "area_units.hpp"
#include "figure_table.hpp"
#include "file_name.hpp"
#include "grid_writers.hpp"
#include "shapefile_layer.hpp"

namespace ostrel {
namespace {

using Type = ShapefileColumn::Type;

// A DBF text field holds at most 254 bytes.
constexpr std::size_t kMaxTextBytes = 254;
// Characters of a real's DBF field: 1,000 km² in m² with its decimals
// fits with room to spare.
constexpr int kRealWidth = 15;

constexpr std::string_view kTrackSuffix = "_track";

ShapefileColumn Real(const char* name, Figure figure) {
    return {name, Type::Real, kRealWidth, DefinitionOf(figure).decimals};
}

std::string Text(Figure figure, std::optional<double> value) { return FigureText(figure, value).value_or(""); }

// The file name as FILENAME holds it: whole, or its first characters that
// fit in kMaxTextBytes, with a line in `replaced` saying so.
std::string NameAttribute(const std::string& name, std::vector<std::string>& replaced) {
    if (name.size() <= kMaxTextBytes) return name;
    std::size_t end = kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;  // not inside a character
    replaced.push_back("Shapefile: FILENAME holds the first " + std::to_string(end) + " bytes of the file name (" +
                       std::to_string(name.size()) + " bytes); a DBF text holds at most 254.");
    return name.substr(0, end);
}

int TextWidth(const std::string& text) { return static_cast<int>(std::max<std::size_t>(text.size(), 1)); }

ShapefileLayer GridLayer(const GridField& grid) {
    ShapefileLayer layer;
    layer.zone = grid.zone;
    layer.epsg = grid.epsg;
    layer.lastUpdate = grid.date;  // the same field gives the same bytes
    return layer;
}

// East first, as GIS programs take a grid's coordinates.
std::vector<ShapePoint> Shape(const std::vector<GridPoint>& points) {
    std::vector<ShapePoint> shape;
    shape.reserve(points.size() + 1);
    for (const GridPoint& p : points) shape.push_back({p.y, p.x});
    return shape;
}

ShapefileLayer FieldLayer(const GridField& grid, const std::string& name) {
    ShapefileLayer layer = GridLayer(grid);
    layer.kind = ShapeKind::Polygon;
    layer.columns = {
        {"FILENAME", Type::Text, TextWidth(name), 0},
        {"DATE", Type::Date, 8, 0},
        Real("AREA_M2", Figure::FieldAreaM2),
        Real("AREA_95", Figure::FieldArea95),
        Real("AREA_MU", Figure::FieldAreaMu),
        Real("PERIM_M", Figure::FieldPerimeter),
        {"CORNERS", Type::Integer, 4, 0},
        {"BY_HAND", Type::Integer, 1, 0},
    };
    ShapefileFeature field;
    field.shape = Shape(grid.corners);
    if (!field.shape.empty()) field.shape.push_back(field.shape.front());
    field.values = {
        name,
        grid.date,
        Text(Figure::FieldAreaM2, grid.area),
        grid.byHand ? "" : Text(Figure::FieldArea95, grid.area95),
        Text(Figure::FieldAreaMu, SquareMetresToMu(grid.area)),
        Text(Figure::FieldPerimeter, grid.perimeter),
        std::to_string(grid.corners.size()),
        grid.byHand ? "1" : "0",
    };
    layer.features.push_back(std::move(field));
    return layer;
}

ShapefileLayer WalkLayer(const GridField& grid, const std::string& name) {
    ShapefileLayer layer = GridLayer(grid);
    layer.kind = grid.walk.size() == 1 ? ShapeKind::Point : ShapeKind::Line;
    layer.columns = {
        {"FILENAME", Type::Text, TextWidth(name), 0},
        {"DATE", Type::Date, 8, 0},
    };
    ShapefileFeature walk;
    walk.shape = Shape(grid.walk);  // none on Earth: a record without a shape
    walk.values = {name, grid.date};
    layer.features.push_back(std::move(walk));
    return layer;
}

// The layer's files as `stem`.EXT, EXT in the case of the .shp's (a user
// who typed OUT.SHP gets OUT.DBF beside it), the .shp itself as `shpPath`.
Outcome AddFiles(const ShapefileLayer& layer, const std::string& stem, const std::string& shpPath, bool upperCase,
                 std::vector<ExportedFile>& files) {
    Result<std::vector<ShapefilePart>> parts = WriteShapefileLayer(layer);
    if (!parts) return Failure{shpPath, 0, parts.failure().reason};
    for (ShapefilePart& part : *parts) {
        std::string extension = part.extension;
        if (upperCase) {
            for (char& c : extension) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        const std::string path = part.extension == "shp" ? shpPath : stem + "." + extension;
        files.push_back({path, std::move(part.bytes)});
    }
    return {};
}

}  // namespace

Result<std::vector<ExportedFile>> WriteShapefiles(const GridField& grid, const std::string& path,
                                                  std::vector<std::string>& replaced) {
    const std::string_view extension = ExtensionOf(path);
    if (!EqualsIgnoringCase(extension, "shp") || FileNameOf(path).size() == extension.size() + 1) {
        return Failure{path, 0, "a Shapefile is found by its .shp: give a name that ends in .shp"};
    }
    const bool upperCase = extension == "SHP";
    const std::string stem = path.substr(0, path.size() - extension.size() - 1);
    const std::string name = NameAttribute(grid.fileName, replaced);

    std::vector<ExportedFile> files;
    if (!grid.fitted) {
        if (Outcome added = AddFiles(WalkLayer(grid, name), stem, path, upperCase, files); !added) return added;
        return files;
    }
    const std::string trackStem = stem + std::string(kTrackSuffix);
    const std::string trackShp = trackStem + "." + std::string(upperCase ? "SHP" : "shp");
    if (Outcome added = AddFiles(WalkLayer(grid, name), trackStem, trackShp, upperCase, files); !added) return added;
    if (Outcome added = AddFiles(FieldLayer(grid, name), stem, path, upperCase, files); !added) return added;
    return files;
}

}  // namespace ostrel
