// Where the sources come from: the shipped definitions, the user's own (one
// of which replaces a shipped one by its name), added maps, keys from the
// settings; a file with a fault skipped with one line naming it; the
// settings file written without losing what the user put in it; and the
// sources as the page sees them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_helpers.hpp"
#include "map_library.hpp"
#include "page_sources.hpp"
#include "run_process.hpp"
#include "tile_test_files.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Map definitions, added maps and settings are laid out in a temporary folder and loaded into a
// TileStore, whose sources are then looked up, chosen from and turned into the page's script.
// Loading does not stop at a faulty file: it returns the failures, which the tests compare as
// lines. The settings file is taken through its states in turn, from absent to valid, rewritten,
// damaged and wrongly typed. Reading a file's raw text serves both to copy the shipped definitions
// and to see what a rewrite kept or left alone.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each folder in `folders` lies under the temporary one, so neither the user's own maps nor their
// settings take part.
class MapLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folders.shipped = folder.path() + "/res/maps";
        folders.definitions = folder.path() + "/config/ostrel/maps";
        folders.addedMaps = folder.path() + "/data/ostrel/maps";
        folders.cache = folder.path() + "/cache/ostrel/tiles";
        folders.settings = folder.path() + "/config/ostrel/settings.json";
        // The shipped definitions are copied under their own file names, which matter: a user's
        // file of the same name replaces the shipped one.
        for (const auto& entry : fs::directory_iterator(OSTREL_SHIPPED_MAPS)) {
            testing::WriteFile(folders.shipped + "/" + entry.path().filename().string(), FileText(entry.path()));
        }
    }
    // The files skipped, each as its line.
    std::vector<std::string> Load(TileStore& store, const MapSettings& settings = {}) {
        std::vector<std::string> problems;
        // The order of loading is kept, and the tests rely on it when they index the result.
        for (const Failure& skipped : LoadMapSources(store, folders, settings)) problems.push_back(skipped.Line());
        return problems;
    }
    ostrel::testing::TemporaryFolder folder;
    MapFolders folders;
};

