// Reading an archive for its window on a thread of its own: every
// measurement comes as a row and every other file is counted, a second
// reading gives the same rows from the cache, a stop ends the run, and the
// cache goes under XDG_CACHE_HOME.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "archive_reading.hpp"
#include "file_helpers.hpp"
#include "sample_files.hpp"
#include "three_track_log.hpp"

namespace ostrel {
namespace {

using testing::SamplePath;
using testing::TemporaryFolder;

struct ReadArchive {
    std::vector<ArchiveRow> rows;
    ArchiveProgress progress;
};

ReadArchive ReadAll(const std::string& folder, const std::string& cache) {
    ArchiveReading reading;
    reading.Start(folder, cache, 2);
    ReadArchive out;
    for (int waited = 0; waited < 60000; waited += 5) {
        for (ArchiveRow& row : reading.TakeRows()) out.rows.push_back(std::move(row));
        out.progress = reading.Progress();
        if (out.progress.finished) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (ArchiveRow& row : reading.TakeRows()) out.rows.push_back(std::move(row));
    return out;
}

TEST(ArchiveReading, GivesARowPerMeasurementAndCountsTheRestThenTheSameFromItsCache) {
    TemporaryFolder archive;
    TemporaryFolder cacheFolder;
    archive.Copy(SamplePath(testing::kAreaSampleName), "v1/" + testing::kAreaSampleName);
    archive.Copy(SamplePath(testing::kVehicleSampleName), "v2/" + testing::kVehicleSampleName);
    archive.Copy(SamplePath(testing::kDistanceSampleName), "v2/" + testing::kDistanceSampleName);
    archive.Write("v2/note.txt", "not a measurement");
    archive.Write("v3/tracks.gpx", testing::GpxOfTracks(testing::ThreeLogTracks()));  // a row per track
    archive.Write("v3/waypoints.gpx", testing::WaypointsOnlyGpx());                   // read, no track
    const std::string cache = cacheFolder.path() + "/archive.sqlite";

    const ReadArchive first = ReadAll(archive.path(), cache);
    ASSERT_TRUE(first.progress.finished);
    EXPECT_EQ(first.progress.problem, "");
    ASSERT_EQ(first.rows.size(), 6u);
    EXPECT_EQ(first.progress.rows, 6u);
    EXPECT_EQ(first.progress.skipped, 1u);
    EXPECT_EQ(first.progress.waypointsOnly, 1u);
    EXPECT_EQ(first.progress.done, 6u);
    for (int track = 1; track <= 3; ++track) EXPECT_EQ(first.rows[2 + static_cast<std::size_t>(track)].track, track);
    EXPECT_EQ(first.rows[0].kind, "Area") << "in path order";
    EXPECT_GE(first.rows[0].ring.size(), 3u) << "a field keeps its ring for the map";
    EXPECT_LE(first.rows[0].ring.size(), kArchiveRingPoints);
    EXPECT_TRUE(first.rows[1].ring.empty()) << "a vehicle track is a point";
    EXPECT_TRUE(first.rows[1].hasCentre);
    ASSERT_TRUE(std::filesystem::exists(cache));

    const ReadArchive again = ReadAll(archive.path(), cache);
    ASSERT_EQ(again.rows.size(), first.rows.size());
    for (std::size_t i = 0; i < again.rows.size(); ++i) {
        EXPECT_EQ(again.rows[i].Record().values, first.rows[i].Record().values) << i;
        ASSERT_EQ(again.rows[i].ring.size(), first.rows[i].ring.size()) << "the cache keeps the shapes";
    }
}

TEST(ArchiveReading, ACacheThatCannotBeOpenedIsSaidAndTheArchiveStillRead) {
    TemporaryFolder archive;
    archive.Copy(SamplePath(testing::kAreaSampleName), testing::kAreaSampleName);
    const std::string notACache = archive.Write("elsewhere/not-a-cache.sqlite", "just some text, no database");
    const ReadArchive read = ReadAll(archive.path() + "/" + testing::kAreaSampleName, notACache);
    EXPECT_EQ(read.rows.size(), 1u);
    EXPECT_NE(read.progress.problem.find("not-a-cache.sqlite"), std::string::npos) << read.progress.problem;
}

TEST(ArchiveReading, AFolderThatIsNotThereIsSaid) {
    TemporaryFolder parent;
    const ReadArchive read = ReadAll(parent.path() + "/gone", "");
    EXPECT_TRUE(read.rows.empty());
    EXPECT_NE(read.progress.problem.find("gone"), std::string::npos) << read.progress.problem;
}

TEST(ArchiveReading, StopEndsTheRunBeforeTheArchiveIsDone) {
    TemporaryFolder archive;
    for (int i = 0; i < 400; ++i) {
        archive.Copy(SamplePath(testing::kAreaSampleName), "f" + std::to_string(i) + "/" + testing::kAreaSampleName);
    }
    ArchiveReading reading;
    reading.Start(archive.path(), "", 1);
    while (reading.Progress().done == 0 && !reading.Progress().finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reading.Stop();
    const ArchiveProgress progress = reading.Progress();
    EXPECT_TRUE(progress.finished);
    EXPECT_TRUE(progress.stopped);
    EXPECT_LT(progress.done, 400u);
}

TEST(ArchiveCachePath, IsUnderXdgCacheHomeElseHomesCacheAndItsFolderIsMade) {
    TemporaryFolder home;
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedCache = oldCache ? oldCache : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_CACHE_HOME", (home.path() + "/xdg").c_str(), 1);
    Result<std::string> path = ArchiveCachePath();
    ASSERT_TRUE(path) << path.Line();
    EXPECT_EQ(*path, home.path() + "/xdg/ostrel/archive.sqlite");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/xdg/ostrel"));
    unsetenv("XDG_CACHE_HOME");
    setenv("HOME", home.path().c_str(), 1);
    path = ArchiveCachePath();
    ASSERT_TRUE(path) << path.Line();
    EXPECT_EQ(*path, home.path() + "/.cache/ostrel/archive.sqlite");
    home.Write("blocked", "a file where the folder would go");
    setenv("XDG_CACHE_HOME", (home.path() + "/blocked").c_str(), 1);
    EXPECT_FALSE(ArchiveCachePath());
    if (oldCache) setenv("XDG_CACHE_HOME", savedCache.c_str(), 1); else unsetenv("XDG_CACHE_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
}  // namespace ostrel
