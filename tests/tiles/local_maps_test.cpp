// Maps on disk: MBTiles files (read-only, rows flipped as TMS stores them)
// and tile folders, with every kind of bad file refused with its reason,
// and nothing outside a store ever read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "file_helpers.hpp"
#include "mbtiles_file.hpp"
#include "run_process.hpp"
#include "tile_folder.hpp"
#include "tile_test_files.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::FakePng;
using testing::TileText;

// Map stores of both kinds are written into a temporary folder, opened and read back here. Opening
// takes a path and a MapSource to fill in, and gives back a Result holding either the reader or a
// failure made of a `what` (the path) and a `reason`. The reader is then asked for tiles by key
// and answers with an empty optional when it has none. Each tile's expected bytes come from its
// own key through FakePng(TileText(key)), so a tile taken from the wrong place shows up as a
// mismatch. GoogleTest builds a new fixture for each test, so two tests can use the same file
// name.
class LocalMapsTest : public ::testing::Test {
protected:
    ostrel::testing::TemporaryFolder folder;
    std::string Path(const std::string& name) const { return folder.path() + "/" + name; }
};

// Tiles at rows near the top and bottom of their level, so that reading a
// row without the flip finds the wrong tile or none.
const std::vector<TileKey> kTiles = {{0, 0, 0}, {2, 1, 0}, {2, 1, 3}, {3, 6, 1}, {3, 6, 5}};

// TMS counts rows from the bottom, so row y of zoom z is stored as 2^z - 1 - y. At zoom 2, rows 0
// and 3 of column 1 are stored as 3 and 0: without the flip each read would find the other's tile.
// At zoom 3, rows 1 and 5 are stored as 6 and 2, and an unflipped read finds nothing.
TEST_F(LocalMapsTest, MBTilesRowsAreFlippedAndMetadataRead) {
    testing::WriteMBTiles(Path("field.mbtiles"), kTiles,
                          {{"name", "Field near Wuhan"}, {"format", "png"}, {"minzoom", "0"}, {"maxzoom", "3"},
                           {"attribution", "survey office"}, {"bounds", "114.3,30.5,114.4,30.6"}});
    MapSource source;
    Result<std::unique_ptr<MBTilesFile>> opened = MBTilesFile::Open(Path("field.mbtiles"), &source);
    ASSERT_TRUE(opened) << opened.Line();
    // The reader is moved out of the Result, which holds a null pointer from here on.
    std::unique_ptr<MBTilesFile> file = std::move(*opened);
    EXPECT_EQ(source.name, "Field near Wuhan");
    EXPECT_EQ(source.store, SourceStore::MBTiles);
    EXPECT_EQ(source.attribution, "survey office");
    EXPECT_EQ(source.minZoom, 0);
    EXPECT_EQ(source.maxZoom, 3);
    // The metadata written above has no "datum" entry, so this is the default.
    EXPECT_EQ(source.datum, TileDatum::Wgs84);
    EXPECT_FALSE(source.cache) << "already on disk";
    for (const TileKey& key : kTiles) {
        const std::optional<Tile> tile = file->Read(key);
        // The assertion stops the test before an empty optional is dereferenced.
        ASSERT_TRUE(tile) << TileText(key);
        EXPECT_EQ(tile->bytes, FakePng(TileText(key)));
        EXPECT_EQ(tile->mimeType, "image/png");
    }
    // The flip turns row 1 into stored row 2, which is empty although rows 0 and 3 of this column
    // are filled.
    EXPECT_FALSE(file->Read({2, 1, 1})) << "no tile there";
    // Zoom 2 has columns 0 to 3.
    EXPECT_FALSE(file->Read({2, 4, 0})) << "outside the level";
    EXPECT_FALSE(file->Read({-1, 0, 0}));
}

// With no name and no zooms in the metadata, the name comes from the file name without its
// extension, and the zoom range from the lowest and highest level that holds a tile.
TEST_F(LocalMapsTest, MBTilesWithoutZoomsInItsMetadataAndInGcj02) {
    testing::WriteMBTiles(Path("bare.mbtiles"), {{12, 3000, 1500}, {15, 24000, 12000}}, {{"datum", "GCJ02"}});
    MapSource source;
    const Result<std::unique_ptr<MBTilesFile>> opened = MBTilesFile::Open(Path("bare.mbtiles"), &source);
    ASSERT_TRUE(opened) << opened.Line();
    EXPECT_EQ(source.name, "bare") << "the file's name when the metadata has none";
    EXPECT_EQ(source.minZoom, 12);
    EXPECT_EQ(source.maxZoom, 15);
    EXPECT_EQ(source.datum, TileDatum::Gcj02);
}