TEST_F(MapLibraryTest, ShippedUserAndAddedMapsWithFaultsSkipped) {
    testing::WriteFile(folders.definitions + "/mine.json",
                       R"({"name": "Mine", "url": "http://127.0.0.1:9/{z}/{x}/{y}.png", "datum": "GCJ02"})");
    // Has the file name of a shipped definition, so it takes that one's place and its id "osm".
    testing::WriteFile(folders.definitions + "/osm.json",
                       R"({"name": "OSM through my proxy", "url": "http://127.0.0.1:9/osm/{z}/{x}/{y}.png"})");
    // Cut off in the middle, so it is not JSON, while the next file is good JSON that lacks a
    // required field.
    testing::WriteFile(folders.definitions + "/broken.json", R"({"name": "Broken", )");
    testing::WriteFile(folders.definitions + "/nourl.json", R"({"name": "No URL"})");
    // Neither this nor readme.txt below may appear among the problems: files of other kinds are
    // passed over in silence.
    testing::WriteFile(folders.definitions + "/notes.txt", "not a definition, not a fault");
    testing::WriteMBTiles(folders.addedMaps + "/farm.mbtiles", {{10, 853, 418}}, {{"name", "Farm"}, {"format", "png"}});
    testing::WriteTileFolder(folders.addedMaps + "/village", {{12, 3400, 1670}});
    testing::WriteFile(folders.addedMaps + "/bad.mbtiles", "not a database at all");
    testing::WriteFile(folders.addedMaps + "/readme.txt", "kept here by the user");

    TileStore store({});
    const std::vector<std::string> problems = Load(store);
    // Asserted, since the lines are indexed below. The three are broken.json, nourl.json and
    // bad.mbtiles, definitions before added maps.
    ASSERT_EQ(problems.size(), 3u);
    // Only the start is compared, leaving room for detail after it.
    EXPECT_EQ(problems[0].rfind(folders.definitions + "/broken.json: not JSON", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1], folders.definitions + "/nourl.json: no \"url\"");
    EXPECT_EQ(problems[2].rfind(folders.addedMaps + "/bad.mbtiles: ", 0), 0u) << problems[2];

    std::vector<std::string> ids;
    for (const MapSource& source : store.Sources()) ids.push_back(source.id);
    // Shipped and user definitions come first, in one alphabetical order of ids, which puts "mine"
    // between two shipped ones; the added maps follow. The tianditu sources are listed although
    // they have no key.
    EXPECT_EQ(ids, (std::vector<std::string>{"esri-world-imagery", "mine", "osm", "tianditu-imagery", "tianditu-streets",
                                             "farm", "village"}));
    EXPECT_EQ(store.Source("osm")->name, "OSM through my proxy") << "the user's file replaces the shipped one";
    EXPECT_EQ(store.Source("mine")->datum, TileDatum::Gcj02);
    EXPECT_EQ(FindSourceNamed(store, "farm"), "farm");
    EXPECT_EQ(FindSourceNamed(store, "FARM"), "farm") << "names ignore case";
    EXPECT_EQ(FindSourceNamed(store, "天地图 影像"), "tianditu-imagery");
    // An unknown name gives an empty id, not a failure.
    EXPECT_EQ(FindSourceNamed(store, "nothing"), "");
}

// A source that lacks its key is still loaded and listed, but is not usable until the settings
// hold a key under the name it asks for.
TEST_F(MapLibraryTest, KeysFromTheSettingsWakeTheSourcesThatNeedThem) {
    TileStore without({});
    Load(without);
    EXPECT_FALSE(without.Source("tianditu-streets")->IsUsable());

    MapSettings settings;
    settings.keys["tianditu"] = "0123abcd";
    TileStore with({});
    Load(with, settings);
    EXPECT_TRUE(with.Source("tianditu-streets")->IsUsable());
    EXPECT_TRUE(with.Source("tianditu-imagery")->IsUsable());
    // The page never sees a URL or a key.
    const std::string script = MapSourcesScript(with.Sources(), "tianditu-imagery", {});
    EXPECT_EQ(script.find("0123abcd"), std::string::npos);
    EXPECT_EQ(script.find("wmts"), std::string::npos);
    // Without this check an empty script would pass the two searches above.
    EXPECT_NE(script.find("\"id\":\"tianditu-imagery\""), std::string::npos) << script;
}

// What a map shows when nothing was picked for the run: the remembered
// source while it can be used, else the first street map that can.
TEST_F(MapLibraryTest, DefaultSourceIsTheRememberedOneWhileItIsUsable) {
    // Loaded without keys, so the tianditu street map exists but cannot be the default.
    TileStore store({});
    Load(store);
    struct Case {
        const char* remembered;
        const char* shown;
        const char* why;
    } const cases[] = {
        {"esri-world-imagery", "esri-world-imagery", "remembered and usable, imagery or not"},
        {"", "osm", "nothing remembered: the first street map"},
        {"tianditu-streets", "osm", "remembered, but its key is not set"},
        {"gone", "osm", "remembered, but no longer defined"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultMapSource(store, c.remembered), c.shown) << c.why;
    }
    // With no street map to fall back on, a usable source of another kind is chosen; with no
    // source at all the answer is empty.
    TileStore imageryOnly({});
    MapSource imagery;
    imagery.id = "photos";
    imagery.name = "Photos";
    imagery.kind = MapKind::Imagery;
    imageryOnly.AddSource(imagery);
    EXPECT_EQ(DefaultMapSource(imageryOnly, ""), "photos");
    EXPECT_EQ(DefaultMapSource(TileStore({}), ""), "");
}

// The steps build on each other: each one rewrites the file the previous one left, and `read` is
// filled again every time.
TEST_F(MapLibraryTest, TheSettingsFile) {
    MapSettingsRead read = ReadMapSettings(folders.settings);
    // A missing file is the normal first state: defaults apply and no failure is reported.
    EXPECT_EQ(read.settings.tileCacheBytes, kDefaultTileCacheBytes) << "no file yet";
    EXPECT_TRUE(read.read) << read.read.Line();

    testing::WriteFile(folders.settings,
                       R"({"map": "osm", "keys": {"tianditu": "secret", "empty": ""}, "tile_cache_mb": 50, "mine": [1]})");
    read = ReadMapSettings(folders.settings);
    EXPECT_TRUE(read.read) << read.read.Line();
    MapSettings settings = read.settings;
    EXPECT_EQ(settings.map, "osm");
    // A key with an empty value is dropped, so it cannot make a source look usable.
    EXPECT_EQ(settings.keys, (std::map<std::string, std::string>{{"tianditu", "secret"}}));
    // The file counts in units of 1024 * 1024 bytes: 50 becomes 52,428,800.
    EXPECT_EQ(settings.tileCacheBytes, 50u * 1024 * 1024);

    // The choice is written, everything else kept, readable by the user alone.
    const Outcome kept = RememberMapChoice(folders.settings, "esri-world-imagery");
    ASSERT_TRUE(kept) << kept.Line();
    settings = ReadMapSettings(folders.settings).settings;
    EXPECT_EQ(settings.map, "esri-world-imagery");
    EXPECT_EQ(settings.keys.at("tianditu"), "secret");
    // MapSettings as read here shows no trace of this entry, so the raw text is searched for it.
    EXPECT_NE(FileText(folders.settings).find("\"mine\""), std::string::npos);
    struct stat status {};
    ASSERT_EQ(stat(folders.settings.c_str(), &status), 0);
    // The mask leaves the permission bits alone; 0600 is reading and writing for the owner and
    // nothing for others. The file may hold keys.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // No partly written file may stay behind beside the settings.
    EXPECT_FALSE(fs::exists(folders.settings + ".part"));

    // A damaged file is reported, and never overwritten (it may hold keys).
    const std::string damaged = R"({"map": "osm", "keys": {"tianditu": "sec)";
    testing::WriteFile(folders.settings, damaged);
    read = ReadMapSettings(folders.settings);
    EXPECT_EQ(read.read.Line(), folders.settings + ": not a JSON object of settings");
    // "map": "osm" stands complete before the cut, yet nothing is taken from a damaged file.
    EXPECT_TRUE(read.settings.map.empty());
    const Outcome refused = RememberMapChoice(folders.settings, "osm");
    EXPECT_EQ(refused.Line(), folders.settings + ": not a JSON object of settings") << "left as it is";
    // Byte for byte the same, so the user can still repair the file by hand.
    EXPECT_EQ(FileText(folders.settings), damaged);

    testing::WriteFile(folders.settings, R"({"tile_cache_mb": "lots"})");
    read = ReadMapSettings(folders.settings);
    // Valid JSON with a value of the wrong type: the default is used, and the failure names the
    // field.
    EXPECT_EQ(read.settings.tileCacheBytes, kDefaultTileCacheBytes);
    EXPECT_EQ(read.read.failure().what, folders.settings);
    EXPECT_NE(read.read.Line().find("tile_cache_mb"), std::string::npos);
}

TEST_F(MapLibraryTest, TheXdgFolders) {
    // The environment belongs to the whole process. A destructor puts it back however the test
    // ends, so later tests do not see the made-up folders.
    struct Restore {
        ~Restore() {
            for (const auto& [name, value] : saved) {
                // An empty optional means the variable was not set, which is different from set to
                // an empty value, so it is removed again.
                if (value) setenv(name.c_str(), value->c_str(), 1);
                else unsetenv(name.c_str());
            }
        }
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    } restore;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "HOME"}) {
        const char* value = std::getenv(name);
        // The value is copied into a string, because the pointer from getenv may not survive the
        // setenv calls below.
        restore.saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", "/home/farmer", 1);
    setenv("XDG_CONFIG_HOME", "/x/config", 1);
    // The XDG rules accept absolute paths only, so this counts as not set and the cache goes under
    // HOME, as the data folder does for the unset variable.
    setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
    unsetenv("XDG_DATA_HOME");
    const MapFolders found = UserMapFolders("/opt/ostrel/res/maps");
    EXPECT_EQ(found.shipped, "/opt/ostrel/res/maps");
    EXPECT_EQ(found.definitions, "/x/config/ostrel/maps");
    EXPECT_EQ(found.settings, "/x/config/ostrel/settings.json");
    EXPECT_EQ(found.cache, "/home/farmer/.cache/ostrel/tiles");
    EXPECT_EQ(found.addedMaps, "/home/farmer/.local/share/ostrel/maps");
}

