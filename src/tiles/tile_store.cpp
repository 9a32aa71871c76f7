#include "tile_store.hpp"

#include <ctime>
#include <filesystem>
#include <future>

#include "mbtiles_file.hpp"
#include "tile_download.hpp"
#include "tile_folder.hpp"
#include "trace.hpp"

namespace ostrel {
namespace {

// Threads that read local stores and caches, and threads that download:
// two downloads at once keep every host within two connections.
constexpr int kLocalThreads = 2;
constexpr int kNetworkThreads = 2;

}  // namespace

struct TileStore::Entry {
    MapSource source;
    std::unique_ptr<MBTilesFile> mbtiles;
    std::unique_ptr<TileFolder> folder;
    std::once_flag cacheOpened;
    std::unique_ptr<TileCache> cache;
    std::atomic<std::int64_t> unreachableUntil{0};
    std::mutex failureMutex;
    std::string lastFailure;
};

TileStore::TileStore(TileStoreOptions options) : m_options(std::move(options)) {
    for (int i = 0; i < kLocalThreads; ++i) m_threads.emplace_back([this] { RunLocalWorker(); });
    for (int i = 0; i < kNetworkThreads; ++i) m_threads.emplace_back([this] { RunNetworkWorker(); });
}

TileStore::~TileStore() {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopping = true;
        m_cancel = true;
    }
    m_queueChanged.notify_all();
    for (std::thread& thread : m_threads) thread.join();
    // Nobody is left to answer these.
    for (auto& [request, done] : m_localQueue) done(std::nullopt);
    for (auto& [request, waiters] : m_inFlight) {
        for (Answer& done : waiters) done(std::nullopt);
    }
}

std::int64_t TileStore::Now() const {
    return m_options.clock ? m_options.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

std::string TileStore::AddSource(MapSource source) {
    auto entry = std::make_unique<Entry>();
    entry->source = std::move(source);
    return AddEntry(std::move(entry));
}

std::string TileStore::AddEntry(std::unique_ptr<Entry> entry) {
    std::lock_guard<std::mutex> lock(m_sourcesMutex);
    const std::string& wanted = entry->source.id;
    const std::string base = IsSourceId(wanted) ? wanted : SourceIdFromName(wanted);
    std::string id = base;
    for (int suffix = 2;; ++suffix) {
        bool taken = false;
        for (const auto& other : m_entries) taken = taken || other->source.id == id;
        if (!taken) break;
        id = base.substr(0, 58) + "-" + std::to_string(suffix);
    }
    entry->source.id = id;
    m_entries.push_back(std::move(entry));
    return id;
}

Result<std::string> TileStore::AddLocalMap(const std::string& path) {
    std::error_code failure;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, failure);
    const std::string where = failure ? path : canonical.string();
    {
        std::lock_guard<std::mutex> lock(m_sourcesMutex);
        for (const auto& entry : m_entries) {
            if (entry->source.store != SourceStore::Online && entry->source.path == where) return entry->source.id;
        }
    }
    if (!std::filesystem::exists(where, failure)) return Failure{path, 0, "no such file or folder"};
    // The stores name the path they opened; the caller knows the map by the path it gave.
    const auto asGiven = [&path](Failure refused) {
        refused.what = path;
        return refused;
    };
    auto entry = std::make_unique<Entry>();
    if (std::filesystem::is_directory(where, failure)) {
        Result<std::unique_ptr<TileFolder>> folder = TileFolder::Open(where, &entry->source);
        if (!folder) return asGiven(folder.failure());
        entry->folder = std::move(*folder);
    } else {
        Result<std::unique_ptr<MBTilesFile>> mbtiles = MBTilesFile::Open(where, &entry->source);
        if (!mbtiles) return asGiven(mbtiles.failure());
        entry->mbtiles = std::move(*mbtiles);
    }
    std::filesystem::path named(where);
    if (!named.has_filename()) named = named.parent_path();
    entry->source.id = SourceIdFromName(named.stem().string());
    return AddEntry(std::move(entry));
}

