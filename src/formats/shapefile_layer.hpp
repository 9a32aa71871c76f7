// One layer written as an ESRI Shapefile through GDAL/OGR: its shapes in
// the national grid (CGCS2000 3-degree Gauss-Krueger, grid_field.hpp's), its
// attribute table, and the files GDAL makes of them, as bytes.
//
// The layer is plain data, so that the window can hand it to its GDAL module
// (gdal_log_module.hpp) as it hands a log to be read: the command-line tool
// and the tests link the writer in, the window reaches the same writer in
// ostrel-gdal.so on its first Shapefile.
//
// What GDAL writes and how the files read back:
//   - .shp and .shx: the shapes, x the easting with the zone as its millions
//     and y the northing (east first, as GIS programs take a grid's
//     coordinates whatever EPSG's axis order), doubles as given;
//   - .dbf: the attributes, typed as their columns say, an empty value null;
//     its header's date of last update is `lastUpdate` where one is given
//     (so the same field gives the same bytes), else today's;
//   - .prj: the grid in ESRI's WKT, as GDAL writes a coordinate system for
//     the Shapefile; for zones 25 to 45 it is EPSG's "CGCS2000 / 3-degree
//     Gauss-Kruger zone n", which GDAL reads back as that EPSG code; for
//     another zone a transverse Mercator on CGCS2000 of the same
//     construction (central meridian 3 * zone, scale 1, false easting
//     zone * 1,000,000 + 500,000 m, no false northing);
//   - .cpg: "UTF-8", the encoding of every text attribute.
// Nothing touches a user's folder: GDAL writes to its in-memory file system,
// in a folder of the call's own, removed before the call returns. GDAL's
// messages are caught for the calling thread; nothing is printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "outcome.hpp"

namespace ostrel {

enum class ShapeKind { Point, Line, Polygon };

struct ShapefileColumn {
    enum class Type { Text, Integer, Real, Date };
    std::string name;  // ASCII, at most 10 characters (the DBF's limit)
    Type type = Type::Text;
    int width = 0;     // characters of the DBF field: bytes for a text, at most 254
    int decimals = 0;  // of a real
};

struct ShapePoint {
    double x = 0.0;  // easting with the zone's millions, metres
    double y = 0.0;  // northing, metres
};

struct ShapefileFeature {
    // A point (one position), a line, or a polygon's one ring closed back
    // to its first position, clockwise as the Shapefile's outer rings run.
    std::vector<ShapePoint> shape;
    // One a column, as the column's type reads it ("6001.4", "12",
    // "2015-04-09"); empty for null.
    std::vector<std::string> values;
};

struct ShapefileLayer {
    ShapeKind kind = ShapeKind::Polygon;
    int zone = 0;               // of the 3-degree Gauss-Krueger grid
    std::optional<int> epsg;    // EPSG's code of the zone's grid, where it has one
    std::vector<ShapefileColumn> columns;
    std::vector<ShapefileFeature> features;
    std::string lastUpdate;     // "YYYY-MM-DD", or empty
};

// One file of a Shapefile: its extension ("shp", "shx", "dbf", "prj", "cpg")
// and its bytes.
struct ShapefilePart {
    std::string extension;
    std::string bytes;
};

// The files of `layer`, the .shp last; a failure with GDAL's reason where
// GDAL could not make them (or, in the window, where its module could not
// be loaded).
Result<std::vector<ShapefilePart>> WriteShapefileLayer(const ShapefileLayer& layer);

}  // namespace ostrel