// The script carries text from map files and from problem lines, and none of it may close the
// script element or break a string literal.
TEST(PageSources, TheScriptHoldsDataThatCannotEndIt) {
    MapSource source;
    source.id = "x";
    // "</script>" would end the element in an HTML page, and U+2028 counts as a line end in older
    // JavaScript, where it may not stand inside a string.
    source.name = "</script><script>alert(1)</script>\u2028";
    source.attribution = "\xff\xfe not UTF-8";
    MapSource waiting = source;
    waiting.id = "waiting";
    // Names a key that is never supplied, so this source is not usable and must be left out.
    waiting.keyName = "k";
    // The problem line holds "</script>" as well, so the search below covers that argument too.
    const std::string script = MapSourcesScript({source, waiting}, "x", {"a.json: not JSON </script>"});
    EXPECT_EQ(script.find("</"), std::string::npos) << script;
    EXPECT_EQ(script.find("\u2028"), std::string::npos);
    // Escaping the '<' is enough to break up the closing tag; the rest of it stays readable.
    EXPECT_NE(script.find("\\u003c/script>"), std::string::npos);
    EXPECT_NE(script.find("\\u2028"), std::string::npos);
    EXPECT_NE(script.find("\\ufffd"), std::string::npos) << "bytes that are not UTF-8 become U+FFFD";
    EXPECT_EQ(script.find("waiting"), std::string::npos) << "a source without its key is not offered";
    EXPECT_EQ(script.rfind("// Made by Ostrel", 0), 0u);
    EXPECT_NE(script.find("var OstrelMapSources = {"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
