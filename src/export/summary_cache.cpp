#include "summary_cache.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "field_edit_file.hpp"

namespace ostrel {
namespace {

// Marks the database as ours (SQLite's application id, "OSTL"), so that no
// other database is ever taken for a cache.
constexpr int kApplicationId = 0x4F53544C;

// Rows stored in one transaction: a crash loses at most these, and the disk
// is not asked to sync for every file.
constexpr int kRowsPerTransaction = 500;

// What wrote the cache: the program's version and the columns of a row. A
// cache that says anything else is rebuilt. Raise the layout number whenever
// what a file gives changes without the version or the columns changing.
// 3: the fitted field's columns, and its ring among the shapes; 4: the edit
// beside each file, in the key and the columns; 5: a row per track of a file.
constexpr int kCacheLayout = 5;

std::string CacheVersion() {
    std::string version = "Ostrel " OSTREL_VERSION " summary cache layout " + std::to_string(kCacheLayout) + ":";
    for (const SummaryColumn& column : kSummaryColumns) version += std::string(" ") + column.name;
    return version;
}

// A row as bytes: each column's text (duplicate_of, which depends on the
// run, left out) with its length before it, then whether it is a field.
void AppendText(std::string& out, const std::string& text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out += text;
}

void EncodeRow(std::string& bytes, const SummaryRecord& record) {
    for (std::size_t i = 0; i < kSummaryColumnCount; ++i) {
        if (i != kDuplicateOfColumn) AppendText(bytes, record.values[i]);
    }
    bytes += record.areaKind ? '\1' : '\0';
}

void AppendCount(std::string& out, std::size_t count) {
    const auto value = static_cast<std::uint32_t>(count);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

class Reader {
public:
    Reader(const void* data, int size) : m_at(static_cast<const char*>(data)), m_left(size > 0 ? size : 0) {}
    bool Take(void* into, std::size_t size) {
        if (size > m_left) return false;
        if (size > 0) std::memcpy(into, m_at, size);
        m_at += size;
        m_left -= size;
        return true;
    }
    bool TakeText(std::string& text) {
        std::uint32_t length = 0;
        if (!Take(&length, sizeof length) || length > m_left) return false;
        text.assign(m_at, length);
        m_at += length;
        m_left -= length;
        return true;
    }
    bool TakePositions(std::vector<GeoPosition>& positions) {
        std::uint32_t count = 0;
        if (!Take(&count, sizeof count) || count > m_left / sizeof(GeoPosition)) return false;
        positions.resize(count);
        return Take(positions.data(), count * sizeof(GeoPosition));
    }
    bool AtEnd() const { return m_left == 0; }

private:
    const char* m_at;
    std::size_t m_left;
};

bool DecodeRow(Reader& reader, SummaryRecord& record) {
    for (std::size_t i = 0; i < kSummaryColumnCount; ++i) {
        if (i == kDuplicateOfColumn) {
            record.values[i].clear();
        } else if (!reader.TakeText(record.values[i])) {
            return false;
        }
    }
    char areaKind = 0;
    if (!reader.Take(&areaKind, 1)) return false;
    record.areaKind = areaKind != 0;
    return true;
}

// The rows of a file: their count, then each row. At least one, and no more
// than the bytes could hold.
bool DecodeRows(const void* data, int size, std::vector<SummaryRecord>& records) {
    Reader reader(data, size);
    std::uint32_t count = 0;
    if (!reader.Take(&count, sizeof count) || count == 0 || count > static_cast<std::uint32_t>(size)) return false;
    records.resize(count);
    for (SummaryRecord& record : records) {
        if (!DecodeRow(reader, record)) return false;
    }
    return reader.AtEnd();
}

void AppendPositions(std::string& out, const std::vector<GeoPosition>& positions) {
    const auto count = static_cast<std::uint32_t>(positions.size());
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    out.append(reinterpret_cast<const char*>(positions.data()), positions.size() * sizeof(GeoPosition));
}

}  // namespace

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

std::optional<SummaryCacheKey> SummaryCacheKeyOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    SummaryCacheKey key{path, static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim)};
    // Whatever stands at the edit's name counts, a folder too: its row says
    // why it was not used, until it goes.
    struct stat edit {};
    if (stat(FieldEditPath(path).c_str(), &edit) == 0) {
        key.editSize = static_cast<std::int64_t>(edit.st_size);
        key.editChangedNanoseconds = std::max(Nanoseconds(edit.st_mtim), Nanoseconds(edit.st_ctim));
    }
    return key;
}

