// A summary run in the process: the walk's order, the run on several
// threads, duplicates, and a run kept in an archive cache.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "duplicate_index.hpp"
#include "file_helpers.hpp"
#include "sample_files.hpp"
#include "summary_cache.hpp"
#include "summary_run.hpp"
#include "summary_walk.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

std::vector<SummaryEntry> Walk(const std::vector<std::string>& operands) {
    SummaryWalk walk(operands);
    std::vector<SummaryEntry> entries;
    for (SummaryEntry entry; walk.Next(entry);) entries.push_back(entry);
    return entries;
}

// The walk gives exactly what listing everything and sorting the whole
// paths would: names with characters before and after '/' beside folders
// are where such a sort puts them.
TEST(SummaryWalk, PathOrderWithoutListingEverythingFirst) {
    TemporaryFolder folder;
    const std::string& root = folder.path();
    const char* const files[] = {
        "a/x", "a/b/y", "a-b", "a0", "a.b/z", "a b", "A", "b", "a/b-c/w", "a/b.c", "面积/甲", "!", "a/b/c/d/e/f",
    };
    for (const char* name : files) folder.Write(name, "x");
    fs::create_directory_symlink(root + "/a", root + "/link");
    std::vector<std::string> expected;
    for (const char* name : files) expected.push_back(root + "/" + name);
    expected.push_back(root + "/link");
    std::sort(expected.begin(), expected.end());

    const std::vector<SummaryEntry> entries = Walk({root});
    std::vector<std::string> paths;
    for (const SummaryEntry& entry : entries) paths.push_back(entry.path);
    EXPECT_EQ(paths, expected);
    for (const SummaryEntry& entry : entries) {
        EXPECT_EQ(entry.problem, entry.path == root + "/link" ? "a link to a folder (not followed)" : "") << entry.path;
    }
}

TEST(SummaryWalk, OperandsMergeInOrderEachPathOnce) {
    TemporaryFolder folder;
    const std::string& root = folder.path();
    const std::string inside = folder.Write("sub/m", "x");
    folder.Write("sub/a", "x");
    const std::string single = folder.Write("c", "x");
    const std::string gone = root + "/b-gone";
    SummaryWalk walk({single, root + "/sub", inside, gone, single});
    std::vector<std::pair<std::string, std::string>> got;
    for (SummaryEntry entry; walk.Next(entry);) got.emplace_back(entry.path, entry.problem);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {gone, "cannot open: No such file or directory"},
        {single, ""},
        {root + "/sub/a", ""},
        {inside, ""},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(walk.Missing(), std::vector<std::string>{gone});
}

TEST(DuplicateIndex, NamesTheFirstFileOfEachContent) {
    DuplicateIndex index;
    const std::string a(64, 'a'), b(64, 'b');
    EXPECT_FALSE(index.FirstWith(a, "first"));
    EXPECT_FALSE(index.FirstWith(b, "other"));
    EXPECT_EQ(index.FirstWith(a, "second"), "first");
    EXPECT_EQ(index.FirstWith(a, "third"), "first");
    EXPECT_EQ(index.FirstWith(b, "again"), "other");
    // Anything that is no hash (a skipped file's empty column) matches nothing.
    EXPECT_FALSE(index.FirstWith("", "x"));
    EXPECT_FALSE(index.FirstWith("", "y"));
    EXPECT_FALSE(index.FirstWith(std::string(64, 'z'), "z"));
    // Many distinct contents: the paths come back from where they are kept.
    const auto hash = [](int i) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", i);
        return std::string(hex) + std::string(56, '0');
    };
    for (int i = 0; i < 20000; ++i) EXPECT_FALSE(index.FirstWith(hash(i + 1000), "file " + std::to_string(i)));
    EXPECT_EQ(index.FirstWith(hash(1000 + 12345), "copy"), "file 12345");
}

// A folder of the samples, with a copy of one of them under another name.
class SampleArchive : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& name : {testing::kAreaSampleName, testing::kVehicleSampleName,
                                        testing::kDistanceSampleName}) {
            m_folder.Copy(testing::SamplePath(name), "2015/" + name);
        }
        m_folder.Copy(testing::SamplePath(testing::kAreaSampleName), "2016/面积测量2016年01月01日00时00分00秒.nmea");
        m_folder.Write("notes.txt", "not a measurement");
    }

    std::vector<SummaryRecord> Run(SummaryRunOptions options, SummaryRunResult* result = nullptr) {
        std::vector<SummaryRecord> records;
        const SummaryRunResult r = RunSummary(
            {m_folder.path()}, [&](const SummaryRecord& record) {
                records.push_back(record);
                return Outcome();
            },
            options);
        if (result != nullptr) *result = r;
        return records;
    }

    TemporaryFolder m_folder;
};

