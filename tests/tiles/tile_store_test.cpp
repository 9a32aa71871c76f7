// The tile store against a real tile server on 127.0.0.1: downloads kept in
// the disk cache and answered from it, revalidation, stale tiles when the
// server fails or is gone, answers that are not tiles refused, one download
// per tile however often it is asked for, two connections at most, and a
// User-Agent that names Ostrel.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "tile_server.hpp"
#include "tile_store.hpp"
#include "tile_test_files.hpp"

namespace ostrel {
namespace {

using testing::TileServer;

class TileStoreTest : public ::testing::Test {
protected:
    // A store whose clock the test sets.
    std::unique_ptr<TileStore> MakeStore() {
        TileStoreOptions options;
        options.cacheFolder = folder.path() + "/cache";
        options.clock = [this] { return now.load(); };
        return std::make_unique<TileStore>(options);
    }

    std::string AddOnline(TileStore& store, const std::string& id, const std::string& url, bool cache = true) {
        MapSource source;
        source.id = id;
        source.name = id;
        source.urlTemplate = url;
        source.cache = cache;
        source.maxZoom = 18;
        return store.AddSource(source);
    }

    // Requests the server answered with `status`; only the conditional ones
    // (with an ETag) when asked.
    static int Count(const TileServer& server, int status, bool onlyConditional = false) {
        int count = 0;
        for (const TileServer::Request& request : server.Requests()) {
            count += request.status == status && (request.conditional || !onlyConditional);
        }
        return count;
    }

