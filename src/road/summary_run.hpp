// A summary run: the files under the paths read on several threads, their
// rows handed on one by one in path order as soon as each and all before it
// are done, so that the output is written while the run goes on and memory
// stays the same however many files there are.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "outcome.hpp"

namespace ostrel {

class SummaryCache;

// Takes each row, in order; a failure ends the run.
using SummarySink = std::function<Outcome(const SummaryRecord& record)>;

struct SummaryRunOptions {
    // Threads that read files: 0 for one per processor the program may run
    // on (SummaryThreadsOfMachine); 1 reads every file on the calling thread.
    unsigned jobs = 0;
    // The rows carry their shapes, the fitted field's ring too (for the GIS layers).
    bool withShapes = false;
    // Consulted before a file is read, and given every file read.
    SummaryCache* cache = nullptr;
    // Looked at between files: once true, the run ends as soon as the files
    // being read are done, and no more rows are handed on.
    const std::atomic<bool>* stop = nullptr;
    // Paths that are no part of the archive though they may lie in it: the
    // run's outputs, their temporary files, its cache (SummaryWalk).
    std::vector<std::string> ignored;
    // Called on the calling thread after each file's rows are handed on,
    // with the number of files done and the number the walk counted first (which the run may
    // pass when files appear meanwhile). Without it, nothing is counted.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

struct SummaryRunResult {
    std::size_t read = 0;              // rows of measurements: a log of several tracks gives several
    std::size_t skipped = 0;           // rows of files skipped, and of logs of waypoints only
    std::size_t fromCache = 0;         // files not read again
    std::vector<std::string> missing;  // operands that do not exist
    bool stopped = false;              // ended by `stop`
    Outcome rowsHandedOn;              // the sink's failure, when it ended the run
    Outcome cacheKept;                 // why the cache stopped being kept; the run went on without it
};

// The processors the program may run on (its CPU affinity), at least one.
unsigned SummaryThreadsOfMachine();

// Summarises the files under `operands` (SummaryWalk): each is read once, its
// rows (one per track: SummaryRecordOf, or WaypointsRecord for a log of
// waypoints alone) made from what was read and the SHA-256 of those same
// bytes, and duplicate_of filled in: the first other file in path order with
// the same content, within this run.
SummaryRunResult RunSummary(const std::vector<std::string>& operands, const SummarySink& sink,
                            const SummaryRunOptions& options);

}  // namespace ostrel
