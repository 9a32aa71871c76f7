// The hostile-file table (tests/support/hostile_files.hpp) in the real
// program: each file named on the command line, as a file manager's "Open
// with" does, on one private display. Whatever the file holds, the program
// stays up, describes its window, shows well-formed text, draws nothing but
// the ground and the track, and hands the map exactly the points it kept;
// logs of other receivers among them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "hostile_files.hpp"
#include "text_checks.hpp"
#include "window_report.hpp"
#include "x_session.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::testing::HostileFile;
using ostrel::testing::Outcome;
using ostrel::testing::SetUp;
using ostrel::testing::TemporaryFolder;
using ostrel::testing::ChildProcess;
using ostrel::testing::MapState;
using ostrel::testing::Report;

constexpr int kReportWaitMs = 40000;
constexpr int kExitWaitMs = 5000;

// The results area draws the device's CR LF as one line break.
std::string AsShown(std::string text) {
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
    return text;
}

// One row: the program started on the row's file, its report checked, the
// program closed as a user closes it.
void CheckRow(const HostileFile& row) {
    TemporaryFolder folder;
    const std::string file = ostrel::testing::MakeHostileFile(row, folder.path());
    const fs::path reportPath = fs::path(folder.path()) / "report.txt";
    ChildProcess program;
    ASSERT_TRUE(program.Start({OSTREL_PROGRAM, file}, {"OSTREL_TEST_REPORT=" + reportPath.string()}));
    Report report;
    std::string reason;
    ASSERT_TRUE(ostrel::testing::WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;

    const std::string results = report.records["results"].at(1);
    EXPECT_TRUE(ostrel::testing::IsValidUtf8(results)) << results;
    const std::vector<std::string>& plot = report.records["plot"];
    EXPECT_EQ(plot.at(4), "0") << "pixels in neither the ground's grey nor the track's blue";
    MapState map;
    ASSERT_TRUE(ostrel::testing::ParseMapState(report.records["mapstate"].at(1), &map))
        << report.records["mapstate"].at(1).substr(0, 300);
    EXPECT_EQ(map.mode, "0");
    EXPECT_EQ(map.ignored, 0) << "the page refused points the program kept";

    if (row.outcome == Outcome::Read) {
        EXPECT_EQ(map.received.size(), static_cast<size_t>(row.points));
        EXPECT_TRUE(map.drawn);
        if (!row.results.empty()) {
            EXPECT_EQ(results, AsShown(row.results));
        } else {
            EXPECT_EQ(results.rfind(AsShown(ostrel::testing::HostileResultsStart(row)), 0), 0u) << results.substr(0, 300);
        }
        EXPECT_GT(std::stol(plot.at(1)), 0) << "no plot frame";
    } else {
        // The map reset alone (or, for a path refused, not even that: the
        // map has only ever been in its first mode); the plot and the
        // results show start-up's.
        EXPECT_TRUE(map.received.empty());
        EXPECT_FALSE(map.drawn);
        EXPECT_EQ(results.rfind("时间：", 0), 0u) << "not the start-up time: " << results;
        EXPECT_EQ(plot.at(3), "0");
    }

    ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
}

// One process and one display for every row: a row costs a start of the
// program, not of a display server.
TEST(HostileWindowTest, EveryRowLeavesTheProgramUpWithWellFormedDisplays) {
    ostrel::testing::XSession display;
    std::string reason;
    ASSERT_TRUE(display.Start(&reason)) << reason;
    for (const HostileFile& row : ostrel::testing::HostileFiles()) {
        // The window cannot take a file away between the choice and the
        // open; the missing file is the import window tests' case.
        if (row.setUp == SetUp::Vanishes) continue;
        if (row.setUp == SetUp::Unreadable && geteuid() == 0) {
            std::printf("skipped %s: root reads a file whatever its permissions\n", row.id);
            continue;
        }
        SCOPED_TRACE(std::string(row.id) + ": " + row.why);
        CheckRow(row);
    }
}

}  // namespace