// Each case builds one bad file, and opening it must fail with a reason containing the given text.
// A file of zero bytes is a valid, empty database to SQLite, so empty.mbtiles is refused for its
// lack of a metadata table and not as a foreign format.
TEST_F(LocalMapsTest, BadMBTilesAreRefusedWithTheirReason) {
    // The lambda of html.mbtiles captures this by reference, so it has to outlive the loop over
    // the cases.
    const std::string html = "<html>not a tile</html>";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"text.mbtiles", [](const std::string& p) { testing::WriteFile(p, "just some text, not a database"); },
         "not an SQLite database"},
        {"empty.mbtiles", [](const std::string& p) { testing::WriteFile(p, ""); }, "no metadata table"},
        {"cut.mbtiles",
         [](const std::string& p) {
             // A full row of zoom 8, columns 0 to 255, makes the database far longer than the 2048
             // bytes kept below.
             std::vector<TileKey> many;
             for (int x = 0; x < 256; ++x) many.push_back({8, x, 0});
             testing::WriteMBTiles(p, many, {{"format", "png"}});
             // The SQLite header is in the first 100 bytes and survives the cut, so the file still
             // begins like a database and the damage lies further on.
             fs::resize_file(p, 2048);
         },
         ""},
        {"notiles.mbtiles",
         [](const std::string& p) {
             // Made by hand with a metadata table alone, so that opening gets past the check that
             // empty.mbtiles fails and stops at the missing tiles table.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE metadata (name TEXT, value TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "no tiles table"},
        {"none.mbtiles", [](const std::string& p) { testing::WriteMBTiles(p, {}, {{"format", "png"}}); },
         "holds no tiles"},
        {"vector.mbtiles",
         [](const std::string& p) { testing::WriteMBTiles(p, {{0, 0, 0}}, {{"format", "pbf"}}); }, "vector tiles"},
        {"html.mbtiles",
         [&](const std::string& p) { testing::WriteMBTiles(p, {{0, 0, 0}}, {{"format", "png"}}, &html); },
         "not PNG, JPEG or WebP"},
        {"folder.mbtiles", [](const std::string& p) { fs::create_directories(p); }, "not a file"},
        {"missing.mbtiles", [](const std::string&) {}, "not a file"},
    };
    for (const Case& c : cases) {
        // For missing.mbtiles this does nothing, so Open meets a path where no file exists.
        c.make(Path(c.name));
        MapSource source;
        const Result<std::unique_ptr<MBTilesFile>> opened = MBTilesFile::Open(Path(c.name), &source);
        ASSERT_FALSE(opened) << c.name;
        const std::string& error = opened.failure().reason;
        EXPECT_EQ(opened.failure().what, Path(c.name));
        // This is the check that counts for cut.mbtiles: its expected reason is empty, and an
        // empty string is found in any text.
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // A reason has to fit on one line, because failures are reported as a line each.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(LocalMapsTest, MBTilesIsOpenedReadOnly) {
    testing::WriteMBTiles(Path("ro.mbtiles"), kTiles, {{"format", "png"}});
    const fs::file_time_type before = fs::last_write_time(Path("ro.mbtiles"));
    // File permissions do not hold back a test run as root, so the time and the side files are
    // checked as well.
    chmod(Path("ro.mbtiles").c_str(), 0444);
    MapSource source;
    Result<std::unique_ptr<MBTilesFile>> opened = MBTilesFile::Open(Path("ro.mbtiles"), &source);
    ASSERT_TRUE(opened) << opened.Line();
    std::unique_ptr<MBTilesFile> file = std::move(*opened);
    EXPECT_TRUE(file->Read({2, 1, 3}));
    // The database is closed before the checks, so that a write made on closing would be noticed
    // too.
    file.reset();
    EXPECT_EQ(fs::last_write_time(Path("ro.mbtiles")), before);
    // SQLite puts these files beside a database when it writes to it, in one journal mode or the
    // other.
    EXPECT_FALSE(fs::exists(Path("ro.mbtiles-wal")));
    EXPECT_FALSE(fs::exists(Path("ro.mbtiles-journal")));
}

// Files that are not tiles may lie among the tiles without making the folder unusable or showing
// up as tiles.
TEST_F(LocalMapsTest, ATileFolder) {
    testing::WriteTileFolder(Path("tiles"), kTiles);
    testing::WriteFile(Path("tiles/README.txt"), "made by a downloader");
    // Column 6, row 7 is a valid place at zoom 3, so the read of {3, 6, 7} below would succeed if
    // the ".part" ending were overlooked.
    testing::WriteFile(Path("tiles/3/6/7.png.part"), "half a download");
    MapSource source;
    // The path ends in '/', yet the source's name must still be "tiles" and not empty.
    Result<std::unique_ptr<TileFolder>> opened = TileFolder::Open(Path("tiles/"), &source);
    ASSERT_TRUE(opened) << opened.Line();
    std::unique_ptr<TileFolder> tiles = std::move(*opened);
    EXPECT_EQ(source.name, "tiles");
    EXPECT_EQ(source.store, SourceStore::Folder);
    EXPECT_EQ(source.minZoom, 0);
    EXPECT_EQ(source.maxZoom, 3);
    for (const TileKey& key : kTiles) {
        const std::optional<Tile> tile = tiles->Read(key);
        ASSERT_TRUE(tile) << TileText(key);
        EXPECT_EQ(tile->bytes, FakePng(TileText(key)));
    }
    EXPECT_FALSE(tiles->Read({3, 6, 7}));
    EXPECT_FALSE(tiles->Read({2, 1, 1}));

    // .jpg, .jpeg and .webp folders too.
    testing::WriteTileFolder(Path("jpeg"), {{5, 26, 12}}, ".jpeg");
    opened = TileFolder::Open(Path("jpeg"), &source);
    ASSERT_TRUE(opened) << opened.Line();
    // The reader of the first folder is destroyed here, as the new one takes its place.
    tiles = std::move(*opened);
    EXPECT_TRUE(tiles->Read({5, 26, 12}));
}

TEST_F(LocalMapsTest, BadTileFoldersAreRefusedWithTheirReason) {
    fs::create_directories(Path("empty"));
    // An image directly in the folder is not at zoom/column/row, so it does not count as a tile.
    testing::WriteFile(Path("photos/holiday.png"), FakePng("a photo"));
    testing::WriteFile(Path("wrongnames/3/x/1.png"), FakePng("x"));
    // Zoom 2 ends at column 3, so column 9 lies outside the level and the file is passed over.
    testing::WriteFile(Path("outside/2/9/1.png"), FakePng("column 9 at zoom 2"));
    // This one is in a valid place, so only a look at its content can refuse it.
    testing::WriteFile(Path("text/1/0/0.png"), "<html>not found</html>");
    testing::WriteFile(Path("afile"), "x");
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"empty", "no tiles"}, {"photos", "no tiles"}, {"wrongnames", "no tiles"}, {"outside", "no tiles"},
        {"text", "not PNG, JPEG or WebP"}, {"afile", "not a folder"}, {"missing", "not a folder"},
    };
    for (const Case& c : cases) {
        MapSource source;
        const Result<std::unique_ptr<TileFolder>> opened = TileFolder::Open(Path(c.name), &source);
        ASSERT_FALSE(opened) << c.name;
        EXPECT_EQ(opened.failure().what, Path(c.name));
        EXPECT_NE(opened.failure().reason.find(c.reason), std::string::npos) << c.name << ": " << opened.Line();
    }
}

