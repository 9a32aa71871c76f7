// Where the track plot puts a plane point: the fit of the track's bounding box
// into the panel, with no drawing in it, so the pixels can be checked exactly.
//
// X stands for a point's northing and Y for its easting. The larger extent of
// the bounding box spans side = min(w, h) - 8 pixels, one scale serves both
// axes, and the box's centre falls on the panel's centre (w / 2, h / 2).
// Northing runs to the right and easting downward: the track is shown a
// quarter turn clockwise from a north-up map. Nothing is mirrored.
#pragma once

#include "plane_projection.hpp"

namespace ostrel {

// A pixel of the panel's client area: origin top left, y growing downward.
struct PanelPixel {
    int x = 0;
    int y = 0;
};

constexpr int kPlotMargin = 4;  // pixels left free at each end of the panel's smaller dimension

// The panel geometry and the bounding box that every placement uses.
struct PlotFit {
    int cx = 0;    // w / 2, cut toward zero
    int cy = 0;    // h / 2
    int side = 0;  // min(w, h) - 8; 0 for a panel smaller than its margins
    double minX = 0.0, minY = 0.0;
    double rangeX = 0.0, rangeY = 0.0;  // metres
    double scale = 0.0;                 // pixels per metre, side / range
    int placeable = 0;                  // points with finite coordinates; the others are left out
    // Two or more points on one spot (a zero range): the scale is undefined,
    // and the track is shown as one dot at the centre.
    bool collapsed = false;
};

// Fits the finite points among the first `count` into a panel of width x
// height pixels. The bounding box uses strict comparisons (an equal value
// changes nothing); range is rangeX when that is the larger, else rangeY.
PlotFit FitToPanel(const PlanePoint* points, int count, int width, int height);

// The pixel of one point: each offset from the box's centre, in pixels, is
// cut toward zero and then added to the integer centre. False, leaving
// `pixel` as it was, for a point that has no pixel: not finite, a collapsed
// fit, or so far outside the box that its pixel would not fit an int.
bool PlaceOnPanel(const PlotFit& fit, const PlanePoint& point, PanelPixel& pixel);

}  // namespace ostrel
