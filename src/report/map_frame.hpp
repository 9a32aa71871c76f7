// The geometry of the report's map, apart from any drawing: where a position
// falls on the page, at what round scale, which tiles cover the frame, and
// the round steps of the scale bar and the graticule.
//
// The map is Web Mercator (EPSG:3857, the projection of XYZ tiles) on the
// sphere of radius 6,378,137 m. Over a field its scale varies by less than
// the width of a line, so one scale, that of the frame's middle latitude,
// holds for the whole frame.
#pragma once

#include <vector>

#include "report_base_map.hpp"

namespace ostrel {

// Web Mercator metres: x east of the meridian of Greenwich, y north of the equator.
struct MercatorPoint {
    double x = 0.0;
    double y = 0.0;
};

// A WGS-84 position (degrees) on the map of the given datum: shifted to
// GCJ-02 first for a GCJ-02 map, so that it lies on that map's streets.
MercatorPoint ToMapMercator(double latitude, double longitude, ReportTileDatum datum);

// Latitude (degrees) of a Web Mercator northing.
double LatitudeOfMercatorY(double y);

// A rectangle on the page, points, y downwards.
struct PageBox {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

struct MapFrame {
    PageBox box;
    MercatorPoint centre;          // at the middle of the box
    double mercatorPerPoint = 0.0;  // Web Mercator metres per point of paper
    double groundPerPoint = 0.0;    // metres on the ground per point, at the middle latitude
    double scaleDenominator = 0.0;  // the map is 1 : scaleDenominator on paper

    double PageX(double mercatorX) const { return box.left + box.width / 2.0 + (mercatorX - centre.x) / mercatorPerPoint; }
    double PageY(double mercatorY) const { return box.top + box.height / 2.0 - (mercatorY - centre.y) / mercatorPerPoint; }
    double MercatorX(double pageX) const { return centre.x + (pageX - box.left - box.width / 2.0) * mercatorPerPoint; }
    double MercatorY(double pageY) const { return centre.y - (pageY - box.top - box.height / 2.0) * mercatorPerPoint; }
};

// The frame that shows the points (Web Mercator) in `box` with at least
// `marginFraction` of the box's width and height free on every side, at the
// largest round scale that does so: 1 : 1, 2, 2.5 or 5 times a power of ten,
// and never larger than 1 : 200, so that a measurement in one spot is still
// drawn at a scale that means something. At least one point.
MapFrame FitMapFrame(const std::vector<MercatorPoint>& points, const PageBox& box, double marginFraction);

// A scale bar: a round ground length (1, 2 or 5 times a power of ten metres)
// no longer than `maxPoints` on paper.
struct ScaleBar {
    double metres = 0.0;
    double points = 0.0;
};
ScaleBar ChooseScaleBar(double groundPerPoint, double maxPoints);

// The round step, degrees (1, 2 or 5 times a power of ten, from 1e-6 up),
// that puts at least `minLines` lines of a graticule across `spanDegrees`.
double GraticuleStep(double spanDegrees, int minLines);

// Decimals that tell the graticule's lines apart at `step` degrees.
int GraticuleDecimals(double step);

// The XYZ tiles of one zoom that cover the frame.
struct TileRange {
    int zoom = 0;
    int firstX = 0, lastX = -1;  // inclusive
    int firstY = 0, lastY = -1;
};

// The zoom whose tile pixels come nearest (by ratio) to 1 / `pixelsPerPoint`
// of a point on the page, within the source's zooms.
int ChooseTileZoom(const MapFrame& frame, double pixelsPerPoint, int minZoom, int maxZoom);
TileRange TilesCovering(const MapFrame& frame, int zoom);

// Web Mercator bounds of tile (z, x, y): west, east, south, north.
struct MercatorBounds {
    double west = 0.0, east = 0.0, south = 0.0, north = 0.0;
};
MercatorBounds TileBounds(int z, int x, int y);

}  // namespace ostrel