SummaryCache::~SummaryCache() {
    (void)Flush();  // the caller that cares has flushed and heard how it went
    sqlite3_finalize(m_find);
    sqlite3_finalize(m_store);
    sqlite3_close(m_db);
}

Failure SummaryCache::SqliteFailure(const char* what) const {
    return Failure{m_path, 0, std::string(what) + ": " + (m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory")};
}

Outcome SummaryCache::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
    Failure failure{m_path, 0,
                    std::string("cannot use the cache: ") + (message != nullptr ? message : sqlite3_errmsg(m_db))};
    sqlite3_free(message);
    return failure;
}

Outcome SummaryCache::Open(const std::string& path) {
    m_path = path;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return Failure{path, 0, "cannot use the cache: not a regular file"};
    }
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        return SqliteFailure("cannot open the cache");
    }
    sqlite3_busy_timeout(m_db, 5000);  // another summary using the same cache
    // What the file is: ours, an empty database to make ours, or anything else.
    sqlite3_stmt* look = nullptr;
    int applicationId = -1;
    int tables = -1;
    if (sqlite3_prepare_v2(m_db, "SELECT (SELECT application_id FROM pragma_application_id),"
                                " (SELECT count(*) FROM sqlite_master)",
                           -1, &look, nullptr) == SQLITE_OK &&
        sqlite3_step(look) == SQLITE_ROW) {
        applicationId = sqlite3_column_int(look, 0);
        tables = sqlite3_column_int(look, 1);
    }
    sqlite3_finalize(look);
    if (applicationId < 0) {
        return Failure{path, 0,
                       std::string("not a summary cache (") + sqlite3_errmsg(m_db) + "); give another file to --cache"};
    }
    if (applicationId != kApplicationId && !(applicationId == 0 && tables == 0)) {
        return Failure{path, 0, "not a summary cache but another database; give another file to --cache"};
    }

    const std::string version = CacheVersion();
    std::string kept;
    if (applicationId == kApplicationId) {
        sqlite3_stmt* about = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT version FROM summary_cache_about", -1, &about, nullptr) == SQLITE_OK &&
            sqlite3_step(about) == SQLITE_ROW) {
            kept = reinterpret_cast<const char*>(sqlite3_column_text(about, 0));
        }
        sqlite3_finalize(about);
    }
    if (kept != version) {
        // Made now, or written by another version: begun afresh.
        const std::string claim = "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
        if (Outcome claimed = Execute(claim.c_str()); !claimed) return claimed;
        if (Outcome emptied = Execute("BEGIN IMMEDIATE;"
                                      "DROP TABLE IF EXISTS summary_cache_files;"
                                      "DROP TABLE IF EXISTS summary_cache_about;"
                                      "CREATE TABLE summary_cache_about(version TEXT NOT NULL);"
                                      "CREATE TABLE summary_cache_files(path TEXT PRIMARY KEY, size INTEGER NOT NULL,"
                                      " modified_ns INTEGER NOT NULL, edit_size INTEGER NOT NULL,"
                                      " edit_changed_ns INTEGER NOT NULL, row BLOB NOT NULL, shapes BLOB)"
                                      " WITHOUT ROWID;");
            !emptied) {
            return emptied;
        }
        sqlite3_stmt* setVersion = nullptr;
        const bool set =
            sqlite3_prepare_v2(m_db, "INSERT INTO summary_cache_about VALUES (?)", -1, &setVersion, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(setVersion, 1, version.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(setVersion) == SQLITE_DONE;
        sqlite3_finalize(setVersion);
        if (!set) return SqliteFailure("cannot write the cache");
        if (Outcome committed = Execute("COMMIT;"); !committed) return committed;
    }
    if (Outcome synchronous = Execute("PRAGMA synchronous = NORMAL;"); !synchronous) return synchronous;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT row, shapes FROM summary_cache_files WHERE path = ? AND size = ? AND modified_ns = ?"
                           " AND edit_size = ? AND edit_changed_ns = ?",
                           -1, &m_find, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO summary_cache_files VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &m_store,
                           nullptr) != SQLITE_OK) {
        return SqliteFailure("cannot use the cache");
    }
    return {};
}

