// The base maps in the real program, started as a user starts it on a
// private display: tiles of known colours from a tile server on 127.0.0.1
// under the track, the same tiles again from the disk cache when the server
// answers 304, is gone or answers 500; an MBTiles file and a tile folder
// shown in the right places; a GCJ-02 source with the track where GCJ-02
// puts it; the remembered and the named source; and map files with faults
// named while the program goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "map_datum.hpp"
#include "file_helpers.hpp"
#include "run_process.hpp"
#include "tile_server.hpp"
#include "window_report.hpp"
#include "x_session.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::testing::TemporaryFolder;
using ostrel::testing::TileServer;
using ostrel::testing::ChildProcess;
using ostrel::testing::MapState;
using ostrel::testing::Report;

constexpr int kReportWaitMs = 40000;
constexpr int kExitWaitMs = 5000;
const fs::path kAreaSample = fs::path(OSTREL_SAMPLES) / "面积测量2015年04月09日20时25分00秒.nmea";

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The colour tile_fixtures.py gives a tile.
struct Colour {
    int r = -1, g = -1, b = -1;
};

Colour TileColour(int z, long x, long y) {
    std::vector<std::string> command = ostrel::testing::TileFixturesCommand();
    command.insert(command.end(), {"colour", std::to_string(z), std::to_string(x), std::to_string(y)});
    Colour colour;
    std::istringstream(ostrel::testing::RunProcess(command).out) >> colour.r >> colour.g >> colour.b;
    return colour;
}

// The XYZ tile holding a point at a zoom.
std::pair<long, long> TileOf(double latitude, double longitude, int z) {
    const double n = std::pow(2.0, z);
    const double r = latitude * M_PI / 180.0;
    return {static_cast<long>((longitude + 180.0) / 360.0 * n),
            static_cast<long>((1.0 - std::asinh(std::tan(r)) / M_PI) / 2.0 * n)};
}

class MapWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(display.Start(&reason)) << reason;
        config = fs::path(display.Home()) / "config" / "ostrel";
        cache = fs::path(display.Home()) / "cache" / "ostrel" / "tiles";
    }

    // A map source of the user's, on the test's tile server.
    void WriteSource(const std::string& id, const std::string& url, const std::string& datum = "WGS84") {
        WriteText(config / "maps" / (id + ".json"),
                  "{\"name\": \"" + id + "\", \"url\": \"" + url + "\", \"datum\": \"" + datum +
                      "\", \"max_zoom\": 19}");
    }

    // Runs the program with the arguments until its window is described,
    // keeping its standard error.
    void Start(const std::vector<std::string>& arguments) {
        reportPath = folder.path() + "/report.txt";
        errorPath = folder.path() + "/stderr.txt";
        fs::remove(reportPath);
        std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" 2>\"$OSTREL_TEST_STDERR\"", OSTREL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(program.Start(argv, {"OSTREL_TEST_REPORT=" + reportPath, "OSTREL_TEST_STDERR=" + errorPath}));
        std::string reason;
        ASSERT_TRUE(ostrel::testing::WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
        ASSERT_TRUE(ostrel::testing::ParseMapState(report.records["mapstate"].at(1), &map))
            << report.records["mapstate"].at(1);
    }

    void Close() {
        std::string reason;
        ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
    }

    // Pixels of each colour in the map's rectangle on screen.
    std::map<std::tuple<int, int, int>, int> MapPixels() {
        const int x = report.Number("window", 1), y = report.Number("window", 2);
        const std::vector<std::string>* control = report.Control(1001);
        if (!control) return {};
        const int left = x + std::stoi((*control)[4]), top = y + std::stoi((*control)[5]);
        const int width = std::stoi((*control)[6]), height = std::stoi((*control)[7]);
        const std::string shot = folder.path() + "/map.rgb";
        const std::string crop =
            std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(left) + "+" + std::to_string(top);
        if (!ostrel::testing::RunCommand({"import", "-window", "root", "-crop", crop, "-depth", "8", "rgb:" + shot}, nullptr)) {
            return {};
        }
        const std::string bytes = FileText(shot);
        std::map<std::tuple<int, int, int>, int> pixels;
        for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
            ++pixels[{static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]),
                      static_cast<unsigned char>(bytes[i + 2])}];
        }
        return pixels;
    }

    // Waits until the tile under the track's first point shows: the count of
    // its colour's pixels in the map (0 when it never came).
    int TileUnderTrack(int deepestZoom = 19) {
        if (map.points.empty() || map.zoom < 0) return -1;
        const int z = std::min(map.zoom, deepestZoom);
        const auto [x, y] = TileOf(map.points[0].first, map.points[0].second, z);
        const Colour colour = TileColour(z, x, y);
        int seen = MapPixels()[{colour.r, colour.g, colour.b}];
        for (int attempt = 0; attempt < 50 && seen < 500; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            seen = MapPixels()[{colour.r, colour.g, colour.b}];
        }
        return seen;
    }

    ostrel::testing::XSession display;
    TemporaryFolder folder;
    fs::path config, cache;
    std::string reportPath, errorPath;
    ChildProcess program;
    Report report;
    MapState map;
};

