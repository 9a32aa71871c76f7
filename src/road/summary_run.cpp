#include "summary_run.hpp"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "duplicate_index.hpp"
#include "load_measurement.hpp"
#include "summary_cache.hpp"
#include "summary_walk.hpp"

namespace ostrel {
namespace {

// Rows under way for each reading thread: enough that a slow file (a long
// log) does not leave the other threads idle while the rows after it wait
// for it, and few enough that the rows waiting, shapes and all, stay small.
constexpr std::size_t kRowsUnderWayPerThread = 16;

// How often a run waiting for a row looks whether it is to stop.
constexpr std::chrono::milliseconds kStopLook{100};

// Reads one file the way an import does, into `scratch`, hashing the bytes as
// they are read, and gives its rows: one per track, from one reading of the
// file. A file that is not loaded is skipped with the reason
// DescribeLoadFailure gives.
std::vector<SummaryRecord> SummarizeFile(const std::string& path, LoadedMeasurement& scratch, bool withShapes) {
    MeasurementPlan plan = PlanMeasurement(path);
    if (!plan.HoldsMeasurement()) return {SkippedRecord(path, DescribeLoadFailure(plan.failure))};
    ReadOptions options;
    options.sha256 = true;
    std::vector<SummaryRecord> rows;
    ReadTracks(plan, scratch, options, {}, [&](int, const LoadState& state) {
        if (state.status != LoadStatus::Loaded) {
            rows.push_back(SkippedRecord(path, DescribeLoadFailure(state)));
            return false;
        }
        if (scratch.HoldsOnlyWaypoints()) {
            rows.push_back(WaypointsRecord(scratch));
            return false;
        }
        rows.push_back(SummaryRecordOf(scratch, withShapes));
        return true;
    });
    return rows;
}

// The rows of one file on their way: filled by a reading thread, handed on
// by the caller's.
struct Slot {
    std::vector<SummaryRecord> records;
    std::optional<SummaryCacheKey> key;  // for the cache, when the file is read rather than taken from it
    std::atomic<bool> done{false};
};

// The threads that read files, each with a measurement of its own to load into.
class ReadingThreads {
public:
    ReadingThreads(unsigned count, bool withShapes) : m_withShapes(withShapes) {
        for (unsigned i = 0; i < count; ++i) m_threads.emplace_back([this] { Work(); });
    }

    // Waits for the files being read; files not started are dropped.
    ~ReadingThreads() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
            m_jobs.clear();
        }
        m_jobReady.notify_all();
        for (std::thread& thread : m_threads) thread.join();
    }

    void Read(Slot* slot, std::string path) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(Job{slot, std::move(path)});
        }
        m_jobReady.notify_one();
    }

    // Waits until the slot is done; false when `stop` was set first. Only
    // the slot waited for wakes the caller: the rows after it are handed on
    // with it, so the threads do not wake the caller for each of them.
    bool WaitFor(const Slot& slot, const std::atomic<bool>* stop) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_waitedFor = &slot;
        while (!slot.done.load()) {
            if (stop != nullptr && stop->load()) break;
            m_slotDone.wait_for(lock, kStopLook);
        }
        m_waitedFor = nullptr;
        return slot.done.load();
    }

private:
    struct Job {
        Slot* slot;
        std::string path;
    };

    void Work() {
        auto scratch = std::make_unique<LoadedMeasurement>();
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_jobReady.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
                if (m_closing) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job.slot->records = SummarizeFile(job.path, *scratch, m_withShapes);
            bool waited = false;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                job.slot->done.store(true);
                waited = job.slot == m_waitedFor;
            }
            if (waited) m_slotDone.notify_one();
        }
    }

    const bool m_withShapes;
    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::condition_variable m_slotDone;
    std::deque<Job> m_jobs;
    const Slot* m_waitedFor = nullptr;  // the slot the caller waits for, if it waits
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

}  // namespace

unsigned SummaryThreadsOfMachine() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