std::vector<MapSource> TileStore::Sources() const {
    std::lock_guard<std::mutex> lock(m_sourcesMutex);
    std::vector<MapSource> sources;
    for (const auto& entry : m_entries) sources.push_back(entry->source);
    return sources;
}

std::optional<MapSource> TileStore::Source(std::string_view id) const {
    const Entry* entry = Find(id);
    return entry ? std::optional<MapSource>(entry->source) : std::nullopt;
}

TileStore::Entry* TileStore::Find(std::string_view id) const {
    std::lock_guard<std::mutex> lock(m_sourcesMutex);
    for (const auto& entry : m_entries) {
        if (entry->source.id == id) return entry.get();
    }
    return nullptr;
}

TileCache* TileStore::CacheOf(Entry& entry) {
    if (!entry.source.cache || entry.source.store != SourceStore::Online || m_options.cacheFolder.empty()) {
        return nullptr;
    }
    std::call_once(entry.cacheOpened, [&] {
        Result<std::unique_ptr<TileCache>> cache =
            TileCache::Open(m_options.cacheFolder + "/" + entry.source.id + ".sqlite", m_options.cacheCapBytes);
        if (!cache) {
            OSTREL_TRACE("root@tiles: %s\n", cache.Line().c_str());
            return;
        }
        entry.cache = std::move(*cache);
        if (const std::string aside = entry.cache->SetAsidePath(); !aside.empty())
            OSTREL_TRACE("root@tiles: the damaged tile cache was set aside as %s\n", aside.c_str());
    });
    return entry.cache.get();
}

bool TileStore::AnswerLocally(Entry& entry, const TileKey& key, std::optional<Tile>* tile,
                              std::optional<CachedTile>* stale) {
    const MapSource& source = entry.source;
    if (!source.IsUsable() || !source.HasZoom(key.z) || !IsInsidePyramid(key)) return true;
    if (entry.mbtiles) {
        *tile = entry.mbtiles->Read(key);
        return true;
    }
    if (entry.folder) {
        *tile = entry.folder->Read(key);
        return true;
    }
    const std::int64_t now = Now();
    if (TileCache* cache = CacheOf(entry)) {
        *stale = cache->Find(key, now);
        if (*stale && (*stale)->freshUntil > now) {
            *tile = std::move((*stale)->tile);
            return true;
        }
    }
    if (now < entry.unreachableUntil.load()) {
        if (*stale) *tile = (*stale)->tile;
        return true;
    }
    return false;
}

std::optional<Tile> TileStore::Cached(std::string_view id, const TileKey& key) {
    Entry* entry = Find(id);
    if (!entry) return std::nullopt;
    const MapSource& source = entry->source;
    if (!source.IsUsable() || !source.HasZoom(key.z) || !IsInsidePyramid(key)) return std::nullopt;
    if (entry->mbtiles) return entry->mbtiles->Read(key);
    if (entry->folder) return entry->folder->Read(key);
    if (TileCache* cache = CacheOf(*entry)) {
        if (std::optional<CachedTile> found = cache->Find(key, Now())) return std::move(found->tile);
    }
    return std::nullopt;
}

std::optional<Tile> TileStore::Fetch(std::string_view id, const TileKey& key) {
    auto answer = std::make_shared<std::promise<std::optional<Tile>>>();
    std::future<std::optional<Tile>> tile = answer->get_future();
    Request(std::string(id), key, [answer](std::optional<Tile> got) { answer->set_value(std::move(got)); });
    return tile.get();
}

void TileStore::Request(std::string id, TileKey key, Answer done) {
    Entry* entry = Find(id);
    if (!entry) {
        done(std::nullopt);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_stopping) {
            m_localQueue.emplace_back(std::make_pair(entry, key), std::move(done));
            done = nullptr;
        }
    }
    if (done) {
        done(std::nullopt);
    } else {
        m_queueChanged.notify_all();
    }
}