int CountRequests(const TileServer& server, int status) {
    int count = 0;
    for (const TileServer::Request& request : server.Requests()) count += request.status == status;
    return count;
}

TEST_F(MapWindowTest, OnlineTilesUnderTheTrackThenFromTheCacheWhateverTheServerDoes) {
    std::string origin;
    {
        TileServer server(folder.path(), {"--max-age", "1"});
        ASSERT_TRUE(server.Running());
        origin = server.Origin();
        WriteSource("test", origin + "/tiles/{z}/{x}/{y}.png");
        WriteText(config / "settings.json", "{\"map\": \"test\"}");

        SCOPED_TRACE("from the server");
        ASSERT_NO_FATAL_FAILURE(Start({kAreaSample.string()}));
        EXPECT_EQ(map.source, "test");
        ASSERT_EQ(map.received.size(), map.points.size());
        EXPECT_GT(TileUnderTrack(), 500) << "the tile's colour under the track";
        const int downloads = CountRequests(server, 200);
        EXPECT_GT(downloads, 0);
        for (const TileServer::Request& request : server.Requests()) {
            EXPECT_EQ(request.userAgent.rfind("Ostrel/", 0), 0u) << request.userAgent;
            EXPECT_LE(request.connections, 2);
        }
        ASSERT_NO_FATAL_FAILURE(Close());
        EXPECT_TRUE(fs::exists(cache / "test.sqlite"));

        // A second run, the tiles past their max-age: revalidated, not
        // downloaded again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        SCOPED_TRACE("revalidated");
        ASSERT_NO_FATAL_FAILURE(Start({kAreaSample.string()}));
        EXPECT_GT(TileUnderTrack(), 500);
        EXPECT_GT(CountRequests(server, 304), 0);
        EXPECT_EQ(CountRequests(server, 200), downloads);
        ASSERT_NO_FATAL_FAILURE(Close());
    }

    SCOPED_TRACE("the server is gone");
    ASSERT_NO_FATAL_FAILURE(Start({kAreaSample.string()}));
    EXPECT_GT(TileUnderTrack(), 500) << "stale tiles from the disk cache";
    ASSERT_NO_FATAL_FAILURE(Close());

    SCOPED_TRACE("the server answers 500");
    TileServer failing(folder.path(), {"--status", "500"});
    ASSERT_TRUE(failing.Running());
    WriteSource("test", failing.Origin() + "/tiles/{z}/{x}/{y}.png");
    ASSERT_NO_FATAL_FAILURE(Start({kAreaSample.string()}));
    EXPECT_GT(TileUnderTrack(), 500) << "stale tiles from the disk cache";
    EXPECT_GT(CountRequests(failing, 500), 0);
    ASSERT_NO_FATAL_FAILURE(Close());
}

// Tiles of one colour per (z, x, y) around the sample, made by
// tile_fixtures.py: an MBTiles file (rows stored bottom up) and a folder.
TEST_F(MapWindowTest, AnMBTilesFileAndATileFolderShowTheirTilesInTheRightPlaces) {
    for (const char* kind : {"mbtiles", "folder"}) {
        SCOPED_TRACE(kind);
        const std::string path = folder.path() + "/field-" + kind + (std::string(kind) == "mbtiles" ? ".mbtiles" : "");
        std::vector<std::string> command = ostrel::testing::TileFixturesCommand();
        command.insert(command.end(), {kind, path, "14", "18", "30.515", "114.305", "30.525", "114.315"});
        ASSERT_EQ(ostrel::testing::RunProcess(command).exitCode, 0);

        ASSERT_NO_FATAL_FAILURE(Start({"--map", path, kAreaSample.string()}));
        EXPECT_EQ(map.source, std::string("field-") + kind);
        EXPECT_GT(TileUnderTrack(18), 500) << "the tile of this place, not of its mirrored row";
        EXPECT_EQ(FileText(errorPath).find("ostrel: "), std::string::npos) << FileText(errorPath);
        ASSERT_NO_FATAL_FAILURE(Close());
    }
}