bool SummaryCache::Find(const SummaryCacheKey& key, bool withShapes, std::vector<SummaryRecord>& records) {
    if (m_find == nullptr) return false;
    sqlite3_reset(m_find);
    sqlite3_bind_text(m_find, 1, key.path.data(), static_cast<int>(key.path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(m_find, 2, key.size);
    sqlite3_bind_int64(m_find, 3, key.modifiedNanoseconds);
    sqlite3_bind_int64(m_find, 4, key.editSize);
    sqlite3_bind_int64(m_find, 5, key.editChangedNanoseconds);
    if (sqlite3_step(m_find) != SQLITE_ROW) return false;
    const bool hasShapes = sqlite3_column_type(m_find, 1) != SQLITE_NULL;
    if (withShapes && !hasShapes) return false;
    std::vector<SummaryRecord> found;
    if (!DecodeRows(sqlite3_column_blob(m_find, 0), sqlite3_column_bytes(m_find, 0), found)) return false;
    if (withShapes) {
        Reader shapes(sqlite3_column_blob(m_find, 1), sqlite3_column_bytes(m_find, 1));
        for (SummaryRecord& record : found) {
            if (!shapes.TakePositions(record.track) || !shapes.TakePositions(record.outline) ||
                !shapes.TakePositions(record.parcel)) {
                return false;
            }
        }
        if (!shapes.AtEnd()) return false;
    }
    sqlite3_reset(m_find);
    // The key holds the first track's edit alone: a later track's row is
    // kept only while it has no edit, and is read with the file again once
    // one is made (or once the one it had is gone).
    for (std::size_t track = 2; track <= found.size(); ++track) {
        struct stat edit {};
        if (stat(FieldEditPath(FieldEditKey(key.path, static_cast<int>(track))).c_str(), &edit) == 0) return false;
        if (found[track - 1][kEditStatusColumn] != "none") return false;
    }
    records = std::move(found);
    return true;
}

Outcome SummaryCache::Store(const SummaryCacheKey& key, const std::vector<SummaryRecord>& records) {
    if (m_store == nullptr) return Failure{m_path, 0, "the cache is not open"};
    if (m_pending == 0) {
        if (Outcome begun = Execute("BEGIN IMMEDIATE;"); !begun) return begun;
    }
    std::string row;
    AppendCount(row, records.size());
    for (const SummaryRecord& record : records) EncodeRow(row, record);
    std::string shapes;
    const bool hasShapes = std::any_of(records.begin(), records.end(), [](const SummaryRecord& record) {
        return !record.track.empty() || !record.outline.empty() || !record.parcel.empty();
    });
    if (hasShapes) {
        for (const SummaryRecord& record : records) {
            AppendPositions(shapes, record.track);
            AppendPositions(shapes, record.outline);
            AppendPositions(shapes, record.parcel);
        }
    }
    sqlite3_reset(m_store);
    sqlite3_bind_text(m_store, 1, key.path.data(), static_cast<int>(key.path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(m_store, 2, key.size);
    sqlite3_bind_int64(m_store, 3, key.modifiedNanoseconds);
    sqlite3_bind_int64(m_store, 4, key.editSize);
    sqlite3_bind_int64(m_store, 5, key.editChangedNanoseconds);
    sqlite3_bind_blob(m_store, 6, row.data(), static_cast<int>(row.size()), SQLITE_TRANSIENT);
    if (hasShapes) {
        sqlite3_bind_blob(m_store, 7, shapes.data(), static_cast<int>(shapes.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(m_store, 7);
    }
    if (sqlite3_step(m_store) != SQLITE_DONE) {
        Failure failure = SqliteFailure("cannot write the cache");
        sqlite3_reset(m_store);
        return failure;
    }
    sqlite3_reset(m_store);
    if (++m_pending >= kRowsPerTransaction) return Flush();
    return {};
}

Outcome SummaryCache::Flush() {
    if (m_pending == 0) return {};
    m_pending = 0;
    return Execute("COMMIT;");
}

}  // namespace ostrel
