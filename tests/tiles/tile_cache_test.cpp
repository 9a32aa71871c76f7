// The disk cache: what goes in comes back, only images go in, the least
// recently used go first past the cap, it survives its program, a damaged
// or foreign file is set aside, and two programs share one file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <thread>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "tile_cache.hpp"
#include "tile_test_files.hpp"

namespace ostrel {
namespace {

using testing::FakePng;

CachedTile Image(const std::string& text, std::int64_t freshUntil = 2000) {
    return CachedTile{{FakePng(text), "image/png"}, "\"etag-" + text + "\"", "Wed, 21 Oct 2015 07:28:00 GMT", freshUntil};
}

class TileCacheTest : public ::testing::Test {
protected:
    std::unique_ptr<TileCache> Open(std::uint64_t cap = kDefaultTileCacheBytes) {
        Result<std::unique_ptr<TileCache>> opened = TileCache::Open(path, cap);
        EXPECT_TRUE(opened) << opened.Line();
        return opened ? std::move(*opened) : nullptr;
    }
    ostrel::testing::TemporaryFolder folder;
    const std::string path = folder.path() + "/tiles/osm.sqlite";
};

TEST_F(TileCacheTest, KeepsTilesAndTheirValidatorsAcrossRuns) {
    {
        std::unique_ptr<TileCache> cache = Open();
        ASSERT_TRUE(cache);
        EXPECT_FALSE(cache->Find({3, 1, 2}, 1000));
        EXPECT_TRUE(cache->Store({3, 1, 2}, Image("a"), 1000));
        EXPECT_TRUE(cache->Store({3, 1, 2}, Image("b", 5000), 1001));  // replaces
    }
    std::unique_ptr<TileCache> cache = Open();
    const std::optional<CachedTile> found = cache->Find({3, 1, 2}, 1002);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tile.bytes, FakePng("b"));
    EXPECT_EQ(found->tile.mimeType, "image/png");
    EXPECT_EQ(found->etag, "\"etag-b\"");
    EXPECT_EQ(found->lastModified, "Wed, 21 Oct 2015 07:28:00 GMT");
    EXPECT_EQ(found->freshUntil, 5000);
    cache->Refresh({3, 1, 2}, 9000, 1003);
    EXPECT_EQ(cache->Find({3, 1, 2}, 1004)->freshUntil, 9000);
    EXPECT_TRUE(cache->SetAsidePath().empty());
}

TEST_F(TileCacheTest, OnlyImagesAreStored) {
    std::unique_ptr<TileCache> cache = Open();
    const std::string refused[] = {"<html><body>Rate limited</body></html>", "", "{\"error\": 1}",
                                   std::string("\x89PNG", 4), FakePng(std::string(kMaxTileBytes, 'x'))};
    for (const std::string& bytes : refused) {
        EXPECT_FALSE(cache->Store({1, 0, 0}, CachedTile{{bytes, "image/png"}, "", "", 2000}, 1000)) << bytes.substr(0, 20);
    }
    EXPECT_FALSE(cache->Store({1, 2, 0}, Image("outside the pyramid"), 1000));
    EXPECT_FALSE(cache->Find({1, 0, 0}, 1000));
    EXPECT_EQ(cache->StoredBytes(), 0u);

    // A row that is not an image (written by hand into the file) is dropped
    // when read, not shown.
    ASSERT_TRUE(cache->Store({1, 1, 1}, Image("good"), 1000));
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE tiles SET data = CAST('<html>' AS BLOB)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(cache->Find({1, 1, 1}, 1001));
    EXPECT_EQ(cache->StoredBytes(), 0u);
}

TEST_F(TileCacheTest, PastTheCapTheLeastRecentlyUsedGoFirst) {
    const std::string tile = FakePng(std::string(1000, 'x'));
    const std::uint64_t cap = 10 * tile.size();
    std::unique_ptr<TileCache> cache = Open(cap);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(cache->Store({5, i, 0}, CachedTile{{tile, "image/png"}, "", "", 0}, 100 + i));
    }
    // Tile 0, the oldest, is used again: tile 1 is now the oldest.
    ASSERT_TRUE(cache->Find({5, 0, 0}, 200));
    ASSERT_TRUE(cache->Store({5, 10, 0}, CachedTile{{tile, "image/png"}, "", "", 0}, 201));
    EXPECT_LE(cache->StoredBytes(), cap / 10 * 9);
    EXPECT_TRUE(cache->Find({5, 0, 0}, 202)) << "used lately";
    EXPECT_FALSE(cache->Find({5, 1, 0}, 202)) << "least recently used";
    EXPECT_FALSE(cache->Find({5, 2, 0}, 202));
    EXPECT_TRUE(cache->Find({5, 9, 0}, 202));
    EXPECT_TRUE(cache->Find({5, 10, 0}, 202)) << "the newest";
}

