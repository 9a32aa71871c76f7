#include "plot_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ostrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Expected {
    bool placed;
    int x, y;
};

// Plane points are given as {northing, easting}. The panel of 281 x 270 has
// side 262 and centre (140, 135).
TEST(PlotGeometry, PlacesConstructedTracksToThePixel) {
    struct {
        const char* why;
        int w, h;
        std::vector<PlanePoint> points;
        std::vector<Expected> pixels;
    } const cases[] = {
        {"100 m in northing only: a horizontal line, the northern point on the right", 281, 270,
         {{0, 0}, {100, 0}}, {{true, 9, 135}, {true, 271, 135}}},
        {"100 m in easting only: a vertical line, the eastern point at the bottom; 4 px free at the top, 3 at "
         "the bottom",
         281, 270, {{0, 0}, {0, 100}}, {{true, 140, 4}, {true, 140, 266}}},
        {"offsets of -3.7 and +3.7 px are cut toward zero before the centre is added", 281, 270,
         {{0, 0}, {262, 0}, {127.3, 0}, {134.7, 0}},
         {{true, 9, 135}, {true, 271, 135}, {true, 137, 135}, {true, 143, 135}}},
        {"equal extents: a square fills a side x side square centred on the panel", 281, 270,
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         {{true, 9, 4}, {true, 271, 4}, {true, 271, 266}, {true, 9, 266}}},
        {"twice as long in northing: 262 px across, 130 (not 131) down as +-65.5 is cut to +-65", 281, 270,
         {{0, 0}, {200, 0}, {200, 100}, {0, 100}},
         {{true, 9, 70}, {true, 271, 70}, {true, 271, 200}, {true, 9, 200}}},
        {"a panel of odd size: the centre is w / 2 and h / 2 cut toward zero", 100, 51, {{0, 0}, {43, 0}},
         {{true, 29, 25}, {true, 71, 25}}},
        {"where the box lies does not matter, only its size", 281, 270,
         {{-5000100, 7e6}, {-5000000, 7e6}}, {{true, 9, 135}, {true, 271, 135}}},
        {"a panel smaller than its margins shows every point on its centre, not mirrored", 5, 7,
         {{0, 0}, {100, 50}}, {{true, 2, 3}, {true, 2, 3}}},
        {"points that are not finite have no pixel and take no part in the box", 281, 270,
         {{0, 0}, {kNaN, 5}, {100, 0}, {kInf, 0}, {0, -kInf}},
         {{true, 9, 135}, {false, 0, 0}, {true, 271, 135}, {false, 0, 0}, {false, 0, 0}}},
        {"a huge but finite extent still fits", 281, 270, {{0, 0}, {1e300, 0}},
         {{true, 9, 135}, {true, 271, 135}}},
        {"an extent beyond the doubles (inf) places nothing, rather than NaN pixels", 281, 270,
         {{-1e308, 0}, {1e308, 0}}, {{false, 0, 0}, {false, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const PlotFit fit = FitToPanel(c.points.data(), static_cast<int>(c.points.size()), c.w, c.h);
        EXPECT_FALSE(fit.collapsed);
        for (size_t i = 0; i < c.points.size(); ++i) {
            SCOPED_TRACE(i);
            PanelPixel pixel{-1, -1};
            ASSERT_EQ(PlaceOnPanel(fit, c.points[i], pixel), c.pixels[i].placed);
            if (!c.pixels[i].placed) continue;
            EXPECT_EQ(pixel.x, c.pixels[i].x);
            EXPECT_EQ(pixel.y, c.pixels[i].y);
        }
    }
}

TEST(PlotGeometry, PointsOnOneSpotCollapseInsteadOfAnUndefinedScale) {
    struct {
        const char* why;
        std::vector<PlanePoint> points;
        bool collapsed;
    } const cases[] = {
        {"two points on one plane position: zero range", {{3320534.437, 596488.748}, {3320534.437, 596488.748}},
         true},
        {"many points, NaN among them, on one spot", {{5, 5}, {kNaN, 1}, {5, 5}, {5, 5}}, true},
        {"a range so small that side / range overflows", {{0, 0}, {1e-310, 0}}, true},
        {"one point has no range but draws nothing anyway", {{5, 5}}, false},
        {"no points", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const PlotFit fit = FitToPanel(c.points.data(), static_cast<int>(c.points.size()), 281, 270);
        EXPECT_EQ(fit.collapsed, c.collapsed);
        for (const PlanePoint& p : c.points) {
            PanelPixel pixel;
            EXPECT_FALSE(fit.collapsed && PlaceOnPanel(fit, p, pixel)) << "a collapsed fit places no point";
        }
    }
}

TEST(PlotGeometry, RefusesAPixelThatWouldNotFitAnInt) {
    // A fit of 1 m over 262 px, asked for a point far outside its box.
    const PlanePoint box[] = {{0, 0}, {1, 0}};
    const PlotFit fit = FitToPanel(box, 2, 281, 270);
    struct {
        PlanePoint point;
        bool placed;
    } const cases[] = {
        {{1e12, 0}, false},
        {{-1e12, 0}, false},
        {{0, 1e12}, false},
        {{4e6, 0}, true},  // about 1.05e9 px: still an int after the centre is added
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point.northing + c.point.easting);
        PanelPixel pixel;
        EXPECT_EQ(PlaceOnPanel(fit, c.point, pixel), c.placed);
    }
}

TEST(PlotGeometry, BadPanelSizesGiveNoSideAndNoOverflow) {
    const PlanePoint points[] = {{0, 0}, {100, 0}};
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{-5, 270}, std::pair{281, std::numeric_limits<int>::min()}}) {
        const PlotFit fit = FitToPanel(points, 2, w, h);
        EXPECT_EQ(fit.side, 0);
        EXPECT_GE(fit.cx, 0);
        EXPECT_GE(fit.cy, 0);
    }
}

}  // namespace
}  // namespace ostrel
