// The window's helpers that need no display: the map page's URL, the plot
// frame's conversion for painting, the font aliases, the command line.
#include <gtest/gtest.h>
#include <SDL.h>

#include <string>
#include <vector>

#include "command_line.hpp"
#include "file_url.hpp"
#include "font_aliases.hpp"
#include "plot_panel.hpp"
#include "program_folder.hpp"
#include "track_plot.hpp"

namespace ostrel {
namespace {

TEST(FileUrlOf, EncodesEverythingAUrlParserWouldReadOtherwise) {
    struct Case {
        const char* path;
        const char* url;
    } cases[] = {
        {"/opt/ostrel/res/BMap.html", "file:///opt/ostrel/res/BMap.html"},
        {"/home/u/My Tools/res/BMap.html", "file:///home/u/My%20Tools/res/BMap.html"},
        // '#' would start a fragment, '?' a query, '%' an escape of its own.
        {"/a#b/c?d/e%41/f", "file:///a%23b/c%3Fd/e%2541/f"},
        // Non-ASCII names go as their UTF-8 bytes.
        {"/测量/BMap.html", "file:///%E6%B5%8B%E9%87%8F/BMap.html"},
        {"/a+b;c=d&e'f(g)", "file:///a%2Bb%3Bc%3Dd%26e%27f%28g%29"},
        {"/keep-._~/x", "file:///keep-._~/x"},
        {"/back\\slash\"quote<>", "file:///back%5Cslash%22quote%3C%3E"},
        // A relative path is taken from the root rather than becoming a host.
        {"res/BMap.html", "file:///res/BMap.html"},
    };
    for (const Case& c : cases) EXPECT_EQ(testing::FileUrlOf(c.path), c.url) << c.path;
}

TEST(FolderOf, KeepsTheLastSlash) {
    EXPECT_EQ(FolderOf("/opt/ostrel/ostrel"), "/opt/ostrel/");
    EXPECT_EQ(FolderOf("/ostrel"), "/");
    EXPECT_EQ(FolderOf("ostrel"), "");
    EXPECT_EQ(FolderOf("/a b/测量 #1/ostrel"), "/a b/测量 #1/");
}

TEST(ExecutableFolder, IsTheFolderOfThisTest) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder, std::string(OSTREL_TEST_FOLDER) + "/");
}

// The panel paints what the plot presented, pixel for pixel and in colour
// order, whatever the frame's row padding.
TEST(ImageOfFrame, CopiesThePlotsPixels) {
    TrackPlot plot;
    plot.BindPlotPanel(37, 21);  // odd width: rows are padded
    const SDL_Surface* frame = plot.Frame();
    ASSERT_NE(frame, nullptr);
    const PlanePoint points[] = {{0.0, 0.0}, {100.0, 0.0}};
    plot.DrawPlanePoints(points, 2);

    const wxImage image = ImageOfFrame(plot.Frame());
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(image.GetWidth(), 37);
    ASSERT_EQ(image.GetHeight(), 21);
    int blue = 0;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 37; ++x) {
            Uint8 r, g, b;
            const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
            SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + 4 * x), frame->format, &r, &g, &b);
            ASSERT_EQ(image.GetRed(x, y), r) << x << "," << y;
            ASSERT_EQ(image.GetGreen(x, y), g) << x << "," << y;
            ASSERT_EQ(image.GetBlue(x, y), b) << x << "," << y;
            if (r == 0 && g == 0 && b == 255) ++blue;
        }
    }
    EXPECT_GT(blue, 0) << "the track line";
    EXPECT_EQ(image.GetRed(0, 0), 240) << "the plain ground";
}

TEST(ImageOfFrame, NoFrameGivesNoImage) {
    EXPECT_FALSE(ImageOfFrame(nullptr).IsOk());
}

