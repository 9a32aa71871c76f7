// The report road in the process: a page per measurement, the files that
// give none told with the reason, the progress of files and pages, and
// every way it ends without a report, before reading when it can.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "file_helpers.hpp"
#include "report_road.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// What the road told its caller.
struct Told {
    std::vector<std::pair<std::string, std::string>> skipped;
    std::vector<std::tuple<ReportStep, std::size_t, std::size_t>> steps;
};

ReportRoadResult Report(const std::vector<std::string>& paths, const std::string& output, Told& told) {
    ReportRequest request;
    request.paths = paths;
    request.output = output;
    request.skipped = [&told](const Failure& skipped) { told.skipped.emplace_back(skipped.what, skipped.reason); };
    request.progress = [&told](ReportStep step, std::size_t done, std::size_t total) {
        told.steps.emplace_back(step, done, total);
    };
    return WriteFieldReport(request);
}

TEST(ReportRoad, APagePerMeasurementAndTheOtherFilesTold) {
    TemporaryFolder folder;
    folder.Copy(testing::SamplePath(testing::kAreaSampleName), "fields/" + testing::kAreaSampleName);
    const std::string notes = folder.Write("fields/notes.txt", "the east field is my neighbour's");
    // An earlier report in the folder reported is no file to skip.
    const std::string pdf = folder.Write("fields/report.pdf", "the earlier report");
    Told told;
    const ReportRoadResult result = Report({folder.path() + "/fields"}, pdf, told);
    ASSERT_TRUE(result.written) << result.written.Line();
    EXPECT_TRUE(result.missing.empty());
    EXPECT_EQ(testing::ReadFileBytes(pdf).rfind("%PDF-", 0), 0u);
    ASSERT_EQ(told.skipped.size(), 1u);
    EXPECT_EQ(told.skipped[0].first, notes);
    EXPECT_NE(told.skipped[0].second.find("neither a measurement file's name"), std::string::npos)
        << told.skipped[0].second;
    using Step = std::tuple<ReportStep, std::size_t, std::size_t>;
    const std::vector<Step> steps = {
        {ReportStep::Files, 0, 2}, {ReportStep::Files, 1, 2}, {ReportStep::Files, 2, 2}, {ReportStep::Pages, 1, 1}};
    EXPECT_EQ(told.steps, steps);
}

TEST(ReportRoad, NoReportLeavesNothingAndWhatStoodThere) {
    TemporaryFolder folder;
    const std::string sample = folder.Copy(testing::SamplePath(testing::kAreaSampleName), "in/" + testing::kAreaSampleName);
    const std::string notes = folder.Write("notes/notes.txt", "no measurement");
    const std::string earlier = folder.Write("out/report.pdf", "the earlier report");
    const std::string gone = folder.path() + "/gone";
    struct Case {
        const char* why;
        std::vector<std::string> paths;
        std::string output;
        std::string line;
        std::vector<std::string> missing;
        std::size_t skipped;
    } const cases[] = {
        {"operands not there, told before anything is read", {gone, sample, gone + "2"}, earlier,
         gone + ": no such file or folder", {gone, gone + "2"}, 0},
        {"an output that cannot be written, told before anything is read", {folder.path() + "/notes"},
         folder.path() + "/no folder/report.pdf",
         folder.path() + "/no folder/report.pdf: cannot write: No such file or directory", {}, 0},
        {"a folder as the output", {sample}, folder.path() + "/out", folder.path() + "/out: cannot write: Is a directory",
         {}, 0},
        {"no measurement", {folder.path() + "/notes"}, earlier, "nothing to report: no measurement among the paths",
         {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Told told;
        const ReportRoadResult result = Report(c.paths, c.output, told);
        ASSERT_FALSE(result.written);
        EXPECT_EQ(result.written.Line(), c.line);
        EXPECT_EQ(result.missing, c.missing);
        EXPECT_EQ(told.skipped.size(), c.skipped);
        EXPECT_EQ(testing::ReadFileBytes(earlier), "the earlier report");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() + "/out"), fs::directory_iterator()), 1)
            << "no temporary file left";
        EXPECT_FALSE(fs::exists(folder.path() + "/no folder"));
    }
}

}  // namespace
}  // namespace ostrel