void TileStore::RunLocalWorker() {
    for (;;) {
        std::unique_lock<std::mutex> lock(m_queueMutex);
        m_queueChanged.wait(lock, [this] { return m_stopping || !m_localQueue.empty(); });
        if (m_stopping) return;
        auto [request, done] = std::move(m_localQueue.front());
        m_localQueue.pop_front();
        lock.unlock();

        std::optional<Tile> tile;
        std::optional<CachedTile> stale;
        if (AnswerLocally(*request.first, request.second, &tile, &stale)) {
            done(std::move(tile));
        } else {
            Download(Job{request.first, request.second, std::move(stale)}, std::move(done));
        }
    }
}

void TileStore::Download(Job job, Answer done) {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        std::vector<Answer>& waiters = m_inFlight[{job.entry, job.key}];
        waiters.push_back(std::move(done));
        // The same tile asked for again waits for the download under way.
        if (waiters.size() > 1) return;
        m_networkQueue.push_front(std::move(job));
    }
    m_queueChanged.notify_all();
}

void TileStore::RunNetworkWorker() {
    TileDownloader downloader;
    for (;;) {
        std::unique_lock<std::mutex> lock(m_queueMutex);
        m_queueChanged.wait(lock, [this] { return m_stopping || !m_networkQueue.empty(); });
        if (m_stopping) return;
        Job job = std::move(m_networkQueue.front());
        m_networkQueue.pop_front();
        lock.unlock();

        const std::optional<Tile> tile = DownloadNow(downloader, job);
        Deliver(*job.entry, job.key, tile);
    }
}

std::optional<Tile> TileStore::DownloadNow(TileDownloader& downloader, Job& job) {
    Entry& entry = *job.entry;
    const std::int64_t now = Now();
    std::optional<Tile> stale;
    if (job.stale) stale = job.stale->tile;
    if (now < entry.unreachableUntil.load()) return stale;

    const DownloadResult result =
        downloader.Get(TileUrl(entry.source, job.key), job.stale ? job.stale->etag : std::string(),
                       job.stale ? job.stale->lastModified : std::string(), m_cancel, now);
    TileCache* cache = CacheOf(entry);
    switch (result.outcome) {
        case DownloadResult::Outcome::Image:
            if (cache && result.freshness.mayStore) {
                cache->Store(job.key, CachedTile{result.tile, result.etag, result.lastModified, result.freshness.freshUntil},
                             now);
            }
            return result.tile;
        case DownloadResult::Outcome::NotModified:
            if (cache) cache->Refresh(job.key, result.freshness.freshUntil, now);
            return stale;
        case DownloadResult::Outcome::Refused:
        case DownloadResult::Outcome::Unreachable:
            break;
    }
    if (m_cancel) return stale;
    if (result.outcome == DownloadResult::Outcome::Unreachable) {
        entry.unreachableUntil = now + kUnreachableRetrySeconds;
    }
    // One trace line per change of trouble, not one per tile.
    std::lock_guard<std::mutex> lock(entry.failureMutex);
    if (entry.lastFailure != result.reason) {
        entry.lastFailure = result.reason;
        OSTREL_TRACE("root@tiles: %s (%s): %s\n", entry.source.name.c_str(), UrlOrigin(entry.source.urlTemplate).c_str(),
                     result.reason.c_str());
    }
    return stale;
}

void TileStore::Deliver(Entry& entry, const TileKey& key, const std::optional<Tile>& tile) {
    std::vector<Answer> waiters;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        const auto found = m_inFlight.find({&entry, key});
        if (found == m_inFlight.end()) return;
        waiters = std::move(found->second);
        m_inFlight.erase(found);
    }
    for (Answer& done : waiters) done(tile);
}

}  // namespace ostrel