TEST(FontAliases, NameTheFreeFacesThatStandInAndCoverTheTexts) {
    ASSERT_TRUE(LoadFontAliases(OSTREL_FONT_ALIASES));
    const struct {
        const char* requested;
        const char* face;
    } cases[] = {
        {"楷体", "AR PL UKai CN"},
        {"KaiTi", "AR PL UKai CN"},
        {"隶书", "AR PL UMing CN"},
        {"LiSu", "AR PL UMing CN"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolvedFamily(c.requested), c.face) << c.requested;
    EXPECT_EQ(MissingCharacters("楷体", "时间：2015-04-09 08:05:03 高精度北斗GPS测亩仪PC客户端"), 0);
    EXPECT_EQ(MissingCharacters("隶书", "测量图形结果：测量计算结果："), 0);
    // A character no installed face has is counted, and so is a broken byte.
    EXPECT_EQ(MissingCharacters("楷体", "\xF3\xA0\x80\x80"), 1);  // U+E0000, unassigned
    EXPECT_EQ(MissingCharacters("楷体", "a\xFF"), 1);
}

TEST(FontAliases, AMissingFileChangesNothing) {
    EXPECT_FALSE(LoadFontAliases("/nonexistent/ostrel-fonts.conf"));
}

TEST(ParseCommandLine, ReadsTheFileTheMapTheArchiveAndTheQuestions) {
    const struct {
        std::vector<std::string> arguments;
        const char* file;
        const char* map;
        bool help, version;
        const char* error;  // "" for none
        const char* archive = "";
    } cases[] = {
        {{}, "", "", false, false, ""},
        {{"a.nmea"}, "a.nmea", "", false, false, ""},
        {{"--map", "osm", "a.nmea"}, "a.nmea", "osm", false, false, ""},
        {{"--map=field.mbtiles"}, "", "field.mbtiles", false, false, ""},
        {{"a.nmea", "--map", "--odd name"}, "a.nmea", "--odd name", false, false, ""},
        {{"--help"}, "", "", true, false, ""},
        {{"-h"}, "", "", true, false, ""},
        {{"--version"}, "", "", false, true, ""},
        // Asked for anywhere among the options, whatever follows.
        {{"a.nmea", "--version", "b.nmea", "c.nmea"}, "a.nmea", "", false, true, ""},
        {{"--map", "osm", "--help", "--bogus"}, "", "osm", true, false, ""},
        // After "--" they are names of files.
        {{"--", "--help"}, "--help", "", false, false, ""},
        {{"--", "-a.nmea"}, "-a.nmea", "", false, false, ""},
        {{"--bogus"}, "", "", false, false, "unknown option --bogus"},
        {{"--help=yes"}, "", "", false, false, "--help takes no value"},
        {{"--map"}, "", "", false, false, "--map needs an MBTiles file, a tile folder or a map source's name"},
        {{"--map="}, "", "", false, false, "--map needs an MBTiles file, a tile folder or a map source's name"},
        {{"a.nmea", "b.nmea"}, "a.nmea", "", false, false, "only one measurement file can be opened at a time"},
        // The archive window beside a file, a map, or alone.
        {{"--archive", "/data/2015"}, "", "", false, false, "", "/data/2015"},
        {{"--archive=/data/2015", "--map", "osm", "a.nmea"}, "a.nmea", "osm", false, false, "", "/data/2015"},
        {{"--archive", "--odd folder"}, "", "", false, false, "", "--odd folder"},
        {{"--archive"}, "", "", false, false, "--archive needs a folder of measurements"},
        {{"--archive="}, "", "", false, false, "--archive needs a folder of measurements"},
        // The first fault is the one told.
        {{"a.nmea", "b.nmea", "--bogus"}, "", "", false, false, "only one measurement file can be opened at a time"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += argument + " ";
        SCOPED_TRACE(shown);
        const Result<CommandLine> line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.Line(), c.error);
        if (!line) continue;
        EXPECT_EQ(line->file, c.file);
        EXPECT_EQ(line->map, c.map);
        EXPECT_EQ(line->help, c.help);
        EXPECT_EQ(line->version, c.version);
        EXPECT_EQ(line->archive, c.archive);
    }
}

}  // namespace
}  // namespace ostrel