// The sample's own positions (WGS-84), from its data lines.
std::vector<std::pair<double, double>> SamplePositions() {
    std::vector<std::pair<double, double>> positions;
    std::istringstream lines(FileText(kAreaSample));
    std::string line;
    while (std::getline(lines, line)) {
        double latitude = 0, longitude = 0;
        if (std::sscanf(line.c_str(), "%*4d-%*2d-%*2d,%*2d:%*2d:%*2d,%lf,%lf", &latitude, &longitude) == 2) {
            positions.emplace_back(latitude, longitude);
        }
    }
    return positions;
}

TEST_F(MapWindowTest, AGcj02SourceShowsTheTrackWhereGcj02PutsIt) {
    TileServer server(folder.path());
    ASSERT_TRUE(server.Running());
    WriteSource("national", server.Origin() + "/tiles/{z}/{x}/{y}.png", "GCJ02");
    WriteSource("world", server.Origin() + "/tiles/{z}/{x}/{y}.png");
    ASSERT_NO_FATAL_FAILURE(Start({"--map", "national", kAreaSample.string()}));
    EXPECT_EQ(map.source, "national");
    EXPECT_EQ(map.datum, "GCJ02");
    const std::vector<std::pair<double, double>> positions = SamplePositions();
    ASSERT_EQ(map.points.size(), positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        double latitude = 0, longitude = 0;
        ostrel::ShiftToNationalDatum(positions[i].first, positions[i].second, latitude, longitude);
        // Six decimals of BD-09 hold a point to 5e-7 degrees.
        ASSERT_NEAR(map.points[i].first, latitude, 1e-6) << i;
        ASSERT_NEAR(map.points[i].second, longitude, 1e-6) << i;
    }
    // The fitted field goes with the walk: its corners lie on the walk's
    // turns, in GCJ-02 (within a metre, some 1e-5 degrees).
    ASSERT_EQ(map.field.corners.size(), 4u);
    for (const auto& [latitude, longitude] : map.field.corners) {
        double nearest = 1.0;
        for (const auto& point : map.points) {
            nearest = std::min(nearest, std::hypot(point.first - latitude, point.second - longitude));
        }
        EXPECT_LT(nearest, 1e-5) << latitude << ", " << longitude;
    }
    EXPECT_GT(TileUnderTrack(), 500) << "the tile where GCJ-02 puts the field";
    ASSERT_NO_FATAL_FAILURE(Close());
}

TEST_F(MapWindowTest, TheRememberedSourceAndANamedOne) {
    TileServer server(folder.path());
    ASSERT_TRUE(server.Running());
    WriteSource("first", server.Origin() + "/tiles/{z}/{x}/{y}.png");
    WriteSource("second", server.Origin() + "/tiles/{z}/{x}/{y}.png");
    WriteText(config / "settings.json", "{\"map\": \"second\", \"keys\": {\"tianditu\": \"abc\"}}");
    ASSERT_NO_FATAL_FAILURE(Start({}));
    EXPECT_EQ(map.source, "second");
    // Every usable source is offered: the shipped ones, Tianditu's with the
    // key, and the user's.
    for (const char* id : {"osm", "esri-world-imagery", "tianditu-streets", "tianditu-imagery", "first", "second"}) {
        EXPECT_NE(std::find(map.sources.begin(), map.sources.end(), id), map.sources.end()) << id;
    }
    ASSERT_NO_FATAL_FAILURE(Close());

    ASSERT_NO_FATAL_FAILURE(Start({"--map=First"}));
    EXPECT_EQ(map.source, "first") << "by its name, whatever the case";
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_NE(FileText(config / "settings.json").find("\"second\""), std::string::npos)
        << "a source named on the command line is not remembered by itself";
}

TEST_F(MapWindowTest, MapFilesWithFaultsAreNamedAndTheProgramGoesOn) {
    WriteText(config / "maps" / "broken.json", "{\"name\": \"Broken\",");
    WriteText(config / "maps" / "nourl.json", "{\"name\": \"No URL\"}");
    const std::string notTiles = folder.path() + "/holiday.mbtiles";
    WriteText(notTiles, "these are not map tiles");
    ASSERT_NO_FATAL_FAILURE(Start({"--map", notTiles, kAreaSample.string()}));
    const std::string errors = FileText(errorPath);
    for (const std::string& line : {(config / "maps" / "broken.json").string() + ": not JSON",
                                   (config / "maps" / "nourl.json").string() + ": no \"url\"",
                                   notTiles + ": not an SQLite database"}) {
        EXPECT_NE(errors.find("ostrel: " + line), std::string::npos) << line << "\nin:\n" << errors;
        EXPECT_NE(map.notice.find("无法使用的地图：" + line), std::string::npos) << "the window says it too: " << map.notice;
    }
    EXPECT_EQ(map.source, "osm") << "the shipped street map instead";
    EXPECT_EQ(map.received.size(), map.points.size()) << "the import went on";
    EXPECT_TRUE(map.drawn);
    ASSERT_NO_FATAL_FAILURE(Close());
}

