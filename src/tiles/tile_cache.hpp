// The disk cache of one online source: an SQLite file under
// $XDG_CACHE_HOME/ostrel/tiles/, kept across runs and shared by every Ostrel
// running at the same time (write-ahead log, a busy timeout instead of
// failing on another process's lock).
//
// Only images are stored, and what is read back is checked again: a row
// whose bytes are not an image is deleted, not shown. A file that is not a
// cache of ours, or that SQLite finds corrupt, is set aside beside itself as
// "<name>.corrupt-<seconds>" and an empty cache takes its place.
//
// The cache is capped: past the cap the least recently used tiles go first,
// down to nine tenths of it. All members may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "outcome.hpp"
#include "tile.hpp"

struct sqlite3;

namespace ostrel {

struct CachedTile {
    Tile tile;
    std::string etag;          // validators for revalidation; empty when the server gave none
    std::string lastModified;
    std::int64_t freshUntil = 0;  // seconds since the epoch
};

constexpr std::uint64_t kDefaultTileCacheBytes = 500ull * 1024 * 1024;

class TileCache {
public:
    // Opens the cache at `path`, making it (and its folder) when missing. A
    // failure, whose reason names the path, when no cache can be had there
    // at all.
    static Result<std::unique_ptr<TileCache>> Open(const std::string& path, std::uint64_t capBytes);
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // The stored tile, fresh or not (the caller compares freshUntil with the
    // time); it counts as used at `now`.
    std::optional<CachedTile> Find(const TileKey& key, std::int64_t now);

    // Keeps a tile, replacing an earlier copy. False, storing nothing, when
    // the bytes are not an image or too large, or the write failed.
    bool Store(const TileKey& key, const CachedTile& tile, std::int64_t now);

    // A tile the server confirmed unchanged: fresh again until `freshUntil`.
    void Refresh(const TileKey& key, std::int64_t freshUntil, std::int64_t now);

    // The bytes of all tile images held, as counted by the file itself.
    std::uint64_t StoredBytes();

    // Where a corrupt file was set aside when this cache was opened or since;
    // empty when none was.
    std::string SetAsidePath();

private:
    TileCache(std::string path, std::uint64_t capBytes);
    Outcome OpenFile();
    int OpenAndCheck(bool* ours);
    Outcome OpenFresh();
    void Close();
    // After SQLite reported the file corrupt: set it aside, start afresh.
    void Recover();
    bool Failed(int code);
    void EvictIfOverCap();

    std::mutex m_mutex;
    const std::string m_path;
    const std::uint64_t m_capBytes;
    sqlite3* m_db = nullptr;
    std::uint64_t m_storedBytes = 0;
    std::string m_setAside;
};

}  // namespace ostrel