// A folder of tiles that links or points elsewhere: nothing outside it is
// read, and nothing can hold the reader.
TEST_F(LocalMapsTest, NothingOutsideTheFolderIsRead) {
    // One genuine tile, so that the folder opens and the refusals below are about single tiles.
    testing::WriteTileFolder(Path("tiles"), {{1, 0, 0}});
    // The content is a good tile, so a refusal can only come from where the file is.
    testing::WriteFile(Path("secret.png"), FakePng("outside the folder"));
    testing::WriteTileFolder(Path("elsewhere"), {{2, 0, 0}});
    // Were the link not made, the read below would fail for want of a file and prove nothing;
    // hence the assertion.
    ASSERT_EQ(symlink(Path("secret.png").c_str(), Path("tiles/1/0/1.png").c_str()), 0);
    // The tile behind this link is an ordinary file, so looking at the last part of the path alone
    // would not notice that it lies outside.
    ASSERT_EQ(symlink(Path("elsewhere/2").c_str(), Path("tiles/2").c_str()), 0);
    fs::create_directories(Path("tiles/1/1"));
    // Opening a pipe for reading normally waits until someone opens it for writing, which nobody
    // does here: a reader that tried would hang the test.
    ASSERT_EQ(mkfifo(Path("tiles/1/1/0.png").c_str(), 0600), 0);
    // The text alone is kMaxTileBytes long, and what FakePng puts around it takes the file over
    // the limit.
    testing::WriteFile(Path("tiles/1/1/1.png"), FakePng(std::string(kMaxTileBytes, 'x')));

    MapSource source;
    Result<std::unique_ptr<TileFolder>> opened = TileFolder::Open(Path("tiles"), &source);
    ASSERT_TRUE(opened) << opened.Line();
    std::unique_ptr<TileFolder> tiles = std::move(*opened);
    EXPECT_TRUE(tiles->Read({1, 0, 0}));
    EXPECT_FALSE(tiles->Read({1, 0, 1})) << "a link to a file outside";
    EXPECT_FALSE(tiles->Read({2, 0, 0})) << "a linked zoom folder";
    EXPECT_FALSE(tiles->Read({1, 1, 0})) << "a pipe: not a file, and no waiting on it";
    EXPECT_FALSE(tiles->Read({1, 1, 1})) << "larger than a tile can be";
}

}  // namespace
}  // namespace ostrel
