#include "track_plot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "frame_pixels.hpp"
#include "trace.hpp"

namespace {

struct RecordedLine {
    int x1, y1, x2, y2;
};
std::vector<RecordedLine> g_lines;

}  // namespace

// The test binary links with --wrap=SDL_RenderDrawLine: every line the plot
// asks for is recorded here and then drawn by SDL's own software renderer.
extern "C" int __real_SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2);
extern "C" int __wrap_SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2) {
    g_lines.push_back({x1, y1, x2, y2});
    return __real_SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
}

namespace ostrel {
namespace {

using testing::BoxOf;
using testing::kBlue;
using testing::kGround;
using testing::OnlyGroundAndBlue;
using testing::PixelAt;
using testing::PixelBox;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void CollectTrace(std::string_view line, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(line);
}

class PlotPanel : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        SetTraceSink(CollectTrace, &m_traces);
    }
    void TearDown() override { SetTraceSink(nullptr, nullptr); }

    const SDL_Surface& Frame() const { return *m_plot->Frame(); }
    void DrawPlane(const std::vector<PlanePoint>& points) {
        m_plot->DrawPlanePoints(points.data(), static_cast<int>(points.size()));
    }

    std::unique_ptr<TrackPlot> m_plot = std::make_unique<TrackPlot>();
    std::unique_ptr<TrackTable> m_table = std::make_unique<TrackTable>();
    std::vector<std::string> m_traces;
};