SummaryRunResult RunSummary(const std::vector<std::string>& operands, const SummarySink& sink,
                            const SummaryRunOptions& options) {
    SummaryRunResult result;
    const auto stopping = [&] { return options.stop != nullptr && options.stop->load(); };
    std::size_t total = 0;
    if (options.progress) {
        // A walk of its own for the count, which a stop also ends: an archive of
        // millions of files takes seconds to list.
        SummaryWalk counting(operands, options.ignored);
        for (SummaryEntry entry; !stopping() && counting.Next(entry);) ++total;
    }
    SummaryWalk walk(operands, options.ignored);
    result.missing = walk.Missing();
    const unsigned jobs = options.jobs == 0 ? SummaryThreadsOfMachine() : options.jobs;
    SummaryCache* cache = options.cache;

    // Declared before the threads, so that the threads are gone before the slots they fill.
    std::deque<Slot> slots;
    std::optional<ReadingThreads> threads;
    std::unique_ptr<LoadedMeasurement> scratch;
    if (jobs > 1) {
        threads.emplace(jobs, options.withShapes);
    } else {
        scratch = std::make_unique<LoadedMeasurement>();
    }
    const std::size_t underWay = jobs > 1 ? kRowsUnderWayPerThread * jobs : 1;
    DuplicateIndex duplicates;
    std::size_t done = 0;
    bool walked = false;

    while (!stopping()) {
        while (!walked && slots.size() < underWay) {
            SummaryEntry entry;
            if (!walk.Next(entry)) {
                walked = true;
                break;
            }
            Slot& slot = slots.emplace_back();
            if (!entry.problem.empty()) {
                slot.records = {SkippedRecord(entry.path, entry.problem)};
                slot.done = true;
                continue;
            }
            if (cache != nullptr) {
                slot.key = SummaryCacheKeyOf(AbsolutePath(entry.path));
                if (slot.key && cache->Find(*slot.key, options.withShapes, slot.records)) {
                    for (SummaryRecord& record : slot.records) record.values[kFileColumn] = entry.path;
                    slot.key.reset();
                    slot.done = true;
                    ++result.fromCache;
                    continue;
                }
            }
            if (threads) {
                threads->Read(&slot, entry.path);
            } else {
                slot.records = SummarizeFile(entry.path, *scratch, options.withShapes);
                slot.done = true;
            }
        }
        if (slots.empty()) break;
        if (threads && !threads->WaitFor(slots.front(), options.stop)) break;

        while (!slots.empty() && slots.front().done.load()) {
            Slot& slot = slots.front();
            // A file's rows are kept together, as read: none of them skipped.
            const bool kept = std::all_of(slot.records.begin(), slot.records.end(), [](const SummaryRecord& r) {
                return r.IsRead() || r.IsWaypointsOnly();
            });
            if (cache != nullptr && slot.key && kept && !slot.records.empty()) {
                result.cacheKept = cache->Store(*slot.key, slot.records);
                // The summary goes on without the cache; the caller says why it stopped being kept.
                if (!result.cacheKept) cache = nullptr;
            }
            for (SummaryRecord& record : slot.records) {
                if (record.IsRead()) {
                    ++result.read;
                    // A file's other tracks share its hash: the first file is another one.
                    std::optional<std::string> first = duplicates.FirstWith(record[kSha256Column], record[kFileColumn]);
                    if (first && *first != record[kFileColumn]) record.values[kDuplicateOfColumn] = std::move(*first);
                } else {
                    ++result.skipped;
                }
                result.rowsHandedOn = sink(record);
                if (!result.rowsHandedOn) return result;
            }
            slots.pop_front();
            ++done;
            if (options.progress) options.progress(done, std::max(total, done));
        }
    }
    result.stopped = stopping() && !(walked && slots.empty());
    if (cache != nullptr) result.cacheKept = cache->Flush();
    return result;
}

}  // namespace ostrel
