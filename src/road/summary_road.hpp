// The summary road: from the paths a user named to a summary in place. The
// cache is opened, then the output; the files are read and their rows
// written as they are done (RunSummary); the output is committed. The road
// never prints: the caller shows the progress and words the result.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "outcome.hpp"
#include "summary_run.hpp"

namespace ostrel {

struct SummaryRequest {
    std::vector<std::string> paths;  // files and folders, walked by SummaryWalk
    SummaryFormat format = SummaryFormat::Csv;
    std::string output;  // empty: standard output, for CSV and JSON
    std::string cache;   // a SummaryCache file; empty: none
    unsigned jobs = 0;   // SummaryRunOptions::jobs
    // Once true, the run ends as soon as the files being read are done, and
    // nothing is written.
    const std::atomic<bool>* stop = nullptr;
    // After each row, on the calling thread (SummaryRunOptions::progress).
    std::function<void(std::size_t done, std::size_t total)> progress;
};

struct SummaryRoadResult {
    // How the run went: the counts, the operands that do not exist, whether
    // it was stopped, the row that could not be written (`rowsHandedOn`), the
    // cache that could not be kept (`cacheKept`: the run went on without it).
    SummaryRunResult run;
    // Done when the output is in place, operands that do not exist or not.
    // Else why not: the cache or the output could not be opened (nothing was
    // read), the run was stopped ("summary interrupted; nothing written"), a
    // row could not be written (the run ended there), or the output could
    // not be committed. Nothing is left at the output's place then, and what
    // stood there stays as it was.
    Outcome written;
};

// The output's own paths, its temporary files and the cache (with SQLite's
// side files) are no part of what is summarised, even in a folder read.
SummaryRoadResult WriteSummary(const SummaryRequest& request);

}  // namespace ostrel
