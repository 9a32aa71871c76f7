#include "map_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "map_datum.hpp"
#include "page_layout.hpp"
#include "report_figures.hpp"
#include "tile_image.hpp"
#include "track_simplification.hpp"

namespace ostrel {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFitMargin = 0.08;            // of the frame's width and height, on every side
constexpr double kPathTolerance = 0.05;        // points on paper: finer than any printer draws
constexpr int kMostTiles = 256;                // beyond this the source's zooms do not suit the page
constexpr std::size_t kMostCornerLabels = 60;  // numbers on the map; markers alone up to kMostCornerMarks
constexpr std::size_t kMostCornerMarks = 400;

struct PagePoint {
    double x = 0.0;
    double y = 0.0;
};

// Decoded tiles of one page, each asked for once.
class PageTiles {
public:
    explicit PageTiles(ReportBaseMap& source) : m_source(source) {}
    cairo_surface_t* Get(int z, int x, int y) {
        const auto key = std::make_tuple(z, x, y);
        auto found = m_cache.find(key);
        if (found != m_cache.end()) return found->second.get();
        CairoSurfacePtr surface;
        if (const std::optional<ReportTile> tile = m_source.Tile(z, x, y)) {
            // A tile that cannot be decoded is a tile the store lacks.
            if (Result<CairoSurfacePtr> decoded = DecodeTileImage(tile->bytes)) surface = std::move(*decoded);
        }
        return m_cache.emplace(key, std::move(surface)).first->second.get();
    }

private:
    ReportBaseMap& m_source;
    std::map<std::tuple<int, int, int>, CairoSurfacePtr> m_cache;
};

// Draws the part of `image`, the tile (z, x, y), that covers the tile
// `target` of a finer zoom, clipped to the target's square.
void PaintTile(cairo_t* cr, const MapFrame& frame, cairo_surface_t* image, int z, int x, int y,
               const MercatorBounds& target) {
    // `whole` is the square the image covers and `target` the part of it to show. With an image
    // one zoom coarser than the target, the target is a quarter of it; at the same zoom the two
    // are equal.
    const MercatorBounds whole = TileBounds(z, x, y);
    // Each tile reaches a hair over its neighbours, so that no viewer shows
    // a seam between them. The picture itself is scaled to reach over rather
    // than padded: a padded picture would be cut and encoded anew, where an
    // unpadded JPEG goes into a PDF as the bytes the store gave.
    constexpr double kOverlap = 0.15;  // points
    cairo_save(cr);
    const double left = frame.PageX(target.west) - kOverlap, right = frame.PageX(target.east) + kOverlap;
    const double top = frame.PageY(target.north) - kOverlap, bottom = frame.PageY(target.south) + kOverlap;
    // The clip keeps a coarse image inside its target, so that it doesn't paint over finer
    // neighbours already drawn.
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_clip(cr);
    const double wholeLeft = frame.PageX(whole.west) - kOverlap, wholeTop = frame.PageY(whole.north) - kOverlap;
    const double wholeWidth = frame.PageX(whole.east) + kOverlap - wholeLeft;
    const double wholeHeight = frame.PageY(whole.south) + kOverlap - wholeTop;
    cairo_translate(cr, wholeLeft, wholeTop);
    // From here one unit is one image pixel. A tile 256 pixels wide that spans 128 points on the
    // page becomes 128.3 points with the overlap on both sides, a scale of about 0.501.
    cairo_scale(cr, wholeWidth / cairo_image_surface_get_width(image), wholeHeight / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void DrawTiles(cairo_t* cr, const MapFrame& frame, ReportBaseMap& baseMap, MapDrawn& drawn) {
    const int zoom = ChooseTileZoom(frame, kTilePixelsPerPoint, baseMap.MinZoom(), baseMap.MaxZoom());
    const TileRange range = TilesCovering(frame, zoom);
    // Both ends of the range are included: columns 3 to 5 and rows 7 to 8 make 3 * 2 = 6 tiles.
    const int count = (range.lastX - range.firstX + 1) * (range.lastY - range.firstY + 1);
    // Leaving here keeps `tilesDrawn` at 0, so the map falls back to plain ground with graticule
    // lines, as it does without a base map.
    if (count <= 0 || count > kMostTiles) return;
    PageTiles tiles(baseMap);
    for (int y = range.firstY; y <= range.lastY; ++y) {
        for (int x = range.firstX; x <= range.lastX; ++x) {
            ++drawn.tilesAsked;
            // Tries the wanted tile first, then its ancestors, each level up halving the column
            // and row: column 53 at zoom 16 lies in column 26 at zoom 15 and column 13 at zoom 14.
            // The first image found ends the search. `tilesAsked` counts squares of the page, not
            // these attempts.
            for (int up = 0; up <= kCoarserTileLevels && zoom - up >= std::max(baseMap.MinZoom(), 0); ++up) {
                if (cairo_surface_t* image = tiles.Get(zoom - up, x >> up, y >> up)) {
                    PaintTile(cr, frame, image, zoom - up, x >> up, y >> up, TileBounds(zoom, x, y));
                    ++drawn.tilesDrawn;
                    break;
                }
            }
        }
    }
}

// The WGS-84 degrees of the frame's sides, and the page position of a WGS-84
// position, through the map's datum.
class FrameDegrees {
public:
    FrameDegrees(const MapFrame& frame, ReportTileDatum datum, double latitude, double longitude)
        : m_frame(frame), m_datum(datum) {
        // The map's datum differs from WGS-84 by a shift that is all but
        // constant over a field: that of the middle tells which WGS-84
        // degrees the sides are at, to a fraction of a metre.
        double shiftedLatitude = latitude, shiftedLongitude = longitude;
        if (datum == ReportTileDatum::Gcj02) ShiftToNationalDatum(latitude, longitude, shiftedLatitude, shiftedLongitude);
        const double dLat = shiftedLatitude - latitude, dLon = shiftedLongitude - longitude;
        const PageBox& b = frame.box;
        west = LongitudeOf(frame.MercatorX(b.left)) - dLon;
        east = LongitudeOf(frame.MercatorX(b.left + b.width)) - dLon;
        north = LatitudeOfMercatorY(frame.MercatorY(b.top)) - dLat;
        south = LatitudeOfMercatorY(frame.MercatorY(b.top + b.height)) - dLat;
    }
    PagePoint At(double latitude, double longitude) const {
        const MercatorPoint m = ToMapMercator(latitude, longitude, m_datum);
        return PagePoint{m_frame.PageX(m.x), m_frame.PageY(m.y)};
    }
    double west = 0.0, east = 0.0, south = 0.0, north = 0.0;

private:
    static double LongitudeOf(double mercatorX) { return mercatorX / 6378137.0 * 180.0 / kPi; }
    const MapFrame& m_frame;
    ReportTileDatum m_datum;
};

// Whole multiples of `step` from `from` to `to`.
std::vector<double> Multiples(double from, double to, double step) {
    std::vector<double> values;
    // From 31.02 to 31.29 in steps of 0.1, k starts at ceil(310.2) = 311 and gives 31.1 and 31.2.
    // Multiplying by k instead of adding the step keeps rounding errors from piling up, and the
    // cap of 100 bounds the work if the step is tiny against the span.
    for (double k = std::ceil(from / step); k * step <= to && values.size() < 100; k += 1.0) values.push_back(k * step);
    return values;
}

// Ticks are drawn whatever `drawLines` says, the lines across the map only when it is true. Labels
// go outside the box, so no clip to the box may be in force when this is called.
void DrawGraticuleAndTicks(cairo_t* cr, PageText& text, const MapFrame& frame, const FrameDegrees& degrees,
                           bool drawLines) {
    const PageBox& b = frame.box;
    const double latitudeStep = GraticuleStep(degrees.north - degrees.south, 3);
    const double longitudeStep = GraticuleStep(degrees.east - degrees.west, 3);
    const int latitudeDecimals = GraticuleDecimals(latitudeStep);
    const int longitudeDecimals = GraticuleDecimals(longitudeStep);
    const TextStyle label{6.5, false, 0.15, 0.15, 0.15};
    constexpr double kTick = 4.0;

    cairo_save(cr);
    cairo_set_line_width(cr, 0.5);
    double lastLabelRight = -1e9;
    for (const double longitude : Multiples(degrees.west, degrees.east, longitudeStep)) {
        // The meridian is placed at both ends because a datum shift that varies with latitude can
        // slant it slightly. Without a shift the two x values are the same.
        const double bottom = degrees.At(degrees.south, longitude).x;
        const double top = degrees.At(degrees.north, longitude).x;
        // The bottom end decides, because the label stands there.
        if (bottom < b.left || bottom > b.left + b.width) continue;
        if (drawLines) {
            cairo_set_source_rgba(cr, 0.45, 0.5, 0.55, 0.6);
            cairo_move_to(cr, top, b.top);
            cairo_line_to(cr, bottom, b.top + b.height);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, top, b.top);
        cairo_line_to(cr, top, b.top + kTick);
        cairo_move_to(cr, bottom, b.top + b.height);
        cairo_line_to(cr, bottom, b.top + b.height - kTick);
        cairo_stroke(cr);
        const std::string name = LongitudeText(longitude, longitudeDecimals);
        double width = 0.0, height = 0.0;
        text.Measure(name, label, width, height);
        // A label stays under the frame, clear of its neighbour and of the
        // latitude labels beside the frame.
        const bool inside = bottom - width / 2.0 >= b.left && bottom + width / 2.0 <= b.left + b.width;
        // Longitudes come in ascending order, so comparing with the last label placed is enough.
        // The starting value of -1e9 lets the first one through.
        if (inside && bottom - width / 2.0 > lastLabelRight + 4.0) {
            text.Draw(name, bottom - width / 2.0 - 1.0, b.top + b.height + 2.0, width + 2.0, TextAlign::Centre, label);
            lastLabelRight = bottom + width / 2.0;
        }
    }
    double lastLabelTop = 1e9;
    for (const double latitude : Multiples(degrees.south, degrees.north, latitudeStep)) {
        // `left` and `right` are heights on the page: the y at which the parallel meets the
        // frame's left and right sides.
        const double left = degrees.At(latitude, degrees.west).y;
        const double right = degrees.At(latitude, degrees.east).y;
        if (left < b.top || left > b.top + b.height) continue;
        if (drawLines) {
            cairo_set_source_rgba(cr, 0.45, 0.5, 0.55, 0.6);
            cairo_move_to(cr, b.left, left);
            cairo_line_to(cr, b.left + b.width, right);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, b.left, left);
        cairo_line_to(cr, b.left + kTick, left);
        cairo_move_to(cr, b.left + b.width, right);
        cairo_line_to(cr, b.left + b.width - kTick, right);
        cairo_stroke(cr);
        const std::string name = LatitudeText(latitude, latitudeDecimals);
        double width = 0.0, height = 0.0;
        text.Measure(name, label, width, height);
        // Read from below, along the left side, as on a topographic sheet.
        const bool inside = left - width / 2.0 >= b.top && left + width / 2.0 <= b.top + b.height;
        // Latitudes run from south to north, so y falls and each label must end above the one
        // before. With the last label's top at 200 and a label 30 points long, the centre must lie
        // above 181. The text is turned, so its width is what counts along the side.
        if (inside && left + width / 2.0 < lastLabelTop - 4.0) {
            cairo_save(cr);
            cairo_translate(cr, b.left - PageLayout::kLabelBand + 2.0, left);
            // A quarter turn counter-clockwise about the tick's height: the text's x axis now runs
            // up the page, and starting at half the width below zero centres the label on the
            // tick.
            cairo_rotate(cr, -kPi / 2.0);
            text.Draw(name, -width / 2.0 - 1.0, 0.0, width + 2.0, TextAlign::Centre, label);
            cairo_restore(cr);
            lastLabelTop = left - width / 2.0;
        }
    }
    cairo_restore(cr);
}

// A white panel behind marks drawn over the map.
void Panel(cairo_t* cr, double x, double y, double width, double height) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    // The path is kept so that the border follows the same rectangle; the stroke then uses it up.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 0.4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawScaleBar(cairo_t* cr, PageText& text, const MapFrame& frame) {
    const PageBox& b = frame.box;
    // The length handed over is 110 points or three tenths of the frame's width, whichever is
    // smaller: 90 points for a frame of 300.
    const ScaleBar bar = ChooseScaleBar(frame.groundPerPoint, std::min(110.0, b.width * 0.3));
    const double x = b.left + 8.0, y = b.top + b.height - 34.0;
    Panel(cr, x, y, bar.points + 40.0, 28.0);
    const double barLeft = x + 8.0, barTop = y + 12.0;
    cairo_save(cr);
    cairo_set_line_width(cr, 0.5);
    // Two equal boxes, black then white, so that the bar's middle can be read off as well as its
    // end.
    for (int half = 0; half < 2; ++half) {
        cairo_rectangle(cr, barLeft + half * bar.points / 2.0, barTop, bar.points / 2.0, 3.5);
        cairo_set_source_rgb(cr, half == 0 ? 0.0 : 1.0, half == 0 ? 0.0 : 1.0, half == 0 ? 0.0 : 1.0);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    const TextStyle small{6.5, false, 0, 0, 0};
    // Each figure's text box is centred on an end of the bar: 20 points wide about the left end,
    // 40 about the right. The panel is 40 points wider than the bar to make room for them.
    text.Draw("0", barLeft - 10.0, y + 3.0, 20.0, TextAlign::Centre, small);
    text.Draw(ScaleBarText(bar.metres), barLeft + bar.points - 20.0, y + 3.0, 40.0, TextAlign::Centre, small);
    text.Draw("比例尺 " + ScaleText(frame.scaleDenominator), barLeft, y + 17.0, bar.points + 30.0, TextAlign::Left,
              small);
}

void DrawNorthArrow(cairo_t* cr, PageText& text, const MapFrame& frame) {
    const PageBox& b = frame.box;
    const double cx = b.left + b.width - 18.0, top = b.top + 8.0;
    Panel(cr, cx - 11.0, top, 22.0, 34.0);
    cairo_save(cr);
    // The right half of the arrow is filled and the left only outlined, both sharing the tip and
    // the notch. It stands upright without any rotation because the frame puts north at the top.
    cairo_move_to(cr, cx, top + 13.0);
    cairo_line_to(cr, cx + 5.5, top + 30.0);
    cairo_line_to(cr, cx, top + 26.0);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    cairo_move_to(cr, cx, top + 13.0);
    cairo_line_to(cr, cx - 5.5, top + 30.0);
    cairo_line_to(cr, cx, top + 26.0);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    text.Draw("北", cx - 8.0, top + 1.5, 16.0, TextAlign::Centre, TextStyle{8.0, true, 0, 0, 0});
}

void DrawAttribution(cairo_t* cr, PageText& text, const MapFrame& frame, const std::string& attribution) {
    const PageBox& b = frame.box;
    const TextStyle small{6.0, false, 0.1, 0.1, 0.1};
    double width = 0.0, height = 0.0;
    text.Measure(attribution, small, width, height);
    // The text gets three points of padding on each side, and the panel at most six tenths of the
    // frame's width. A text 100 points wide takes 106, or 90 in a frame of 150.
    width = std::min(width + 6.0, b.width * 0.6);
    Panel(cr, b.left + b.width - width, b.top + b.height - height - 2.0, width, height + 2.0);
    text.Draw(attribution, b.left + b.width - width + 3.0, b.top + b.height - height - 1.0, width - 6.0,
              TextAlign::Right, small);
}

// The track as drawn: page points with what no printer can show left out.
std::vector<PagePoint> TrackOnPage(const std::vector<PagePoint>& page, bool ring) {
    std::vector<PlanePoint> plane;
    plane.reserve(page.size());
    // PlanePoint takes northing first, so the page's y goes there and x into easting. The
    // simplification then measures in points on paper, which is the unit of kPathTolerance.
    for (const PagePoint& p : page) plane.push_back(PlanePoint{p.y, p.x});
    const Simplification kept =
        SimplifyToTolerance(plane, kPathTolerance, ring ? TrackShape::Ring : TrackShape::Open);
    std::vector<PagePoint> drawn;
    drawn.reserve(kept.kept.size());
    for (const std::size_t i : kept.kept) drawn.push_back(page[i]);
    return drawn;
}

// The walk as measured. With a fitted field it is faint, thin and light,
// and drawn over the field's bold sides, where a receiver's wobble of a few
// decimetres would hide: the field's evidence, not the field. Alone it is
// the line the page is about.
void DrawWalk(cairo_t* cr, const std::vector<PagePoint>& page, bool outline, bool faint) {
    const std::vector<PagePoint> drawn = TrackOnPage(page, outline);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    for (const PagePoint& p : drawn) cairo_line_to(cr, p.x, p.y);
    if (outline) cairo_close_path(cr);
    if (faint) {
        cairo_set_source_rgba(cr, 0.1, 0.15, 0.35, 0.55);
        cairo_set_line_width(cr, 0.5);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    if (outline) {
        cairo_set_source_rgba(cr, 1.0, 0.55, 0.1, 0.18);
        cairo_fill_preserve(cr);
    }
    // A white casing keeps the line readable on imagery.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke_preserve(cr);
    if (outline) {
        cairo_set_source_rgb(cr, 0.85, 0.1, 0.05);
    } else {
        cairo_set_source_rgb(cr, 0.1, 0.3, 0.85);
    }
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    if (!outline && !page.empty()) {
        // Where the track starts (green) and ends (square).
        cairo_arc(cr, page.front().x, page.front().y, 3.0, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 0.1, 0.6, 0.2);
        cairo_fill(cr);
        cairo_rectangle(cr, page.back().x - 2.5, page.back().y - 2.5, 5.0, 5.0);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The fitted field over the walk: its straight sides, bold.
void DrawField(cairo_t* cr, const std::vector<PagePoint>& corners) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_new_path(cr);
    for (const PagePoint& p : corners) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1.0, 0.55, 0.1, 0.16);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 4.0);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.75, 0.05, 0.02);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

std::vector<PagePoint> CornersOnPage(const CornerTable& corners, const FrameDegrees& degrees) {
    std::vector<PagePoint> at;
    at.reserve(corners.corners.size());
    for (const Corner& c : corners.corners) at.push_back(degrees.At(c.position.latitude, c.position.longitude));
    return at;
}

void DrawCorners(cairo_t* cr, PageText& text, const CornerTable& corners, const std::vector<PagePoint>& at) {
    const std::size_t count = at.size();
    if (count > kMostCornerMarks) return;
    double cx = 0.0, cy = 0.0;
    for (const PagePoint& p : at) {
        cx += p.x / count;
        cy += p.y / count;
    }
    const bool field = corners.source == CornerSource::FittedField;
    cairo_save(cr);
    cairo_set_line_width(cr, 0.7);
    for (const PagePoint& p : at) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.x, p.y, field ? 2.4 : 1.8, 0, 2 * kPi);
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (count > kMostCornerLabels) return;
    const TextStyle label{field ? 7.5 : 6.5, true, 0.05, 0.05, 0.35};
    const double away = field ? 9.0 : 7.0;  // points from the corner to the number's middle
    // A number that would cover one already placed is left out: the table
    // lists every corner, and a heap of digits helps nobody. The first and
    // the last come first.
    struct Placed {
        double left, top, right, bottom;
    };
    std::vector<Placed> placed;
    std::vector<std::size_t> order;
    order.push_back(0);
    if (count > 1) order.push_back(count - 1);
    for (std::size_t i = 1; i + 1 < count; ++i) order.push_back(i);
    for (const std::size_t i : order) {
        // The number stands outward of the corner, away from the field's middle.
        double dx = at[i].x - cx, dy = at[i].y - cy;
        const double length = std::hypot(dx, dy);
        if (length > 0.0) {
            dx /= length;
            dy /= length;
        } else {
            dx = 0.0;
            dy = -1.0;
        }
        const std::string name = CornerName(corners, i);
        double width = 0.0, height = 0.0;
        text.Measure(name, label, width, height);
        const double x = at[i].x + dx * away - width / 2.0, y = at[i].y + dy * away - height / 2.0;
        const Placed box{x - 1.0, y, x + width + 1.0, y + height};
        const bool covers = std::any_of(placed.begin(), placed.end(), [&](const Placed& p) {
            return box.left < p.right && p.left < box.right && box.top < p.bottom && p.top < box.bottom;
        });
        if (covers) continue;
        placed.push_back(box);
        cairo_save(cr);
        cairo_rectangle(cr, x - 1.0, y + 0.5, width + 2.0, height - 1.0);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_fill(cr);
        cairo_restore(cr);
        text.Draw(name, x, y, width + 1.0, TextAlign::Left, label);
    }
}

}  // namespace

MapDrawn DrawReportMap(cairo_t* cr, PageText& text, const PageBox& box, const ReportMeasurement& m,
                       const CornerTable& corners, ReportBaseMap* baseMap) {
    const ReportTileDatum datum = baseMap != nullptr ? baseMap->Datum() : ReportTileDatum::Wgs84;
    std::vector<MercatorPoint> mercator;
    mercator.reserve(m.points.size());
    double south = m.points[0].latitude, north = south, west = m.points[0].longitude, east = west;
    for (const TrackPoint& p : m.points) {
        mercator.push_back(ToMapMercator(p.latitude, p.longitude, datum));
        south = std::min(south, p.latitude);
        north = std::max(north, p.latitude);
        west = std::min(west, p.longitude);
        east = std::max(east, p.longitude);
    }
    const bool fitted = corners.source == CornerSource::FittedField;
    MapDrawn drawn;
    {
        // A fitted corner may stand a little outside the walk (the sides meet
        // beyond a rounded corner walked): the frame shows both.
        std::vector<MercatorPoint> shown = mercator;
        if (fitted) {
            for (const Corner& c : corners.corners) {
                shown.push_back(ToMapMercator(c.position.latitude, c.position.longitude, datum));
            }
        }
        drawn.frame = FitMapFrame(shown, box, kFitMargin);
    }
    const MapFrame& frame = drawn.frame;
    const FrameDegrees degrees(frame, datum, (south + north) / 2.0, (west + east) / 2.0);

    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.width, box.height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.965, 0.957, 0.925);
    cairo_paint(cr);
    if (baseMap != nullptr) DrawTiles(cr, frame, *baseMap, drawn);
    cairo_restore(cr);

    DrawGraticuleAndTicks(cr, text, frame, degrees, drawn.tilesDrawn == 0);

    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.width, box.height);
    cairo_clip(cr);
    std::vector<PagePoint> page;
    page.reserve(mercator.size());
    for (const MercatorPoint& p : mercator) page.push_back(PagePoint{frame.PageX(p.x), frame.PageY(p.y)});
    const std::vector<PagePoint> cornersAt = CornersOnPage(corners, degrees);
    if (fitted) DrawField(cr, cornersAt);
    DrawWalk(cr, page, fitted || corners.closed, fitted);
    DrawCorners(cr, text, corners, cornersAt);
    DrawScaleBar(cr, text, frame);
    DrawNorthArrow(cr, text, frame);
    const std::string attribution = drawn.tilesDrawn > 0 ? baseMap->Attribution() : "无底图 · 经纬网 WGS-84";
    if (!attribution.empty()) DrawAttribution(cr, text, frame, attribution);
    cairo_restore(cr);

    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, box.left, box.top, box.width, box.height);
    cairo_stroke(cr);
    cairo_restore(cr);
    return drawn;
}

}  // namespace ostrel