TEST_F(TileCacheTest, ADamagedOrForeignFileIsSetAsideAndReplaced) {
    struct Case {
        const char* why;
        std::function<void()> make;
    } cases[] = {
        {"not a database", [&] { testing::WriteFile(path, std::string(4096, '\x17') + "garbage"); }},
        {"another program's database",
         [&] {
             std::filesystem::remove(path);
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"a cache cut short",
         [&] {
             std::filesystem::remove(path);
             {
                 std::unique_ptr<TileCache> cache = Open();
                 for (int i = 0; i < 200; ++i) cache->Store({8, i, 0}, Image(std::string(3000, 'a' + i % 26)), 100);
             }
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(folder.path() + "/tiles");
        std::filesystem::create_directories(folder.path() + "/tiles");
        c.make();
        std::unique_ptr<TileCache> cache = Open();
        ASSERT_TRUE(cache);
        // A cut-off file may look sound until a page beyond the cut is read;
        // by then it is set aside all the same.
        for (int i = 0; i < 200; ++i) cache->Find({8, i, 0}, 101);
        const std::string aside = cache->SetAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(std::filesystem::exists(aside)) << "kept for a look, not deleted";
        EXPECT_EQ(aside.rfind(path + ".corrupt-", 0), 0u) << aside;
        // The new cache works.
        EXPECT_TRUE(cache->Store({2, 1, 1}, Image("fresh"), 102));
        EXPECT_EQ(cache->Find({2, 1, 1}, 103)->tile.bytes, FakePng("fresh"));
    }
}

TEST_F(TileCacheTest, NoCacheWhereNoneCanBeMade) {
    testing::WriteFile(folder.path() + "/file", "x");
    const Result<std::unique_ptr<TileCache>> opened =
        TileCache::Open(folder.path() + "/file/osm.sqlite", kDefaultTileCacheBytes);
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.Line().find("osm.sqlite"), std::string::npos) << opened.Line();
}

// Two programs at once: two caches on one file, both writing from threads.
TEST_F(TileCacheTest, TwoProgramsShareOneFile) {
    std::unique_ptr<TileCache> first = Open();
    std::unique_ptr<TileCache> second = Open();
    auto write = [](TileCache* cache, int row) {
        for (int x = 0; x < 100; ++x) {
            EXPECT_TRUE(cache->Store({7, x, row}, Image(std::to_string(x) + "-" + std::to_string(row)), 100 + x));
        }
    };
    std::thread a(write, first.get(), 1), b(write, second.get(), 2);
    a.join();
    b.join();
    for (int x = 0; x < 100; ++x) {
        EXPECT_TRUE(first->Find({7, x, 2}, 300)) << x;
        EXPECT_TRUE(second->Find({7, x, 1}, 300)) << x;
    }
    EXPECT_TRUE(first->SetAsidePath().empty());
    EXPECT_TRUE(second->SetAsidePath().empty());
}

}  // namespace
}  // namespace ostrel
