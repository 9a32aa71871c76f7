#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame_pixels.hpp"
#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

using testing::BoxOf;
using testing::kBlue;
using testing::OnlyGroundAndBlue;
using testing::PixelBox;
using testing::RunProcess;
using testing::TemporaryFolder;

const std::string kOnePoint = testing::FixturePath("one_point/" + testing::kAreaSampleName);

// A BMP file as 4-byte pixels; nullptr when it cannot be read.
SDL_Surface* LoadImage(const std::string& path) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(loaded);
    return image;
}

TEST(CliPlot, DrawsEachSampleFittedAndCentred) {
    TemporaryFolder folder;
    for (const char* name : {"面积测量2015年04月09日20时25分00秒.nmea", "车载测量2015年04月10日09时12分30秒.nmea",
                             "距离测量2015年04月11日16时05分09秒.nmea"}) {
        SCOPED_TRACE(name);
        const std::string out = folder.path() + "/plot.bmp";
        const auto run = RunProcess({OSTREL_CLI, "plot", testing::SamplePath(name), "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "") << "a plot that works says nothing";
        SDL_Surface* image = LoadImage(out);
        ASSERT_NE(image, nullptr) << SDL_GetError();
        EXPECT_EQ(image->w, 281);
        EXPECT_EQ(image->h, 270);
        const PixelBox blue = BoxOf(*image, kBlue);
        EXPECT_GT(blue.count, 0);
        EXPECT_TRUE(OnlyGroundAndBlue(*image));
        // Within the margins, and the larger extent spans side = 262 px.
        EXPECT_GE(blue.left, 8);
        EXPECT_LE(blue.right, 272);
        EXPECT_GE(blue.top, 3);
        EXPECT_LE(blue.bottom, 267);
        const int across = blue.right - blue.left, down = blue.bottom - blue.top;
        EXPECT_NEAR(std::max(across, down), 262, 1);
        // Centred on (140, 135), give or take the cut toward zero.
        EXPECT_NEAR(blue.left + blue.right, 280, 2);
        EXPECT_NEAR(blue.top + blue.bottom, 270, 2);
        SDL_FreeSurface(image);
    }
}

TEST(CliPlot, TracesThePanelSizeWhenAsked) {
    TemporaryFolder folder;
    setenv("OSTREL_TRACE", "1", 1);
    const auto run = RunProcess({OSTREL_CLI, "plot", kOnePoint, "-o", folder.path() + "/plot.bmp", "--size", "300x200"});
    unsetenv("OSTREL_TRACE");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("root@miravo: 300 x 200."), std::string::npos) << run.err;
}

TEST(CliPlot, TakesTheSizeAndWritesPng) {
    TemporaryFolder folder;
    const std::string sample = testing::SamplePath(testing::kAreaSampleName);
    const std::string bmp = folder.path() + "/大图.BMP";
    auto run = RunProcess({OSTREL_CLI, "plot", "--size", "400x300", sample, "-o", bmp});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    SDL_Surface* image = LoadImage(bmp);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 400);
    EXPECT_EQ(image->h, 300);
    EXPECT_GT(BoxOf(*image, kBlue).count, 0);
    SDL_FreeSurface(image);

    const std::string png = folder.path() + "/plot.png";
    run = RunProcess({OSTREL_CLI, "plot", sample, "-o", png});
    if (run.exitCode != 0 && run.err.find("writes no PNG") != std::string::npos) GTEST_SKIP() << run.err;
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream file(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(CliPlot, OnePointGivesThePlainPanel) {
    TemporaryFolder folder;
    const std::string out = folder.path() + "/plot.bmp";
    const auto run = RunProcess({OSTREL_CLI, "plot", kOnePoint, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    SDL_Surface* image = LoadImage(out);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(BoxOf(*image, kBlue).count, 0);
    EXPECT_TRUE(OnlyGroundAndBlue(*image));
    SDL_FreeSurface(image);
}

TEST(CliPlot, RefusesAndFailsWithOneLineAndItsExitCode) {
    TemporaryFolder folder;
    const std::string out = folder.path() + "/plot.bmp";
    struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } const cases[] = {
        {{folder.Copy(kOnePoint, "面积测量2015年04月09日20时25分00秒.txt"), "-o", out}, 1, "neither a measurement file's name"},
        {{folder.path() + "/面积测量2016年01月01日00时00分00秒.nmea", "-o", out}, 3, "cannot open: No such file"},
        {{kOnePoint, "-o", folder.path() + "/plot.jpg"}, 2, "unknown image type"},
        {{kOnePoint, "-o", folder.path() + "/plot"}, 2, "unknown image type"},
        {{kOnePoint, "-o", folder.path() + "/no such folder/plot.bmp"}, 3, "cannot write"},
        {{kOnePoint, "-o", out, "--size", "281"}, 2, "--size wants WxH"},
        {{kOnePoint, "-o", out, "--size", "0x270"}, 2, "--size wants WxH"},
        {{kOnePoint, "-o", out, "--size", "99999x270"}, 2, "--size wants WxH"},
        {{kOnePoint, "-o", out, "--size", "-5x270"}, 2, "--size wants WxH"},
        {{kOnePoint}, 2, "usage: ostrel-cli plot"},
        {{"-o", out}, 2, "usage: ostrel-cli plot"},
        {{kOnePoint, "-o"}, 2, "usage: ostrel-cli plot"},
        {{kOnePoint, kOnePoint, "-o", out}, 2, "usage: ostrel-cli plot"},
        {{kOnePoint, "-o", out, "--colour"}, 2, "usage: ostrel-cli plot"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{OSTREL_CLI, "plot"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(argv.back());
        const auto run = RunProcess(argv);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.err.rfind("ostrel-cli: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

}  // namespace
}  // namespace ostrel