TEST_F(MapWindowTest, ACommandLineNotUnderstoodGetsItsReasonAndNoWindow) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--bogus"}, {"--map"}, {"a.nmea", "b.nmea"}}) {
        const ostrel::testing::ProcessResult result = ostrel::testing::RunProcess(
            [&] {
                std::vector<std::string> argv = {OSTREL_PROGRAM};
                argv.insert(argv.end(), arguments.begin(), arguments.end());
                return argv;
            }());
        EXPECT_EQ(result.exitCode, 2) << arguments[0];
        EXPECT_EQ(result.err.rfind("ostrel: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("usage: ostrel [--map PATH|NAME] [--archive FOLDER] [FILE]"), std::string::npos) << result.err;
    }
}

}  // namespace

// The user picks another base map in the layer switcher with the mouse: the
// choice is kept in the settings file (with the rest of the file) and the
// next start shows it.
TEST_F(MapWindowTest, TheChoiceInTheLayerSwitcherIsRememberedAcrossRuns) {
    TileServer server(folder.path());
    ASSERT_TRUE(server.Running());
    WriteSource("first", server.Origin() + "/tiles/{z}/{x}/{y}.png");
    WriteSource("second", server.Origin() + "/tiles/{z}/{x}/{y}.png");
    WriteText(config / "settings.json", "{\"map\": \"first\", \"keys\": {\"mine\": \"kept\"}}");
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_EQ(map.source, "first");
    const std::vector<std::string> offered = map.sources;

    // The switcher stands in the map's top right corner and opens under the
    // pointer; its entries are lines of text, one below the other.
    const int x = report.Number("window", 1), y = report.Number("window", 2);
    const std::vector<std::string>* control = report.Control(1001);
    ASSERT_NE(control, nullptr);
    const int right = x + std::stoi((*control)[4]) + std::stoi((*control)[6]);
    const int top = y + std::stoi((*control)[5]);
    ostrel::testing::RunCommand({"xdotool", "mousemove", std::to_string(right - 30), std::to_string(top + 30)}, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const size_t second = std::find(offered.begin(), offered.end(), "second") - offered.begin();
    ASSERT_LT(second, offered.size());
    // Lines of 18 pixels below the box's 6-pixel padding.
    const int line = top + 10 + 6 + 9 + 18 * static_cast<int>(second);
    ostrel::testing::RunCommand({"xdotool", "mousemove", std::to_string(right - 40), std::to_string(line), "click", "1"},
                            nullptr);
    // The choice is written into the settings as soon as it is made.
    std::string settings;
    for (int waited = 0; waited < 5000; waited += 20) {
        settings = FileText(config / "settings.json");
        if (settings.find("\"map\": \"second\"") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NO_FATAL_FAILURE(Close());

    settings = FileText(config / "settings.json");
    EXPECT_NE(settings.find("\"map\": \"second\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"kept\""), std::string::npos) << settings;
    ASSERT_NO_FATAL_FAILURE(Start({}));
    EXPECT_EQ(map.source, "second");
    ASSERT_NO_FATAL_FAILURE(Close());
}

// An MBTiles file dragged from another program and dropped on the map is
// offered and shown at once, and kept as the choice.
TEST_F(MapWindowTest, AnMBTilesFileDroppedOnTheMapIsShown) {
    const std::string path = folder.path() + "/dropped.mbtiles";
    std::vector<std::string> command = ostrel::testing::TileFixturesCommand();
    command.insert(command.end(), {"mbtiles", path, "14", "18", "30.515", "114.305", "30.525", "114.315"});
    ASSERT_EQ(ostrel::testing::RunProcess(command).exitCode, 0);
    ASSERT_NO_FATAL_FAILURE(Start({kAreaSample.string()}));
    ASSERT_EQ(map.source, "osm");

    std::string reason;
    ASSERT_TRUE(ostrel::testing::DragFilesTo(OSTREL_GTK_PYTHON, OSTREL_DRAG_SOURCE, {path},
                                             ostrel::testing::CentreOf(report, 1001), &reason))
        << reason;

    // The window's state after the drop, from its own settings: the dropped
    // map was picked in the page, which the program keeps as the choice once
    // the page has said so (in its own time: a loaded machine takes longer).
    std::string settings;
    for (int waited = 0; waited < 5000; waited += 20) {
        settings = FileText(config / "settings.json");
        if (settings.find("\"map\": \"dropped\"") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(settings.find("\"map\": \"dropped\""), std::string::npos) << settings;
    EXPECT_GT(TileUnderTrack(18), 500) << "the dropped map's tiles under the track";
    ASSERT_NO_FATAL_FAILURE(Close());
}
