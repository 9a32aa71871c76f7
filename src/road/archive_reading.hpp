// Reading an archive for its window: the summary run (summary_run.hpp) over
// one folder on a thread of its own, with the archive's cache, its rows made
// into list rows (their shapes simplified) as they come and kept in a queue
// that the window empties in batches. Rows of files the cache knows come at
// once; new and changed files are read after, in path order.
//
// Nothing here knows a window: the window asks for the rows and the
// progress on its own timer. Stop (and the destructor) ask the run to end
// after the files being read, and wait for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archive_row.hpp"
#include "outcome.hpp"

namespace ostrel {

// $XDG_CACHE_HOME/ostrel/archive.sqlite ($HOME/.cache when XDG_CACHE_HOME
// is not an absolute path), its folder made; a failure naming the folder
// when it cannot be made.
Result<std::string> ArchiveCachePath();

struct ArchiveProgress {
    std::size_t done = 0;     // files handed on so far
    std::size_t total = 0;    // files the walk counted (done may pass it)
    std::size_t rows = 0;     // measurements among them
    std::size_t skipped = 0;  // files that could not be read (not measurements, unreadable)
    std::size_t waypointsOnly = 0;  // logs of waypoints alone: read, but no track to list
    bool finished = false;    // the run is over, stopped or not
    bool stopped = false;
    std::string problem;      // why the cache or the folder failed the run; "" when none
};

class ArchiveReading {
public:
    ArchiveReading() = default;
    ~ArchiveReading();
    ArchiveReading(const ArchiveReading&) = delete;
    ArchiveReading& operator=(const ArchiveReading&) = delete;

    // Starts reading `folder`; `cachePath` "" reads without a cache. `jobs`
    // as SummaryRunOptions has it. Only once per object.
    void Start(const std::string& folder, const std::string& cachePath, unsigned jobs = 0);

    // The rows made since the last call, in path order.
    std::vector<ArchiveRow> TakeRows();

    ArchiveProgress Progress() const;

    // Asks the run to end and waits for it; the rows not yet taken stay.
    void Stop();

private:
    void Run(std::string folder, std::string cachePath, unsigned jobs);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;  // guards what follows
    std::vector<ArchiveRow> m_rows;
    ArchiveProgress m_progress;
};

}  // namespace ostrel
