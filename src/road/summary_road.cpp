#include "summary_road.hpp"

#include <memory>

#include "summary_cache.hpp"
#include "summary_output.hpp"

namespace ostrel {

SummaryRoadResult WriteSummary(const SummaryRequest& request) {
    SummaryRoadResult result;
    std::unique_ptr<SummaryCache> cache;
    if (!request.cache.empty()) {
        cache = std::make_unique<SummaryCache>();
        result.written = cache->Open(request.cache);
        if (!result.written) return result;
    }
    const std::unique_ptr<SummaryOutput> output = MakeSummaryOutput(request.format);
    result.written = output->Open(request.output);
    if (!result.written) return result;

    SummaryRunOptions options;
    options.jobs = request.jobs;
    options.withShapes = output->TakesShapes();
    options.cache = cache.get();
    options.ignored = output->Paths();
    if (!request.cache.empty()) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) options.ignored.push_back(request.cache + suffix);
    }
    options.stop = request.stop;
    options.progress = request.progress;
    const SummarySink sink = [&output](const SummaryRecord& record) { return output->Add(record); };
    result.run = RunSummary(request.paths, sink, options);
    // An output not committed takes its temporary files with it; the cache keeps what was read.
    if (result.run.stopped) {
        result.written = Failure{{}, 0, "summary interrupted; nothing written"};
    } else if (!result.run.rowsHandedOn) {
        result.written = result.run.rowsHandedOn;
    } else {
        result.written = output->Commit();
    }
    return result;
}

}  // namespace ostrel