TEST_F(PlotPanel, BindingShowsThePlainGroundBeforeAnyDrawing) {
    ASSERT_EQ(m_plot->Frame(), nullptr);
    m_plot->BindPlotPanel(281, 270);
    ASSERT_NE(m_plot->Frame(), nullptr);
    EXPECT_EQ(Frame().w, 281);
    EXPECT_EQ(Frame().h, 270);
    EXPECT_EQ(BoxOf(Frame(), kGround).count, 281 * 270);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(PlotPanel, TracesThePanelSizeWidthFirst) {
    m_plot->BindPlotPanel(281, 270);
    m_plot->DrawTrackPlot(*m_table);
    ASSERT_EQ(m_traces.size(), 1u);
    EXPECT_TRUE(std::regex_match(m_traces[0], std::regex(R"(track_plot\.cpp\(\d+\): root@miravo: 281 x 270\.)")))
        << m_traces[0];
}

// Constructed plane points ({northing, easting}) on the 281 x 270 panel: what
// lands where, and which pixels must stay ground.
TEST_F(PlotPanel, DrawsConstructedTracksToThePixel) {
    struct {
        const char* why;
        std::vector<PlanePoint> points;
        PixelBox blue;  // count, left, top, right, bottom
        size_t lines;
        std::vector<SDL_Point> ground;
    } const cases[] = {
        {"an empty track: the cleared panel alone", {}, {0, 0, 0, -1, -1}, 0, {{140, 135}}},
        {"one point: the same as an empty track", {{3320534.437, 596488.748}}, {0, 0, 0, -1, -1}, 0, {{140, 135}}},
        {"100 m north: a horizontal line with its northern end on the right", {{0, 0}, {100, 0}},
         {263, 9, 135, 271, 135}, 1, {{8, 135}, {272, 135}}},
        {"100 m east: a vertical line, 4 px free at the top and 3 at the bottom", {{0, 0}, {0, 100}},
         {263, 140, 4, 140, 266}, 1, {{140, 3}, {140, 267}}},
        {"an open square fills side x side, and no line closes it", {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         {3 * 263 - 2, 9, 4, 271, 266}, 3, {{9, 135}, {10, 135}}},
        {"twice as long in northing: 262 px across, 130 down", {{0, 0}, {200, 0}, {200, 100}, {0, 100}},
         {263 + 131 + 263 - 2, 9, 70, 271, 200}, 3, {{9, 135}, {9, 69}, {9, 201}}},
        {"points on one spot: one dot at the centre", {{50, 50}, {50, 50}, {50, 50}}, {1, 140, 135, 140, 135}, 0,
         {{139, 135}, {141, 135}}},
        {"points that are not finite are left out and their neighbours joined",
         {{0, 0}, {kNaN, kNaN}, {kInf, 3}, {100, 0}}, {263, 9, 135, 271, 135}, 1, {}},
    };
    m_plot->BindPlotPanel(281, 270);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        g_lines.clear();
        DrawPlane(c.points);
        const PixelBox blue = BoxOf(Frame(), kBlue);
        EXPECT_EQ(blue.count, c.blue.count);
        if (c.blue.count > 0) {
            EXPECT_EQ(blue.left, c.blue.left);
            EXPECT_EQ(blue.top, c.blue.top);
            EXPECT_EQ(blue.right, c.blue.right);
            EXPECT_EQ(blue.bottom, c.blue.bottom);
        }
        EXPECT_EQ(g_lines.size(), c.lines);
        EXPECT_EQ(blue.count + BoxOf(Frame(), kGround).count, 281 * 270) << "ground and blue, nothing else";
        for (const SDL_Point& p : c.ground) EXPECT_EQ(PixelAt(Frame(), p.x, p.y), kGround) << p.x << "," << p.y;
    }
}

// A small track of real positions near 30 N 114 E, 100 m a side.
void FillSquare(TrackTable& table) {
    const double dLat = 100.0 / 110852.4;  // about 100 m of latitude
    const double dLon = 100.0 / 96486.0;   // about 100 m of longitude at 30 N
    const TrackPoint corners[] = {
        {114.0, 30.0, 0}, {114.0, 30.0 + dLat, 1}, {114.0 + dLon, 30.0 + dLat, 2}, {114.0 + dLon, 30.0, 3}};
    for (const TrackPoint& p : corners) table.points[table.count++] = p;
}

TEST_F(PlotPanel, RealTrackIsFittedWithNorthRightAndEastDown) {
    m_plot->BindPlotPanel(281, 270);
    FillSquare(*m_table);
    m_plot->DrawTrackPlot(*m_table);
    ASSERT_EQ(g_lines.size(), 3u);
    // First line: 100 m north, so to the right along one row; second: 100 m
    // east, so downward along one column.
    EXPECT_GT(g_lines[0].x2, g_lines[0].x1 + 200);
    EXPECT_NEAR(g_lines[0].y2, g_lines[0].y1, 1);
    EXPECT_GT(g_lines[1].y2, g_lines[1].y1 + 200);
    EXPECT_NEAR(g_lines[1].x2, g_lines[1].x1, 1);
    // Fitted and centred; range * (side / range) may come out a hair under side.
    const PixelBox blue = BoxOf(Frame(), kBlue);
    EXPECT_NEAR(blue.left, 9, 1);
    EXPECT_NEAR(blue.right, 271, 1);
    EXPECT_NEAR(blue.top, 4, 1);
    EXPECT_NEAR(blue.bottom, 266, 1);
    EXPECT_EQ(PixelAt(Frame(), blue.left, 135), kGround) << "the open side from the last point to the first";
}

TEST_F(PlotPanel, CountPointsGiveOneLineFewer) {
    m_plot->BindPlotPanel(281, 270);
    for (const int n : {0, 1, 2, 3, 1000, kTrackCapacity}) {
        SCOPED_TRACE(n);
        g_lines.clear();
        m_table->count = 0;
        // A spiral, so that no two neighbours share a pixel by construction.
        for (int i = 0; i < n; ++i) {
            const double a = i * 0.05, r = 1e-5 * (1 + i * 0.01);
            m_table->points[m_table->count++] = TrackPoint{114.0 + r * std::cos(a), 30.0 + r * std::sin(a), i};
        }
        m_plot->DrawTrackPlot(*m_table);
        EXPECT_EQ(g_lines.size(), static_cast<size_t>(n > 0 ? n - 1 : 0));
        for (const RecordedLine& l : g_lines) {
            for (const SDL_Point p : {SDL_Point{l.x1, l.y1}, SDL_Point{l.x2, l.y2}}) {
                ASSERT_TRUE(p.x >= 9 - 1 && p.x <= 271 + 1 && p.y >= 4 - 1 && p.y <= 266 + 1) << p.x << "," << p.y;
            }
        }
    }
}

TEST_F(PlotPanel, TableThatTheReaderWouldNotHaveFilledIsDrawnSafely) {
    m_plot->BindPlotPanel(281, 270);
    struct {
        const char* why;
        std::vector<TrackPoint> points;
        int count;  // as the table claims it
        size_t lines;
    } const cases[] = {
        {"positions off Earth or not finite are left out, their neighbours joined",
         {{114.0, 30.0, 0}, {114.0, 91.0, 0}, {kNaN, 30.0, 0}, {1e300, 30.0, 0}, {-181, 0, 0}, {114.0, 30.001, 0}},
         6, 1},
        {"a negative count is an empty table", {{114.0, 30.0, 0}, {114.0, 30.001, 0}}, -5, 0},
        {"a count beyond the capacity stops at the capacity", {}, kTrackCapacity + 100, kTrackCapacity - 1},
        {"the poles and the date line project without harm",
         {{180, 90, 0}, {-180, -90, 0}, {0, 0, 0}, {180, -90, 0}}, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        g_lines.clear();
        *m_table = TrackTable{};
        for (int i = 0; i < kTrackCapacity; ++i) m_table->points[i] = TrackPoint{114.0 + i * 1e-6, 30.0, i};
        for (size_t i = 0; i < c.points.size(); ++i) m_table->points[i] = c.points[i];
        m_table->count = c.count;
        m_plot->DrawTrackPlot(*m_table);
        EXPECT_EQ(g_lines.size(), c.lines);
        EXPECT_TRUE(OnlyGroundAndBlue(Frame()));
    }
}

// Random bit patterns as coordinates: NaNs, infinities, subnormals, huge
// values. Nothing may crash, and under the sanitizer build nothing may
// convert out of range; the panel shows ground and blue and nothing else.
TEST_F(PlotPanel, ArbitraryDoublesNeverCrash) {
    m_plot->BindPlotPanel(281, 270);
    std::mt19937_64 bits(20150409);
    auto anyDouble = [&bits] {
        const std::uint64_t b = bits();
        double d;
        std::memcpy(&d, &b, sizeof d);
        return d;
    };
    std::vector<PlanePoint> plane(64);
    for (int round = 0; round < 200; ++round) {
        for (PlanePoint& p : plane) p = {anyDouble(), round % 2 ? anyDouble() : 1.0};
        DrawPlane(plane);
        m_table->count = 64;
        for (int i = 0; i < 64; ++i) m_table->points[i] = TrackPoint{anyDouble(), anyDouble(), i};
        m_plot->DrawTrackPlot(*m_table);
    }
    EXPECT_TRUE(OnlyGroundAndBlue(Frame()));
}

TEST_F(PlotPanel, FrameHoldsTheLastPresentedDrawingWhole) {
    m_plot->BindPlotPanel(281, 270);
    const SDL_Surface* frame = m_plot->Frame();
    DrawPlane({{0, 0}, {100, 0}});
    DrawPlane({{0, 0}, {0, 100}});
    ASSERT_EQ(m_plot->Frame(), frame) << "the panel may keep the frame it was given";
    const PixelBox blue = BoxOf(Frame(), kBlue);
    EXPECT_EQ(blue.left, 140);
    EXPECT_EQ(blue.right, 140) << "nothing of the earlier drawing remains";
    // Painting does not change it: it is read as often as the panel is exposed.
    EXPECT_EQ(BoxOf(Frame(), kBlue).count, blue.count);
}

TEST_F(PlotPanel, UnboundPlotTracesAndDrawsNothing) {
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{-3, 270}, std::pair{281, 0}}) {
        m_plot->BindPlotPanel(w, h);
        EXPECT_EQ(m_plot->Frame(), nullptr);
    }
    m_traces.clear();
    FillSquare(*m_table);
    m_plot->DrawTrackPlot(*m_table);
    EXPECT_TRUE(g_lines.empty());
    ASSERT_EQ(m_traces.size(), 1u);
    EXPECT_NE(m_traces[0].find("root@miravo: 281 x 0."), std::string::npos) << m_traces[0];
}

TEST_F(PlotPanel, BindingAnewTakesTheNewSize) {
    m_plot->BindPlotPanel(281, 270);
    m_plot->BindPlotPanel(100, 51);
    ASSERT_NE(m_plot->Frame(), nullptr);
    EXPECT_EQ(Frame().w, 100);
    EXPECT_EQ(Frame().h, 51);
    DrawPlane({{0, 0}, {43, 0}});
    const PixelBox blue = BoxOf(Frame(), kBlue);
    EXPECT_EQ(blue.left, 29);
    EXPECT_EQ(blue.right, 71);
    EXPECT_EQ(blue.top, 25);
}

}  // namespace
}  // namespace ostrel
