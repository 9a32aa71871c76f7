#include "plot_image.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "file_helpers.hpp"
#include "frame_pixels.hpp"
#include "track_plot.hpp"

namespace ostrel {
namespace {

using testing::PixelAt;
using testing::TemporaryFolder;

TEST(PlotImage, FormatComesFromTheLastComponentsExtensionInAnyCase) {
    struct {
        const char* path;
        std::optional<PlotImageFormat> format;
    } const cases[] = {
        {"plot.bmp", PlotImageFormat::Bmp},
        {"/tmp/田/测量记录.BMP", PlotImageFormat::Bmp},
        {"plot.Png", PlotImageFormat::Png},
        {"a.tar.png", PlotImageFormat::Png},
        {"plot.jpg", std::nullopt},
        {"plot.bmp.txt", std::nullopt},
        {"plot", std::nullopt},
        {"images.bmp/plot", std::nullopt},  // a dot in a folder's name is no extension
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PlotImageFormatOf(c.path), c.format);
    }
}

class PlotImageFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_plot->BindPlotPanel(281, 270);
        const PlanePoint line[] = {{0, 0}, {100, 0}};
        m_plot->DrawPlanePoints(line, 2);
    }
    std::unique_ptr<TrackPlot> m_plot = std::make_unique<TrackPlot>();
    TemporaryFolder m_folder;
};

TEST_F(PlotImageFile, BmpHoldsTheFrameAsDrawn) {
    const std::string path = m_folder.path() + "/plot.BMP";
    const Outcome saved = SavePlotImage(*m_plot->Frame(), path, PlotImageFormat::Bmp);
    ASSERT_TRUE(saved) << saved.Line();
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->w, 281);
    ASSERT_EQ(image->h, 270);
    int differing = 0;
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 281; ++x) differing += PixelAt(*image, x, y) != PixelAt(*m_plot->Frame(), x, y);
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(image);
}

TEST_F(PlotImageFile, PngIsAPngOfTheFramesSize) {
    const std::string path = m_folder.path() + "/plot.png";
    if (const Outcome saved = SavePlotImage(*m_plot->Frame(), path, PlotImageFormat::Png); !saved) {
        EXPECT_NE(saved.Line().find("PNG"), std::string::npos) << saved.Line();
        GTEST_SKIP() << "this build writes no PNG: " << saved.Line();
    }
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    auto be32 = [&bytes](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), 281u);
    EXPECT_EQ(be32(20), 270u);
}

TEST_F(PlotImageFile, UnwritablePathFailsWithAReason) {
    for (const PlotImageFormat format : {PlotImageFormat::Bmp, PlotImageFormat::Png}) {
        const std::string path = m_folder.path() + "/no such folder/plot.bmp";
        const Outcome saved = SavePlotImage(*m_plot->Frame(), path, format);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.failure().what, path);
        EXPECT_EQ(saved.failure().reason.rfind("cannot write: ", 0), 0u) << saved.Line();
        EXPECT_GT(saved.failure().reason.size(), std::string("cannot write: ").size()) << "with SDL's reason";
    }
}

}  // namespace
}  // namespace ostrel
