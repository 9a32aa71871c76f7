#include "grid_field.hpp"

#include <cmath>
#include <cstdio>

#include "earth_position.hpp"
#include "file_name.hpp"
#include "plane_projection.hpp"
#include "track_location.hpp"

namespace ostrel {
namespace {

TrackPoint AsTrackPoint(double latitude, double longitude) {
    TrackPoint point;
    point.latitude = latitude;
    point.longitude = longitude;
    return point;
}

// Outside [3n - 1.5, 3n + 1.5], with a hair for the last digit of a corner
// on the edge itself.
bool OutsideZone(double longitude, double centralMeridian) {
    return std::fabs(longitude - centralMeridian) > 1.5 + 1e-12;
}

}  // namespace

std::optional<int> GridEpsg(int zone) {
    if (zone < kFirstEpsgZone || zone > kLastEpsgZone) return std::nullopt;
    return kFirstZoneEpsg + (zone - kFirstEpsgZone);
}

GridField FieldInGrid(const LoadedMeasurement& measurement, const MeasurementField& field) {
    GridField grid;
    const FittedField& f = field.field;
    const TrackView points = measurement.AllPoints();
    grid.fitted = f.IsFitted();
    grid.byHand = f.byHand;
    grid.area = f.area;
    grid.area95 = f.area95;
    grid.perimeter = f.perimeter;
    grid.fileName = measurement.ShownName();
    const MeasurementStamp& stamp = measurement.Stamp();
    if (stamp.year > 0) {
        char date[40];  // room for any int, though a stamp's date is ten characters
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", stamp.year, stamp.month, stamp.day);
        grid.date = date;
    }

    // The zone of the field's centroid; of the walk's where none was fitted.
    std::optional<GeoPosition> centre;
    if (grid.fitted) {
        std::vector<TrackPoint> corners;
        for (const GeoPosition& c : f.corners) corners.push_back(AsTrackPoint(c.latitude, c.longitude));
        centre = MeasurementCentroid(TrackView(corners.data(), corners.size()), f.corners);
    }
    if (!centre) centre = MeasurementCentroid(points, {});
    grid.zone = centre ? ThreeDegreeZone(centre->longitude) : 0;
    grid.centralMeridian = 3.0 * grid.zone;
    grid.epsg = GridEpsg(grid.zone);

    const auto project = [&grid](double latitude, double longitude) {
        if (OutsideZone(longitude, grid.centralMeridian)) grid.crossesZoneEdge = true;
        const GaussKruegerCoordinates gk = ProjectToGaussKrueger(AsTrackPoint(latitude, longitude), grid.zone);
        return GridPoint{gk.northing, gk.easting};
    };
    if (grid.fitted) {
        for (const GeoPosition& c : f.corners) grid.corners.push_back(project(c.latitude, c.longitude));
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!IsPositionOnEarth(points[i].latitude, points[i].longitude)) continue;
        grid.walk.push_back(project(points[i].latitude, points[i].longitude));
    }
    return grid;
}

std::string GridNotePath(const std::string& exportPath) { return exportPath + ".note.txt"; }

std::string GridNoteText(const GridField& grid, const std::string& formatName,
                         const std::vector<std::string>& replaced) {
    std::string text = grid.fileName + " as " + formatName + "\n";
    text += "Grid: CGCS2000 3-degree Gauss-Kruger zone " + std::to_string(grid.zone) + ", central meridian " +
            std::to_string(static_cast<int>(grid.centralMeridian)) + " E";
    text += grid.epsg ? " (EPSG:" + std::to_string(*grid.epsg) + ")" : " (no EPSG code: outside zones 25 to 45)";
    text += "; X northing, Y = zone * 1,000,000 + 500,000 m + easting, metres.\n";
    text += "The receiver's WGS-84 positions are taken as CGCS2000 without a transformation: the two agree to a "
            "few centimetres, below a handheld receiver's noise.\n";
    if (grid.crossesZoneEdge) {
        text += "The measurement reaches over the edge of zone " + std::to_string(grid.zone) +
                ": it is given whole in the zone of its centroid.\n";
    }
    if (!grid.fitted) text += "No field was fitted from the walk: only the walk is written.\n";
    if (grid.byHand) text += "The corners were placed by hand: the area is that of the polygon, with no interval.\n";
    for (const std::string& line : replaced) text += line + "\n";
    return text;
}

}  // namespace ostrel
