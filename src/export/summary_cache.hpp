// What each file of an archive gave (a row per track), kept between summaries (SQLite), so that
// a second run over a grown archive reads only the files that are new or
// changed, and gives the same rows as a run without the cache.
//
// A row is kept under the file's absolute path, its size and its
// modification time (to the nanosecond), and those of the user's edit beside
// it (FILE.ostrel.json, or that there is none): a file whose size or time
// differs, or whose edit was made, changed or removed, is read again. Only rows of files read are kept; a file skipped is tried
// again each time, as what kept it out (its permissions, a folder mounted
// late) may change without its time changing.
//
// The cache is never trusted beyond what wrote it: one written by another
// version of Ostrel, or with another set of columns, is emptied and rebuilt.
// A file that is not a summary cache at all (a GeoPackage, any other file)
// is refused and left as it is, so a mistyped name cannot spoil a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "outcome.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace ostrel {

struct SummaryCacheKey {
    std::string path;  // absolute, as it was walked (not resolved through links)
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    // The edit beside the file (FieldEditPath): its size, and the later of
    // its modification and status change times, so that an edit put back
    // with an old time or made readable is read again; both -1 when there is
    // none.
    std::int64_t editSize = -1;
    std::int64_t editChangedNanoseconds = -1;
};

// The key of the file at `path` as it is now (its links followed), with its
// edit's; none for a path that is no regular file.
std::optional<SummaryCacheKey> SummaryCacheKeyOf(const std::string& path);

class SummaryCache {
public:
    SummaryCache() = default;
    ~SummaryCache();  // closes, keeping what was stored
    SummaryCache(const SummaryCache&) = delete;
    SummaryCache& operator=(const SummaryCache&) = delete;

    // Opens the cache at `path`, making it when there is none. A failure,
    // naming the path, for a file that is not a summary cache or a cache
    // that cannot be opened or written.
    Outcome Open(const std::string& path);

    // The rows kept for the key (one per track of the file): true, with
    // `records` filled (their file column the path they were kept under,
    // duplicate_of empty), when they are kept; `withShapes` asks for rows
    // kept with their shapes.
    bool Find(const SummaryCacheKey& key, bool withShapes, std::vector<SummaryRecord>& records);

    // Keeps the rows of a file read (at least one), with their shapes when
    // they have them. Writes go in batches; a failure when the cache cannot
    // be written.
    Outcome Store(const SummaryCacheKey& key, const std::vector<SummaryRecord>& records);

    // Writes what is pending; the cache stays open.
    Outcome Flush();

private:
    Outcome Execute(const char* sql);
    // "PATH: <what>: <SQLite's reason>".
    Failure SqliteFailure(const char* what) const;

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_find = nullptr;
    sqlite3_stmt* m_store = nullptr;
    int m_pending = 0;  // rows stored in the open transaction
};

}  // namespace ostrel
