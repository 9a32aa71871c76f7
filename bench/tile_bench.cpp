// One tile answered by the tile store, as the map page asks for it (a
// request answered on the store's thread) and as a drawing of its own asks
// (Cached): from an MBTiles file and from the disk cache of an online
// source, each holding 1,000 tiles of 20 kB. Run: build-bench/bench/tile_bench
// (built with -DOSTREL_BENCH=ON); the medians of 9 repetitions.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "tile_cache.hpp"
#include "tile_store.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::TileKey;

constexpr int kSide = 32;  // 32 x 32 = 1,024 tiles at zoom 16

std::string TileBytes(int variant) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    bytes.resize(20 * 1024, static_cast<char>('a' + variant % 26));
    return bytes;
}

TileKey KeyOf(int i) {
    return TileKey{16, 53000 + i % kSide, 27000 + i / kSide};
}

// A folder with one MBTiles file and one online source's cache, made once.
struct Stores {
    std::string folder;
    std::unique_ptr<ostrel::TileStore> store;
    std::string mbtiles, online;

    Stores() {
        char pattern[] = "/tmp/ostrel-tile-bench-XXXXXX";
        folder = mkdtemp(pattern);
        const std::string file = folder + "/field.mbtiles";
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "BEGIN; CREATE TABLE metadata (name TEXT, value TEXT);"
                     "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
                     "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);"
                     "INSERT INTO metadata VALUES ('format', 'png');",
                     nullptr, nullptr, nullptr);
        for (int i = 0; i < kSide * kSide; ++i) {
            const TileKey key = KeyOf(i);
            const std::string bytes = TileBytes(i);
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
            sqlite3_bind_int(insert, 1, key.z);
            sqlite3_bind_int64(insert, 2, key.x);
            sqlite3_bind_int64(insert, 3, (1 << key.z) - 1 - key.y);
            sqlite3_bind_blob(insert, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_finalize(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);

        const std::int64_t now = std::time(nullptr);
        {
            ostrel::Result<std::unique_ptr<ostrel::TileCache>> opened =
                ostrel::TileCache::Open(folder + "/cache/online.sqlite", ostrel::kDefaultTileCacheBytes);
            const std::unique_ptr<ostrel::TileCache> cache = std::move(*opened);
            for (int i = 0; i < kSide * kSide; ++i) {
                cache->Store(KeyOf(i), ostrel::CachedTile{{TileBytes(i), "image/png"}, "\"e\"", "", now + 86400}, now);
            }
        }
        ostrel::TileStoreOptions options;
        options.cacheFolder = folder + "/cache";
        store = std::make_unique<ostrel::TileStore>(options);
        mbtiles = *store->AddLocalMap(file);
        ostrel::MapSource source;
        source.id = "online";
        source.name = "Online";
        source.urlTemplate = "http://127.0.0.1:9/{z}/{x}/{y}.png";  // never asked: every tile is fresh
        online = store->AddSource(source);
    }
    ~Stores() {
        store.reset();
        fs::remove_all(folder);
    }
};

Stores& TheStores() {
    static Stores stores;
    return stores;
}

// As the page's tiles are answered: handed to the store's thread, waited for.
void Requested(benchmark::State& state, bool fromMBTiles) {
    Stores& stores = TheStores();
    const std::string& id = fromMBTiles ? stores.mbtiles : stores.online;
    int i = 0;
    for (auto _ : state) {
        const std::optional<ostrel::Tile> tile = stores.store->Fetch(id, KeyOf(i++ % (kSide * kSide)));
        if (!tile) state.SkipWithError("no tile");
        benchmark::DoNotOptimize(tile);
    }
}

// As a drawing of its own asks: on the calling thread, never downloading.
void Cached(benchmark::State& state, bool fromMBTiles) {
    Stores& stores = TheStores();
    const std::string& id = fromMBTiles ? stores.mbtiles : stores.online;
    int i = 0;
    for (auto _ : state) {
        const std::optional<ostrel::Tile> tile = stores.store->Cached(id, KeyOf(i++ % (kSide * kSide)));
        if (!tile) state.SkipWithError("no tile");
        benchmark::DoNotOptimize(tile);
    }
}

BENCHMARK_CAPTURE(Requested, mbtiles, true)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Requested, disk_cache, false)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Cached, mbtiles, true)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Cached, disk_cache, false)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