TEST_F(SampleArchive, ThreadsGiveTheRowsOfOneThreadInTheSameOrder) {
    SummaryRunOptions one;
    one.jobs = 1;
    one.withShapes = true;
    const std::vector<SummaryRecord> reference = Run(one);
    // 2015/距离, 2015/车载, 2015/面积 (UTF-8 byte order), the 2016 copy, notes.txt.
    ASSERT_EQ(reference.size(), 5u);
    EXPECT_EQ(reference[3][kDuplicateOfColumn], reference[2][kFileColumn]) << "the 2016 copy of the 2015 area";
    EXPECT_EQ(reference[3][kSha256Column], reference[2][kSha256Column]);
    EXPECT_EQ(reference[2][kDuplicateOfColumn], "");
    EXPECT_EQ(reference[2].outline.size(), 160u);
    EXPECT_EQ(reference[2].track.size(), 161u);
    EXPECT_EQ(reference[2].parcel.size(), 4u) << "the field fitted: four corners";
    EXPECT_TRUE(reference[0].outline.empty()) << "a distance encloses nothing";
    EXPECT_TRUE(reference[0].parcel.empty());
    EXPECT_EQ(reference[4][kStatusColumn], "skipped");
    for (const unsigned jobs : {2u, 3u, 8u}) {
        SummaryRunOptions many = one;
        many.jobs = jobs;
        const std::vector<SummaryRecord> records = Run(many);
        ASSERT_EQ(records.size(), reference.size()) << jobs;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].values, reference[i].values) << jobs << " threads, row " << i;
            EXPECT_EQ(records[i].track.size(), reference[i].track.size());
            EXPECT_EQ(records[i].parcel.size(), reference[i].parcel.size());
        }
    }
}

TEST_F(SampleArchive, AStopEndsTheRunAndAFailingSinkToo) {
    std::atomic<bool> stop{true};
    SummaryRunOptions options;
    options.jobs = 2;
    options.stop = &stop;
    SummaryRunResult result;
    EXPECT_TRUE(Run(options, &result).empty());
    EXPECT_TRUE(result.stopped);

    int taken = 0;
    result = RunSummary(
        {m_folder.path()},
        [&](const SummaryRecord&) {
            if (++taken < 2) return Outcome();
            return Outcome(Failure{{}, ENOSPC, "disk full"});
        },
        SummaryRunOptions{});
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(result.rowsHandedOn.Line(), "disk full");
    EXPECT_EQ(result.rowsHandedOn.ErrorNumber(), ENOSPC) << "the sink's failure, passed on whole";
    EXPECT_FALSE(result.stopped);
}

// A cached run gives the rows of a run without the cache, and reads only
// the files that are new or changed.
TEST_F(SampleArchive, ACachedRunGivesTheSameRowsAndReadsOnlyWhatChanged) {
    const std::string cachePath = m_folder.path() + "/../" + fs::path(m_folder.path()).filename().string() + ".cache";
    const std::vector<SummaryRecord> plain = Run(SummaryRunOptions{});
    {
        SummaryCache cache;
        const Outcome opened = cache.Open(cachePath);
        ASSERT_TRUE(opened) << opened.Line();
        SummaryRunOptions options;
        options.cache = &cache;
        SummaryRunResult result;
        Run(options, &result);
        EXPECT_EQ(result.fromCache, 0u);
    }
    // A new file, and a file changed in place (same size, new time).
    m_folder.Copy(testing::SamplePath(testing::kDistanceSampleName), "2017/距离测量2017年03月03日00时00分00秒.nmea");
    const std::string changed = m_folder.path() + "/2015/" + testing::kVehicleSampleName;
    std::string bytes = testing::ReadFileBytes(changed);
    bytes[bytes.find("114.3") + 4] = '4';  // the first point 0.1 degrees further east; the size kept
    std::ofstream(changed, std::ios::binary) << bytes;
    const std::vector<SummaryRecord> fresh = Run(SummaryRunOptions{});

    SummaryCache cache;
    const Outcome opened = cache.Open(cachePath);
    ASSERT_TRUE(opened) << opened.Line();
    SummaryRunOptions options;
    options.cache = &cache;
    options.jobs = 2;
    SummaryRunResult result;
    const std::vector<SummaryRecord> cached = Run(options, &result);
    EXPECT_EQ(result.fromCache, 3u) << "the two unchanged samples and the copy; not the new or the changed file";
    ASSERT_EQ(cached.size(), fresh.size());
    for (size_t i = 0; i < cached.size(); ++i) EXPECT_EQ(cached[i].values, fresh[i].values) << i;
    EXPECT_EQ(plain.size() + 1, cached.size());

    // Asked for shapes, a cache kept without them reads the files again;
    // then gives them back as they were made, the fitted field's ring too.
    options.withShapes = true;
    const std::vector<SummaryRecord> shaped = Run(options, &result);
    EXPECT_EQ(result.fromCache, 0u);
    const std::vector<SummaryRecord> kept = Run(options, &result);
    EXPECT_EQ(result.fromCache, 5u);
    ASSERT_EQ(kept.size(), shaped.size());
    const auto same = [](const std::vector<GeoPosition>& a, const std::vector<GeoPosition>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const GeoPosition& p, const GeoPosition& q) {
            return p.latitude == q.latitude && p.longitude == q.longitude;
        });
    };
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].values, shaped[i].values) << i;
        EXPECT_TRUE(same(kept[i].track, shaped[i].track)) << i;
        EXPECT_TRUE(same(kept[i].outline, shaped[i].outline)) << i;
        EXPECT_TRUE(same(kept[i].parcel, shaped[i].parcel)) << i;
    }
    EXPECT_EQ(kept[2].parcel.size(), 4u) << "the 2015 area";
    fs::remove(cachePath);
}

}  // namespace
}  // namespace ostrel