    ostrel::testing::TemporaryFolder folder;
    std::atomic<std::int64_t> now{1'000'000'000};
};

TEST_F(TileStoreTest, DownloadsOnceThenAnswersFromTheCacheUntilStale) {
    TileServer server(folder.path(), {"--max-age", "60"});
    ASSERT_TRUE(server.Running());
    std::unique_ptr<TileStore> store = MakeStore();
    const std::string id = AddOnline(*store, "test", server.Origin() + "/tiles/{z}/{x}/{y}.png");

    EXPECT_FALSE(store->Cached(id, {5, 26, 12})) << "nothing held yet, and Cached never downloads";
    EXPECT_TRUE(server.Requests().empty());

    const std::optional<Tile> first = store->Fetch(id, {5, 26, 12});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mimeType, "image/png");
    EXPECT_EQ(Count(server, 200), 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/tiles/5/26/12.png");
    EXPECT_EQ(server.Requests()[0].userAgent.rfind("Ostrel/", 0), 0u) << server.Requests()[0].userAgent;

    // Fresh: from the cache, with no request, also in the next run.
    EXPECT_EQ(store->Fetch(id, {5, 26, 12})->bytes, first->bytes);
    store = MakeStore();
    AddOnline(*store, "test", server.Origin() + "/tiles/{z}/{x}/{y}.png");
    EXPECT_EQ(store->Cached(id, {5, 26, 12})->bytes, first->bytes);
    EXPECT_EQ(store->Fetch(id, {5, 26, 12})->bytes, first->bytes);
    EXPECT_EQ(server.Requests().size(), 1u);

    // Stale: revalidated with its ETag; the server says 304 and it is fresh
    // again for another minute.
    now += 61;
    EXPECT_EQ(store->Fetch(id, {5, 26, 12})->bytes, first->bytes);
    EXPECT_EQ(Count(server, 304, true), 1);
    now += 30;
    store->Fetch(id, {5, 26, 12});
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(TileStoreTest, StaleTilesStandInWhenTheServerFailsOrIsGone) {
    std::unique_ptr<TileStore> store = MakeStore();
    std::string id;
    std::string bytes;
    {
        TileServer server(folder.path(), {"--max-age", "60"});
        ASSERT_TRUE(server.Running());
        id = AddOnline(*store, "test", server.Origin() + "/tiles/{z}/{x}/{y}.png");
        bytes = store->Fetch(id, {4, 13, 6})->bytes;
        now += 120;

        // The server answers 500: the stale tile is shown and kept.
        server.Stop();
        TileServer failing(folder.path(), {"--status", "500"});
        ASSERT_TRUE(failing.Running());
        store = MakeStore();
        id = AddOnline(*store, "test", failing.Origin() + "/tiles/{z}/{x}/{y}.png");
        ASSERT_TRUE(store->Fetch(id, {4, 13, 6}));
        EXPECT_EQ(store->Fetch(id, {4, 13, 6})->bytes, bytes);
        EXPECT_EQ(Count(failing, 500), 2);
        EXPECT_FALSE(store->Fetch(id, {4, 13, 7})) << "a tile never held: nothing";
    }
    // The server is gone: stale tiles again, and after the first failure no
    // more attempts for a while, so the map fills at once.
    EXPECT_EQ(store->Fetch(id, {4, 13, 6})->bytes, bytes);
    EXPECT_FALSE(store->Fetch(id, {4, 13, 7}));
    EXPECT_EQ(store->Cached(id, {4, 13, 6})->bytes, bytes);
}

TEST_F(TileStoreTest, AnswersThatAreNotTilesAreRefusedAndNeverStored) {
    TileServer server(folder.path());
    ASSERT_TRUE(server.Running());
    std::unique_ptr<TileStore> store = MakeStore();
    for (const char* path : {"/html/{z}/{x}/{y}", "/big/{z}/{x}/{y}", "/empty/{z}/{x}/{y}", "/nowhere/{z}/{x}/{y}"}) {
        SCOPED_TRACE(path);
        const std::string id = AddOnline(*store, "bad", server.Origin() + path);
        EXPECT_FALSE(store->Fetch(id, {3, 1, 2}));
        EXPECT_FALSE(store->Cached(id, {3, 1, 2})) << "nothing was stored";
    }
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(TileStoreTest, ASourceThatMayNotBeStoredIsNot) {
    TileServer server(folder.path());
    ASSERT_TRUE(server.Running());
    std::unique_ptr<TileStore> store = MakeStore();
    const std::string id = AddOnline(*store, "imagery", server.Origin() + "/tiles/{z}/{x}/{y}.png", false);
    ASSERT_TRUE(store->Fetch(id, {2, 1, 1}));
    ASSERT_TRUE(store->Fetch(id, {2, 1, 1}));
    EXPECT_EQ(Count(server, 200), 2) << "asked each time";
    EXPECT_FALSE(store->Cached(id, {2, 1, 1}));
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/cache/imagery.sqlite"));
}

TEST_F(TileStoreTest, OnlyTilesASourceHasAreAskedFor) {
    TileServer server(folder.path());
    ASSERT_TRUE(server.Running());
    std::unique_ptr<TileStore> store = MakeStore();
    MapSource source;
    source.id = "keyed";
    source.name = "Keyed";
    source.urlTemplate = server.Origin() + "/tiles/{z}/{x}/{y}.png?tk={key}";
    source.keyName = "keyed";
    source.minZoom = 3;
    source.maxZoom = 10;
    const std::string id = store->AddSource(source);
    EXPECT_FALSE(store->Fetch(id, {5, 1, 1})) << "no key yet";
    EXPECT_FALSE(store->Fetch("unknown", {5, 1, 1}));
    EXPECT_TRUE(server.Requests().empty());

    source.id = "keyed";
    source.key = "k";
    const std::string withKey = store->AddSource(source);
    EXPECT_EQ(withKey, "keyed-2") << "ids are unique";
    EXPECT_FALSE(store->Fetch(withKey, {2, 1, 1})) << "below the source's zoom";
    EXPECT_FALSE(store->Fetch(withKey, {11, 1, 1})) << "above it";
    EXPECT_FALSE(store->Fetch(withKey, {5, 32, 1})) << "outside the level";
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(store->Fetch(withKey, {5, 1, 1}));
    EXPECT_EQ(server.Requests().size(), 1u);
}

// Many requests at once, as a page asks for a screenful: each tile is
// downloaded once however often it is asked for, and the server never sees
// more than two connections.
TEST_F(TileStoreTest, OneDownloadPerTileAndTwoConnectionsAtMost) {
    TileServer server(folder.path(), {"--delay", "50"});
    ASSERT_TRUE(server.Running());
    std::unique_ptr<TileStore> store = MakeStore();
    const std::string id = AddOnline(*store, "test", server.Origin() + "/tiles/{z}/{x}/{y}.png");

    std::mutex mutex;
    std::condition_variable done;
    int answered = 0, tiles = 0;
    const int kTiles = 12, kAsks = 4;
    for (int round = 0; round < kAsks; ++round) {
        for (int x = 0; x < kTiles; ++x) {
            store->Request(id, {4, x, 5}, [&](std::optional<Tile> tile) {
                std::lock_guard<std::mutex> lock(mutex);
                ++answered;
                tiles += tile.has_value();
                done.notify_all();
            });
        }
    }
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(30), [&] { return answered == kTiles * kAsks; }));
    EXPECT_EQ(tiles, kTiles * kAsks);
    EXPECT_EQ(Count(server, 200), kTiles);
    int most = 0;
    for (const TileServer::Request& request : server.Requests()) most = std::max(most, request.connections);
    EXPECT_GE(most, 1);
    EXPECT_LE(most, 2);
}

TEST_F(TileStoreTest, LocalMapsAreAddedOnceAndReadThroughTheSameInterface) {
    testing::WriteMBTiles(folder.path() + "/Field.mbtiles", {{3, 6, 1}}, {{"name", "Field"}, {"format", "png"}});
    testing::WriteTileFolder(folder.path() + "/survey", {{4, 2, 9}});
    std::unique_ptr<TileStore> store = MakeStore();
    const Result<std::string> mbtiles = store->AddLocalMap(folder.path() + "/Field.mbtiles");
    ASSERT_TRUE(mbtiles) << mbtiles.Line();
    EXPECT_EQ(*mbtiles, "field");
    const Result<std::string> again = store->AddLocalMap(folder.path() + "/./Field.mbtiles");
    ASSERT_TRUE(again) << again.Line();
    EXPECT_EQ(*again, *mbtiles) << "the same file again";
    const Result<std::string> survey = store->AddLocalMap(folder.path() + "/survey/");
    ASSERT_TRUE(survey) << survey.Line();
    EXPECT_EQ(*survey, "survey");

    EXPECT_EQ(store->Cached(*mbtiles, {3, 6, 1})->bytes, testing::FakePng("3/6/1"));
    EXPECT_EQ(store->Fetch(*survey, {4, 2, 9})->bytes, testing::FakePng("4/2/9"));
    EXPECT_FALSE(store->Fetch(*survey, {4, 2, 8}));
    EXPECT_EQ(store->Sources().size(), 2u);
    EXPECT_EQ(store->Source(*mbtiles)->name, "Field");

    const Result<std::string> nothing = store->AddLocalMap(folder.path() + "/nothing.mbtiles");
    EXPECT_FALSE(nothing);
    EXPECT_EQ(nothing.failure().what, folder.path() + "/nothing.mbtiles") << "the path as given";
    EXPECT_EQ(nothing.failure().reason, "no such file or folder");
    EXPECT_EQ(store->Sources().size(), 2u);
}

}  // namespace
}  // namespace ostrel
