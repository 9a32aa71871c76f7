// The map of a report page: base tiles or a graticule; a fitted field bold
// with its corners J1, J2, ... over the walk drawn faint, or the outline or
// the track walked with its numbered points; a scale bar of a round length,
// a north arrow, latitude and longitude marked at the frame, and the
// attribution.
#pragma once

#include <cairo.h>

#include "corner_table.hpp"
#include "map_frame.hpp"
#include "page_text.hpp"
#include "report_base_map.hpp"
#include "report_measurement.hpp"

namespace ostrel {

// Tile pixels per point of paper the map asks for: 1.5, about 108 dots to the
// inch, which a printed street map or image needs and no more.
constexpr double kTilePixelsPerPoint = 1.5;

// How many zoom levels up the map looks for a tile the store lacks, drawing
// the part of the coarser tile that covers the missing one.
constexpr int kCoarserTileLevels = 4;

struct MapDrawn {
    MapFrame frame;
    int tilesDrawn = 0;  // tiles of the chosen zoom covered from the store, at any level
    int tilesAsked = 0;
};

// Draws the map in `frame` (the box of the frame itself; the labels go in a
// band of PageLayout::kLabelBand beside its left and bottom sides). At least
// two points.
MapDrawn DrawReportMap(cairo_t* cr, PageText& text, const PageBox& frame, const ReportMeasurement& m,
                       const CornerTable& corners, ReportBaseMap* baseMap);

}  // namespace ostrel
