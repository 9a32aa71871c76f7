#include "archive_reading.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "summary_cache.hpp"
#include "summary_run.hpp"

namespace ostrel {

Result<std::string> ArchiveCachePath() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::string folder;
    if (cache && cache[0] == '/') {
        folder = cache;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : "/tmp") + "/.cache";
    }
    folder += "/ostrel";
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) return Failure{folder, failure.value(), "cannot make the folder: " + failure.message()};
    return folder + "/archive.sqlite";
}

ArchiveReading::~ArchiveReading() { Stop(); }

void ArchiveReading::Start(const std::string& folder, const std::string& cachePath, unsigned jobs) {
    if (m_thread.joinable()) return;
    m_thread = std::thread(&ArchiveReading::Run, this, folder, cachePath, jobs);
}

void ArchiveReading::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

std::vector<ArchiveRow> ArchiveReading::TakeRows() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<ArchiveRow> rows;
    rows.swap(m_rows);
    return rows;
}

ArchiveProgress ArchiveReading::Progress() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

void ArchiveReading::Run(std::string folder, std::string cachePath, unsigned jobs) {
    SummaryCache cache;
    std::string problem;
    bool cached = false;
    if (!cachePath.empty()) {
        if (const Outcome opened = cache.Open(cachePath); opened) {
            cached = true;
        } else {
            problem = opened.Line();
        }
    }
    SummaryRunOptions options;
    options.jobs = jobs;
    options.withShapes = true;
    options.cache = cached ? &cache : nullptr;
    options.stop = &m_stop;
    if (!cachePath.empty()) options.ignored = {cachePath, cachePath + "-journal", cachePath + "-wal"};
    options.progress = [this](std::size_t done, std::size_t total) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_progress.done = done;
        m_progress.total = total;
    };
    // The row is made here, on the run's thread: the window only takes it.
    const SummarySink sink = [this](const SummaryRecord& record) -> Outcome {
        if (!record.IsRead()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++(record.IsWaypointsOnly() ? m_progress.waypointsOnly : m_progress.skipped);
            return {};
        }
        ArchiveRow row(record);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rows.push_back(std::move(row));
        ++m_progress.rows;
        return {};
    };
    const SummaryRunResult result = RunSummary({folder}, sink, options);
    if (cached) {
        if (const Outcome flushed = cache.Flush(); !flushed && problem.empty()) problem = flushed.Line();
    }
    if (problem.empty() && !result.cacheKept) problem = result.cacheKept.Line();
    if (problem.empty() && !result.missing.empty()) problem = result.missing.front() + ": No such file or directory";
    std::lock_guard<std::mutex> lock(m_mutex);
    m_progress.problem = problem;
    m_progress.stopped = result.stopped;
    m_progress.finished = true;
}

}  // namespace ostrel
