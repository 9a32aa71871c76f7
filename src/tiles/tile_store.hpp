// The tile store: one interface over every kind of map source.
//
//   - online sources, downloaded with libcurl (tile_download.hpp) by two
//     threads, so that no host ever sees more than two connections from us;
//     a tile asked for again while its download runs waits for that one;
//   - a disk cache per online source that allows storing (tile_cache.hpp),
//     fresh copies answered without asking the server, stale ones
//     revalidated, and shown when the server cannot give a new one;
//   - MBTiles files and tile folders, read on the spot.
//
// After a source's server could not be reached, it is not asked again for
// half a minute: meanwhile its tiles come from the cache alone, at once.
//
// Used by the window (each tile the map page asks for, answered on a worker
// thread) and by anything that draws tiles itself, synchronously. All
// members may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "map_source.hpp"
#include "outcome.hpp"
#include "tile.hpp"
#include "tile_cache.hpp"

namespace ostrel {

struct TileStoreOptions {
    // Where the disk caches go ($XDG_CACHE_HOME/ostrel/tiles); empty: none.
    std::string cacheFolder;
    std::uint64_t cacheCapBytes = kDefaultTileCacheBytes;  // per source
    // Seconds since the epoch; tests set their own clock.
    std::function<std::int64_t()> clock;
};

// How long a source whose server could not be reached is left alone.
constexpr std::int64_t kUnreachableRetrySeconds = 30;

class TileStore {
public:
    explicit TileStore(TileStoreOptions options);
    // Cancels running downloads and waits for the threads; requests still
    // waiting are answered with nothing.
    ~TileStore();
    TileStore(const TileStore&) = delete;
    TileStore& operator=(const TileStore&) = delete;

    // Adds a source, its id made unique with "-2", "-3"... when taken.
    // Returns the id it got.
    std::string AddSource(MapSource source);

    // Opens an MBTiles file or a tile folder and adds it as a source. The id
    // of the source, or a failure naming `path` as given ("no such file or
    // folder", "not an SQLite database"). A path added before gives the same
    // source again.
    Result<std::string> AddLocalMap(const std::string& path);

    // Every source, in the order added (sources waiting for a key included).
    std::vector<MapSource> Sources() const;
    std::optional<MapSource> Source(std::string_view id) const;

    // A tile from a local store or the disk cache, fresh or not; never
    // downloads. Nothing for an unknown source, a zoom outside its range or
    // a tile the store does not hold.
    std::optional<Tile> Cached(std::string_view id, const TileKey& key);

    // A tile from wherever the source can give it: as Cached, but an online
    // source's missing or stale tile is downloaded (waiting at most the
    // download's 10 s), and a stale copy stands in when that fails.
    std::optional<Tile> Fetch(std::string_view id, const TileKey& key);

    // Fetch without waiting: `done` is called once, on one of the store's
    // threads, with the tile or nothing.
    using Answer = std::function<void(std::optional<Tile>)>;
    void Request(std::string id, TileKey key, Answer done);

private:
    struct Entry;
    struct Job {
        Entry* entry;
        TileKey key;
        std::optional<CachedTile> stale;
    };

    std::string AddEntry(std::unique_ptr<Entry> entry);
    Entry* Find(std::string_view id) const;
    std::int64_t Now() const;
    TileCache* CacheOf(Entry& entry);
    // The local or cached step; true when `tile` is the final answer.
    bool AnswerLocally(Entry& entry, const TileKey& key, std::optional<Tile>* tile, std::optional<CachedTile>* stale);
    void Download(Job job, Answer done);
    void RunLocalWorker();
    void RunNetworkWorker();
    void Deliver(Entry& entry, const TileKey& key, const std::optional<Tile>& tile);
    std::optional<Tile> DownloadNow(class TileDownloader& downloader, Job& job);

    const TileStoreOptions m_options;

    mutable std::mutex m_sourcesMutex;
    std::vector<std::unique_ptr<Entry>> m_entries;  // never shrinks: entries stay where they are

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::deque<std::pair<std::pair<Entry*, TileKey>, Answer>> m_localQueue;
    std::deque<Job> m_networkQueue;  // newest first: the tiles in view now
    std::map<std::pair<Entry*, TileKey>, std::vector<Answer>> m_inFlight;
    bool m_stopping = false;
    std::atomic<bool> m_cancel{false};
    std::vector<std::thread> m_threads;
};

}  // namespace ostrel
