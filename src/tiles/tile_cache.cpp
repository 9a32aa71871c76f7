#include "tile_cache.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <vector>
#include <filesystem>
#include <system_error>

#include "image_kind.hpp"
#include "sqlite_statement.hpp"

namespace ostrel {
namespace {

// "OSTL": marks a file as a tile cache of ours, so that a stranger's
// database put in its place is set aside instead of written into.
constexpr std::int64_t kApplicationId = 0x4F53544C;
constexpr std::int64_t kSchemaVersion = 1;
// Another Ostrel may hold the write lock for a moment; wait for it.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS tiles ("
    " z INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL,"
    " data BLOB NOT NULL, mime TEXT NOT NULL, etag TEXT NOT NULL, last_modified TEXT NOT NULL,"
    " fresh_until INTEGER NOT NULL, used INTEGER NOT NULL, bytes INTEGER NOT NULL,"
    " PRIMARY KEY (z, x, y)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS tiles_by_use ON tiles (used);";

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::int64_t PragmaNumber(sqlite3* db, const char* sql, int* code) {
    SqliteStatement statement(db, sql);
    *code = statement.Step();
    if (*code != SQLITE_ROW) return 0;
    *code = SQLITE_OK;
    return statement.Integer(0);
}

}  // namespace

TileCache::TileCache(std::string path, std::uint64_t capBytes) : m_path(std::move(path)), m_capBytes(capBytes) {}

TileCache::~TileCache() {
    Close();
}

Result<std::unique_ptr<TileCache>> TileCache::Open(const std::string& path, std::uint64_t capBytes) {
    std::unique_ptr<TileCache> cache(new TileCache(path, capBytes));
    {
        std::lock_guard<std::mutex> lock(cache->m_mutex);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (Outcome opened = cache->OpenFile(); !opened) return opened;
    }
    return Result<std::unique_ptr<TileCache>>(std::move(cache));
}

void TileCache::Close() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Opens the file as it is; a file that is not a sound cache of ours is set
// aside and replaced.
Outcome TileCache::OpenFile() {
    bool ours = false;
    const int code = OpenAndCheck(&ours);
    if (code == SQLITE_OK && ours) return {};
    if (code != SQLITE_OK && !IsCorruption(code)) {
        Failure failure{{}, 0, "cannot use the tile cache " + m_path + ": " +
                                   (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code))};
        Close();
        return failure;
    }
    return OpenFresh();
}

