// A measurement's field and walk in the national grid, as CAD, GIS and the
// land office take them: CGCS2000 3-degree Gauss-Krueger, X the northing and
// Y the easting with the zone number as its millions and a false easting of
// 500,000 m (zone 38: Y = 38,500,000 m on 114 E). One zone for the whole
// measurement, the one the field's centroid lies in (the walk's, where no
// field was fitted): a field over a zone edge stays whole, and its note says
// so. The receiver's WGS-84 fixes are taken as CGCS2000 as they are: the two
// frames agree to a few centimetres, below any handheld receiver's noise.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "loaded_measurement.hpp"
#include "measurement_field.hpp"

namespace ostrel {

struct GridPoint {
    double x = 0.0;  // northing, metres
    double y = 0.0;  // zone * 1,000,000 + 500,000 + easting, metres
};

// EPSG's "CGCS2000 / 3-degree Gauss-Kruger zone n" exists for zones 25 to 45
// (EPSG:4513 to EPSG:4533), those of China.
constexpr int kFirstEpsgZone = 25;
constexpr int kLastEpsgZone = 45;
constexpr int kFirstZoneEpsg = 4513;
std::optional<int> GridEpsg(int zone);

struct GridField {
    int zone = 0;
    double centralMeridian = 0.0;  // degrees east, 3 * zone
    std::optional<int> epsg;       // GridEpsg(zone)
    // A corner or a point of the walk lies outside the zone's 3 degrees.
    bool crossesZoneEdge = false;

    bool fitted = false;             // the field was fitted (or edited): corners hold it
    bool byHand = false;             // its corners were placed by hand
    std::vector<GridPoint> corners;  // J1, J2, ... in order round the field
    std::vector<GridPoint> walk;     // every point of the walk on Earth, in file order
    double area = 0.0;               // square metres, geodesic (the field's, not the plane's)
    double area95 = 0.0;             // half-width of its 95% interval; zero by hand
    double perimeter = 0.0;          // metres, geodesic

    std::string fileName;  // the measurement's file name, UTF-8
    std::string date;      // "YYYY-MM-DD" of the measurement, or "" when it has none
};

// The measurement's field (as the roads show it: FieldOfMeasurement's, or
// the window's own) and walk in the grid.
GridField FieldInGrid(const LoadedMeasurement& measurement, const MeasurementField& field);

// The note written beside a grid export (GridNotePath): the grid and its
// zone, the frame taken as CGCS2000, a field over a zone edge, and each
// `replaced` line (what a format could not hold and what stands for it).
// UTF-8, one fact a line.
std::string GridNoteText(const GridField& grid, const std::string& formatName,
                         const std::vector<std::string>& replaced);
std::string GridNotePath(const std::string& exportPath);

}  // namespace ostrel
