// "--map PATH|NAME", as the window and the report read it: a source's id or
// name first, then a path (what exists, or what holds '/' or ends in
// .mbtiles), each failure told as the name's fault or the file's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "file_helpers.hpp"
#include "map_choice.hpp"
#include "map_library.hpp"
#include "tile_test_files.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// The shipped sources, and a working folder holding maps and things that
// are not, among them a tile folder called as a shipped source is.
class MapChoiceTest : public ::testing::Test {
protected:
    // The maps are written by full path before the working folder changes. Only the shipped
    // definitions and the settings path are set; the settings file itself is not created, as its
    // path is needed just for the messages about missing keys.
    void SetUp() override {
        folders.shipped = OSTREL_SHIPPED_MAPS;
        folders.settings = folder.path() + "/config/ostrel/settings.json";
        testing::WriteMBTiles(At("farm.mbtiles"), {{10, 853, 418}}, {{"name", "Farm"}, {"format", "png"}});
        testing::WriteTileFolder(At("village"), {{12, 3400, 1670}});
        // This folder shares its name with the shipped source "osm". A bare "osm" must choose the
        // source, while "./osm" adds the folder under the id "osm-2".
        testing::WriteTileFolder(At("osm"), {{12, 3400, 1670}});
        testing::WriteFile(At("notes.txt"), "not a map");
        testing::WriteFile(At("Holiday.MBTILES"), "photos of the holiday");
        // The working folder belongs to the whole process, so it is kept here for TearDown to put
        // back.
        m_workingFolder = fs::current_path();
        fs::current_path(folder.path());
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by the time `folder` goes.
    void TearDown() override { fs::current_path(m_workingFolder); }
    std::string At(const std::string& name) const { return folder.path() + "/" + name; }

    testing::TemporaryFolder folder;
    MapFolders folders;
    fs::path m_workingFolder;
};

TEST_F(MapChoiceTest, ANameFirstThenAPath) {
    struct Case {
        const char* why;
        std::string wanted;
        std::string id;          // chosen; "" for a failure
        std::string path;        // the chosen local map's path; "" for an online source
        std::string failedWhat;  // the failure's what: "" for the name's fault
        std::string reason;      // the failure's reason
    } const cases[] = {
        {"a source's id", "osm", "osm", "", "", ""},
        {"a source's name, whatever the case", "esri world IMAGERY", "esri-world-imagery", "", "", ""},
        {"a name is a name though a folder in the working folder has it", "osm", "osm", "", "", ""},
        {"the same folder named as a path", "./osm", "osm-2", At("osm"), "", ""},
        {"an MBTiles file in the working folder", "farm.mbtiles", "farm", At("farm.mbtiles"), "", ""},
        {"an MBTiles file by its full path", At("farm.mbtiles"), "farm", At("farm.mbtiles"), "", ""},
        {"a tile folder without a '/'", "village", "village", At("village"), "", ""},
        {"a tile folder with a '/' at its end", At("village") + "/", "village", At("village"), "", ""},
        {"an .mbtiles that is not there is a path, not a name", "missing.mbtiles", "", "", "missing.mbtiles",
         "no such file or folder"},
        {"so is anything with a '/'", "maps/farm", "", "", "maps/farm", "no such file or folder"},
        {"a file that is no map", "notes.txt", "", "", "notes.txt", "not an SQLite database"},
        {"an .mbtiles that is no map, the extension in any case", "Holiday.MBTILES", "", "", "Holiday.MBTILES",
         "not an SQLite database"},
        {"no source and no file", "farm land", "", "", "",
         "no map source is called \"farm land\" (esri-world-imagery, osm)"},
        {"a source whose key is not set", "tianditu-streets", "", "", "",
         "the map source \"tianditu-streets\" needs a key (tianditu) in the \"keys\" of " + folders.settings},
        {"the same by its name", "天地图 矢量", "", "", "",
         "the map source \"天地图 矢量\" needs a key (tianditu) in the \"keys\" of " + folders.settings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new store for each case: choosing a path adds a source, and in a shared store a later
        // "village" would be found by its id and never tried as a path.
        TileStore store({});
        // The settings are empty, so the tianditu sources are loaded but have no key.
        const std::vector<Failure> skipped = LoadMapSources(store, folders, {});
        // front() is evaluated only when the assertion fails, that is, when there is an element to
        // show.
        ASSERT_TRUE(skipped.empty()) << skipped.front().Line();
        const Result<std::string> chosen = ChooseMapSource(store, c.wanted, folders.settings);
        if (c.id.empty()) {
            ASSERT_FALSE(chosen) << *chosen;
            EXPECT_EQ(chosen.failure().what, c.failedWhat);
            // rfind with position 0 can match only at the start, so this asks that the reason
            // begins with the expected text; more detail may follow it.
            EXPECT_EQ(chosen.failure().reason.rfind(c.reason, 0), 0u) << chosen.failure().reason;
            continue;
        }
        ASSERT_TRUE(chosen) << chosen.Line();
        EXPECT_EQ(*chosen, c.id);
        const MapSource source = *store.Source(*chosen);
        if (c.path.empty()) {
            EXPECT_EQ(source.store, SourceStore::Online);
        } else {
            // Compares the files themselves and not the spelling of their paths, so a relative
            // path matches the full one.
            EXPECT_TRUE(fs::equivalent(source.path, c.path)) << source.path;
        }
    }
}

TEST_F(MapChoiceTest, AMapAddedTwiceIsOneSource) {
    TileStore store({});
    const Result<std::string> first = AddMapAt(store, At("farm.mbtiles"));
    ASSERT_TRUE(first) << first.Line();
    // Another spelling of the same file gives back the id it already has, not a second source with
    // a numbered id.
    EXPECT_EQ(*AddMapAt(store, "./farm.mbtiles"), *first);
    EXPECT_EQ(*ChooseMapSource(store, "farm", folders.settings), *first) << "by its id once added";
    EXPECT_EQ(AddMapAt(store, "gone.mbtiles").Line(), "gone.mbtiles: no such file or folder");
    TileStore empty({});
    // With an empty `what`, the line is the reason alone, without a leading colon.
    EXPECT_EQ(ChooseMapSource(empty, "farm land", folders.settings).Line(),
              "no map source is called \"farm land\" (none is defined)");
}

TEST_F(MapChoiceTest, WhatADropMeansAsAMap) {
    EXPECT_TRUE(LooksLikeLocalMap("farm.mbtiles"));
    EXPECT_TRUE(LooksLikeLocalMap("gone.MBTiles")) << "by its extension, there or not";
    EXPECT_TRUE(LooksLikeLocalMap("village"));
    // This file exists, and ChooseMapSource would try it as a path and report its fault. Here
    // existing is not enough: a file needs the .mbtiles extension.
    EXPECT_FALSE(LooksLikeLocalMap("notes.txt"));
    EXPECT_FALSE(LooksLikeLocalMap("面积测量2015年04月09日20时25分00秒.nmea"));
}

}  // namespace
}  // namespace ostrel