// Opens the file and, in one write transaction (so that two programs
// opening a new file at once agree), makes an empty file ours or checks that
// it is. `ours` is false for a database of some other kind.
int TileCache::OpenAndCheck(bool* ours) {
    *ours = false;
    int code = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
    if (code != SQLITE_OK) return code;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // The first read of the file: one that is not a database fails here.
    if ((code = Exec(m_db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return code;
    Exec(m_db, "PRAGMA synchronous=NORMAL");
    if ((code = Exec(m_db, "BEGIN IMMEDIATE")) != SQLITE_OK) return code;
    const std::int64_t id = PragmaNumber(m_db, "PRAGMA application_id", &code);
    const std::int64_t version = code == SQLITE_OK ? PragmaNumber(m_db, "PRAGMA user_version", &code) : 0;
    const std::int64_t tables = code == SQLITE_OK ? PragmaNumber(m_db, "SELECT count(*) FROM sqlite_master", &code) : 0;
    if (code == SQLITE_OK) {
        if (tables == 0 && id == 0) {
            code = Exec(m_db, kSchema);
            if (code == SQLITE_OK) code = Exec(m_db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
            if (code == SQLITE_OK) code = Exec(m_db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            *ours = code == SQLITE_OK;
        } else {
            *ours = id == kApplicationId && version == kSchemaVersion;
        }
    }
    if (code != SQLITE_OK || !*ours) {
        Exec(m_db, "ROLLBACK");
        return code;
    }
    if ((code = Exec(m_db, "COMMIT")) != SQLITE_OK) return code;
    // Walks the table's tree: a damaged one is found now, not at a later read.
    SqliteStatement total(m_db, "SELECT total(bytes) FROM tiles");
    code = total.Step();
    if (code != SQLITE_ROW) {
        *ours = false;
        return code == SQLITE_DONE ? SQLITE_CORRUPT : code;
    }
    m_storedBytes = static_cast<std::uint64_t>(total.Real(0));
    return SQLITE_OK;
}

// Sets the present file aside and starts an empty cache in its place.
Outcome TileCache::OpenFresh() {
    Close();
    const std::string aside = m_path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::error_code failure;
    std::filesystem::rename(m_path, aside, failure);
    if (failure) {
        return Failure{{}, failure.value(),
                       "cannot set the damaged tile cache " + m_path + " aside: " + failure.message()};
    }
    m_setAside = aside;
    // The log and index of the old file belong to it, not to the new one.
    std::filesystem::remove(m_path + "-wal", failure);
    std::filesystem::remove(m_path + "-shm", failure);
    m_storedBytes = 0;
    bool ours = false;
    const int code = OpenAndCheck(&ours);
    if (code == SQLITE_OK && ours) return {};
    Failure made{{}, 0, "cannot make a new tile cache at " + m_path + ": " +
                            (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code))};
    Close();
    return made;
}

void TileCache::Recover() {
    // A cache that cannot be made afresh is left closed: its tiles are then downloaded each time.
    (void)OpenFresh();
}

// True (after recovering when the file turned out corrupt) for a failure.
bool TileCache::Failed(int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return false;
    if (IsCorruption(code)) Recover();
    return true;
}

std::optional<CachedTile> TileCache::Find(const TileKey& key, std::int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return std::nullopt;
    SqliteStatement select(m_db,
                           "SELECT data, mime, etag, last_modified, fresh_until, used FROM tiles"
                           " WHERE z = ?1 AND x = ?2 AND y = ?3");
    select.Bind(1, key.z).Bind(2, key.x).Bind(3, key.y);
    const int code = select.Step();
    if (code != SQLITE_ROW) {
        Failed(code);
        return std::nullopt;
    }
    const std::string_view data = select.Blob(0);
    const std::optional<std::string_view> mime = ImageMimeType(data);
    if (!mime || data.size() > kMaxTileBytes) {
        // Never trusted: what is not an image goes.
        SqliteStatement remove(m_db, "DELETE FROM tiles WHERE z = ?1 AND x = ?2 AND y = ?3");
        remove.Bind(1, key.z).Bind(2, key.x).Bind(3, key.y);
        Failed(remove.Step());
        return std::nullopt;
    }
    CachedTile found{{std::string(data), std::string(*mime)}, select.Text(2), select.Text(3), select.Integer(4)};
    if (select.Integer(5) < now) {
        SqliteStatement touch(m_db, "UPDATE tiles SET used = ?4 WHERE z = ?1 AND x = ?2 AND y = ?3");
        touch.Bind(1, key.z).Bind(2, key.x).Bind(3, key.y).Bind(4, now);
        Failed(touch.Step());
    }
    return found;
}

bool TileCache::Store(const TileKey& key, const CachedTile& tile, std::int64_t now) {
    const std::optional<std::string_view> mime = ImageMimeType(tile.tile.bytes);
    if (!mime || tile.tile.bytes.size() > kMaxTileBytes || !IsInsidePyramid(key)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return false;
    SqliteStatement insert(m_db,
                           "INSERT OR REPLACE INTO tiles (z, x, y, data, mime, etag, last_modified, fresh_until,"
                           " used, bytes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    insert.Bind(1, key.z).Bind(2, key.x).Bind(3, key.y).BindBlob(4, tile.tile.bytes).Bind(5, *mime);
    insert.Bind(6, tile.etag).Bind(7, tile.lastModified).Bind(8, tile.freshUntil).Bind(9, now);
    insert.Bind(10, static_cast<std::int64_t>(tile.tile.bytes.size()));
    if (Failed(insert.Step())) return false;
    m_storedBytes += tile.tile.bytes.size();
    if (m_storedBytes > m_capBytes) EvictIfOverCap();
    return true;
}

void TileCache::Refresh(const TileKey& key, std::int64_t freshUntil, std::int64_t now) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return;
    SqliteStatement update(m_db, "UPDATE tiles SET fresh_until = ?4, used = ?5 WHERE z = ?1 AND x = ?2 AND y = ?3");
    update.Bind(1, key.z).Bind(2, key.x).Bind(3, key.y).Bind(4, freshUntil).Bind(5, now);
    Failed(update.Step());
}

// The running count may be off when another program shares the file: the
// file's own total decides. The oldest tiles go, one by one in order of
// use, until the excess is gone.
void TileCache::EvictIfOverCap() {
    SqliteStatement total(m_db, "SELECT total(bytes) FROM tiles");
    if (total.Step() != SQLITE_ROW) {
        Failed(total.Code());
        return;
    }
    m_storedBytes = static_cast<std::uint64_t>(total.Real(0));
    const std::uint64_t target = m_capBytes / 10 * 9;
    if (m_storedBytes <= target) return;
    const std::uint64_t excess = m_storedBytes - target;
    std::uint64_t removed = 0;
    std::vector<TileKey> oldest;
    {
        SqliteStatement select(m_db, "SELECT z, x, y, bytes FROM tiles ORDER BY used");
        while (removed < excess && select.Step() == SQLITE_ROW) {
            oldest.push_back({static_cast<int>(select.Integer(0)), select.Integer(1), select.Integer(2)});
            removed += static_cast<std::uint64_t>(select.Integer(3));
        }
        if (Failed(select.Code())) return;
    }
    Exec(m_db, "BEGIN IMMEDIATE");
    for (const TileKey& key : oldest) {
        SqliteStatement remove(m_db, "DELETE FROM tiles WHERE z = ?1 AND x = ?2 AND y = ?3");
        remove.Bind(1, key.z).Bind(2, key.x).Bind(3, key.y);
        if (Failed(remove.Step())) {
            if (m_db) Exec(m_db, "ROLLBACK");
            return;
        }
    }
    if (Failed(Exec(m_db, "COMMIT"))) return;
    m_storedBytes -= std::min(m_storedBytes, removed);
}

std::uint64_t TileCache::StoredBytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_db) return 0;
    SqliteStatement total(m_db, "SELECT total(bytes) FROM tiles");
    if (total.Step() != SQLITE_ROW) {
        Failed(total.Code());
        return 0;
    }
    return static_cast<std::uint64_t>(total.Real(0));
}

std::string TileCache::SetAsidePath() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_setAside;
}

}  // namespace ostrel
