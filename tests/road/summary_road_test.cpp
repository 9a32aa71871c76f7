// The summary road in the process: each kind of output put in place whole,
// the output and the cache left out of the folder they lie in, and every
// way the road ends without an output, leaving nothing behind.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "sample_files.hpp"
#include "summary_road.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Two samples and a note, in a folder that also takes the outputs.
class SummaryRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Copy(testing::SamplePath(testing::kAreaSampleName), testing::kAreaSampleName);
        m_folder.Copy(testing::SamplePath(testing::kDistanceSampleName), testing::kDistanceSampleName);
        m_folder.Write("notes.txt", "not a measurement");
    }
    SummaryRequest Request(SummaryFormat format, const std::string& output) const {
        SummaryRequest request;
        request.paths = {m_folder.path()};
        request.format = format;
        request.output = m_folder.path() + "/" + output;
        request.jobs = 1;
        return request;
    }
    TemporaryFolder m_folder;
};

TEST_F(SummaryRoadTest, EachOutputInPlaceAndNeverReadAsPartOfTheFolder) {
    const std::set<std::string> archive = Names(m_folder.path());
    struct Case {
        SummaryFormat format;
        std::string output;
        std::set<std::string> made;
    } const cases[] = {
        {SummaryFormat::Csv, "summary.csv", {"summary.csv", "summary.csvt", "summary.prj"}},
        {SummaryFormat::Json, "summary.json", {"summary.json"}},
        {SummaryFormat::GeoPackage, "summary.gpkg", {"summary.gpkg"}},
        {SummaryFormat::GeoJson, "summary.geojson", {"summary.fields.geojson", "summary.parcels.geojson", "summary.tracks.geojson"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        SummaryRequest request = Request(c.format, c.output);
        request.cache = m_folder.path() + "/summary.cache";
        // The second run finds the first one's output and cache in the folder.
        std::string first;
        for (int run = 0; run < 2; ++run) {
            const SummaryRoadResult result = WriteSummary(request);
            ASSERT_TRUE(result.written) << result.written.Line();
            EXPECT_EQ(result.run.read, 2u);
            EXPECT_EQ(result.run.skipped, 1u) << "the note, and nothing the road wrote";
            EXPECT_EQ(result.run.fromCache, run == 0 ? 0u : 2u);
            const std::string bytes = testing::ReadFileBytes(m_folder.path() + "/" + *c.made.begin());
            if (run == 0) first = bytes;
            if (c.format != SummaryFormat::GeoPackage) {
                EXPECT_EQ(bytes, first) << "the same rows again";
            }
        }
        std::set<std::string> expected = archive;
        expected.insert(c.made.begin(), c.made.end());
        expected.insert("summary.cache");
        EXPECT_EQ(Names(m_folder.path()), expected) << "no temporary file left";
        for (const std::string& name : c.made) fs::remove(m_folder.path() + "/" + name);
        fs::remove(m_folder.path() + "/summary.cache");
    }
}

TEST_F(SummaryRoadTest, EndsWithoutAnOutputAndLeavesWhatStoodThere) {
    const std::string earlier = m_folder.Write("out/summary.csv", "the earlier summary");
    const std::string notACache = m_folder.Write("out/plain.txt", "not a cache");
    std::atomic<bool> stopped{true};
    struct Case {
        const char* why;
        std::string output;
        std::string cache;
        const std::atomic<bool>* stop;
        std::string line;  // the failure's line starts so
        bool ran;
    } const cases[] = {
        {"stopped", "out/summary.csv", "", &stopped, "summary interrupted; nothing written", true},
        {"a cache that is no cache", "out/summary.csv", notACache, nullptr, notACache + ": ", false},
        {"an output folder that is not there", "gone/summary.csv", "", nullptr,
         m_folder.path() + "/gone/summary.csv: cannot write: No such file or directory", false},
        {"the GIS layers where no folder is", "gone/summary.gpkg", "", nullptr, m_folder.path() + "/gone/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::set<std::string> before = Names(m_folder.path() + "/out");
        SummaryRequest request = Request(fs::path(c.output).extension() == ".gpkg" ? SummaryFormat::GeoPackage
                                                                                   : SummaryFormat::Csv,
                                          c.output);
        request.cache = c.cache;
        request.stop = c.stop;
        const SummaryRoadResult result = WriteSummary(request);
        ASSERT_FALSE(result.written);
        EXPECT_EQ(result.written.Line().rfind(c.line, 0), 0u) << result.written.Line();
        EXPECT_EQ(result.run.stopped, c.stop != nullptr);
        EXPECT_EQ(result.run.read, 0u) << "nothing read once it is known nothing can be written";
        EXPECT_EQ(Names(m_folder.path() + "/out"), before);
        EXPECT_FALSE(fs::exists(m_folder.path() + "/gone"));
    }
    EXPECT_EQ(testing::ReadFileBytes(earlier), "the earlier summary");
    EXPECT_EQ(testing::ReadFileBytes(notACache), "not a cache");
}

TEST_F(SummaryRoadTest, AnOperandNotThereIsToldAndTheRestIsWritten) {
    SummaryRequest request = Request(SummaryFormat::Json, "summary.json");
    request.paths.push_back(m_folder.path() + "/gone");
    const SummaryRoadResult result = WriteSummary(request);
    EXPECT_TRUE(result.written) << result.written.Line();
    EXPECT_EQ(result.run.missing, std::vector<std::string>{m_folder.path() + "/gone"});
    EXPECT_TRUE(fs::exists(m_folder.path() + "/summary.json"));
}

}  // namespace
}  // namespace ostrel
