#include "map_frame.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "map_datum.hpp"

namespace ostrel {
namespace {

constexpr double kMetresPerPoint = 0.0254 / 72.0;

std::vector<MercatorPoint> Field(double latitude, double longitude, double widthMetres, double heightMetres) {
    // A rectangle of the given ground size about the position.
    const double dLat = heightMetres / 111320.0;
    const double dLon = widthMetres / (111320.0 * std::cos(latitude * M_PI / 180.0));
    return {ToMapMercator(latitude, longitude, ReportTileDatum::Wgs84),
            ToMapMercator(latitude + dLat, longitude + dLon, ReportTileDatum::Wgs84)};
}

TEST(MapFrame, FitsTheFieldAtARoundScaleWithItsMargin) {
    const PageBox box{50.0, 200.0, 500.0, 280.0};
    struct Case {
        const char* why;
        double width, height;  // ground metres
        double scale;
    } const cases[] = {
        // 60 m in 224 points of paper (280 less 2 x 10%) needs 1:760, so 1:1000.
        {"a 100 m field", 100.0, 60.0, 1000.0},
        {"a tall field: its height decides", 50.0, 200.0, 5000.0},
        {"a vehicle track of 1.2 km: 1:15186 needed", 100.0, 1200.0, 20000.0},
        {"everything in one spot: 1:200, never larger", 0.0, 0.0, 200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<MercatorPoint> field = Field(30.52, 114.31, c.width, c.height);
        const MapFrame frame = FitMapFrame(field, box, 0.1);
        EXPECT_DOUBLE_EQ(frame.scaleDenominator, c.scale);
        EXPECT_DOUBLE_EQ(frame.groundPerPoint, c.scale * kMetresPerPoint);
        for (const MercatorPoint& p : field) {
            EXPECT_GE(frame.PageX(p.x), box.left + 0.1 * box.width - 1e-9);
            EXPECT_LE(frame.PageX(p.x), box.left + 0.9 * box.width + 1e-9);
            EXPECT_GE(frame.PageY(p.y), box.top + 0.1 * box.height - 1e-9);
            EXPECT_LE(frame.PageY(p.y), box.top + 0.9 * box.height + 1e-9);
        }
        // North is up: the northern corner lies higher on the page.
        if (c.height > 0) {
            EXPECT_LT(frame.PageY(field[1].y), frame.PageY(field[0].y));
        }
        // The page and the map agree both ways.
        EXPECT_NEAR(frame.MercatorX(frame.PageX(field[1].x)), field[1].x, 1e-6);
        EXPECT_NEAR(frame.MercatorY(frame.PageY(field[1].y)), field[1].y, 1e-6);
    }
}

// On the page, a metre on the ground is the same length east-west as
// north-south, and it is the scale's length.
TEST(MapFrame, TheScaleHoldsOnTheGround) {
    const PageBox box{0.0, 0.0, 500.0, 300.0};
    const std::vector<MercatorPoint> field = Field(45.0, 126.6, 300.0, 300.0);
    const MapFrame frame = FitMapFrame(field, box, 0.1);
    const double pageWidth = frame.PageX(field[1].x) - frame.PageX(field[0].x);
    const double pageHeight = frame.PageY(field[0].y) - frame.PageY(field[1].y);
    EXPECT_NEAR(pageWidth, 300.0 / frame.groundPerPoint, 0.5);
    EXPECT_NEAR(pageHeight, 300.0 / frame.groundPerPoint, 0.5);
}

TEST(MapFrame, ScaleBarIsARoundLengthThatFits) {
    struct Case {
        double groundPerPoint, maxPoints;
        double metres;
    } const cases[] = {
        {1000.0 * kMetresPerPoint, 110.0, 20.0},   // 1:1000, 110 pt is 38.8 m
        {200.0 * kMetresPerPoint, 110.0, 5.0},     // 1:200, 7.8 m
        {25000.0 * kMetresPerPoint, 110.0, 500.0},  // 1:25000, 970 m
        {5000.0 * kMetresPerPoint, 110.0, 100.0},   // 1:5000, 194 m
        {1e6 * kMetresPerPoint, 110.0, 20000.0},    // 38.8 km
    };
    for (const Case& c : cases) {
        const ScaleBar bar = ChooseScaleBar(c.groundPerPoint, c.maxPoints);
        EXPECT_DOUBLE_EQ(bar.metres, c.metres);
        EXPECT_LE(bar.points, c.maxPoints);
        EXPECT_GT(bar.points, c.maxPoints * 0.4);
        EXPECT_NEAR(bar.points * c.groundPerPoint, bar.metres, 1e-9);
    }
}

TEST(MapFrame, GraticuleStepsAreRoundAndLabelledWithEnoughDecimals) {
    struct Case {
        double span;
        double step;
        int decimals;
    } const cases[] = {
        {0.0012, 0.0002, 4}, {0.003, 0.001, 3}, {0.015, 0.005, 3}, {0.3, 0.1, 1}, {2.0, 0.5, 1}, {12.0, 2.0, 0},
        {0.0, 1e-6, 6},  // a field in one spot still gets a step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_NEAR(GraticuleStep(c.span, 3), c.step, c.step * 1e-9);
        EXPECT_EQ(GraticuleDecimals(GraticuleStep(c.span, 3)), c.decimals);
    }
}

TEST(MapFrame, TilesCoverTheFrameAtTheZoomThePaperNeeds) {
    const PageBox box{40.0, 100.0, 500.0, 280.0};
    const MapFrame frame = FitMapFrame(Field(30.52, 114.31, 100.0, 60.0), box, 0.1);  // 1:1000
    // The zoom whose pixel comes nearest to half a point of paper (in Web
    // Mercator metres: the frame's own), within a factor of the square root of 2.
    const int zoom = ChooseTileZoom(frame, 2.0, 0, 22);
    const double pixel = 2.0 * M_PI * 6378137.0 / (256.0 * std::ldexp(1.0, zoom));
    EXPECT_LE(pixel, frame.mercatorPerPoint / 2.0 * std::sqrt(2.0));
    EXPECT_GE(pixel, frame.mercatorPerPoint / 2.0 / std::sqrt(2.0));
    EXPECT_EQ(ChooseTileZoom(frame, 2.0, 0, 17), 17);  // the source's deepest
    EXPECT_EQ(ChooseTileZoom(frame, 2.0, 20, 22), 20);

    const TileRange range = TilesCovering(frame, zoom);
    const MercatorBounds first = TileBounds(zoom, range.firstX, range.firstY);
    const MercatorBounds last = TileBounds(zoom, range.lastX, range.lastY);
    EXPECT_LE(frame.PageX(first.west), box.left);
    EXPECT_GT(frame.PageX(first.east), box.left);
    EXPECT_GE(frame.PageX(last.east), box.left + box.width);
    EXPECT_LT(frame.PageX(last.west), box.left + box.width);
    EXPECT_LE(frame.PageY(first.north), box.top);
    EXPECT_GE(frame.PageY(last.south), box.top + box.height);
    EXPECT_LE((range.lastX - range.firstX + 1) * (range.lastY - range.firstY + 1), 30);
}

// Tile (0, 0, 0) is the whole world; row 0 is the north.
TEST(MapFrame, TileBoundsFollowTheXyzScheme) {
    const MercatorBounds world = TileBounds(0, 0, 0);
    EXPECT_NEAR(world.west, -20037508.342789244, 1e-6);
    EXPECT_NEAR(world.north, 20037508.342789244, 1e-6);
    const MercatorBounds northEast = TileBounds(1, 1, 0);
    EXPECT_NEAR(northEast.west, 0.0, 1e-6);
    EXPECT_NEAR(northEast.south, 0.0, 1e-6);
    EXPECT_NEAR(LatitudeOfMercatorY(world.north), 85.0511287798, 1e-9);
}

// A GCJ-02 map gets the track shifted as the national datum shifts it, so it
// lies on the streets of the tiles; a WGS-84 map gets it as measured.
TEST(MapFrame, TrackIsShiftedForAGcj02Map) {
    const double latitude = 30.52, longitude = 114.31;
    double shiftedLatitude = 0.0, shiftedLongitude = 0.0;
    ShiftToNationalDatum(latitude, longitude, shiftedLatitude, shiftedLongitude);
    const MercatorPoint onGcj = ToMapMercator(latitude, longitude, ReportTileDatum::Gcj02);
    const MercatorPoint expected = ToMapMercator(shiftedLatitude, shiftedLongitude, ReportTileDatum::Wgs84);
    EXPECT_DOUBLE_EQ(onGcj.x, expected.x);
    EXPECT_DOUBLE_EQ(onGcj.y, expected.y);
    const MercatorPoint onWgs = ToMapMercator(latitude, longitude, ReportTileDatum::Wgs84);
    EXPECT_GT(std::hypot(onGcj.x - onWgs.x, onGcj.y - onWgs.y), 100.0);  // some hundreds of metres
    EXPECT_NEAR(LatitudeOfMercatorY(onWgs.y), latitude, 1e-12);
}

}  // namespace
}  // namespace ostrel
