// Logs of other receivers in the real program on a private display: each log
// written by gpsbabel or ogr2ogr named on the command line, as a file
// manager's "Open with" does, and a day's NMEA log longer than the table.
// The window's report (map state, plot pixels, results text) must show what
// `ostrel-cli inspect` says the road makes of the file: the same BD-09 texts
// to the map and the same field over them, the same results text followed
// by the same lines about the field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "file_helpers.hpp"
#include "foreign_logs.hpp"
#include "window_report.hpp"
#include "x_session.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::testing::AsShown;
using ostrel::testing::ChildProcess;
using ostrel::testing::MapState;
using ostrel::testing::Report;
using ostrel::testing::TemporaryFolder;

constexpr int kReportWaitMs = 40000;
constexpr int kExitWaitMs = 5000;
// The program and the command-line tool on the same clock.
const std::string kZone = "TZ=CST-8";

// A receiver's day at one fix a second for two hours, more than the table
// holds: RMC and GGA each second, as a logger writes them.
std::string TwoHourNmea() {
    std::string out;
    char body[128];
    for (int i = 0; i < 7200; ++i) {
        const double angle = i * 1e-3;
        std::snprintf(body, sizeof body, "$GNRMC,%02d%02d%02d.00,A,3031.%05d,N,11418.%05d,E,0.0,0.0,010324,,,A\r\n",
                      8 + i / 3600, i / 60 % 60, i % 60, 20000 + static_cast<int>(1200 * std::sin(angle)),
                      60000 + static_cast<int>(1200 * std::cos(angle)));
        out += body;
    }
    return out;
}

// Starts the program on `file`, checks its report against inspect, closes it.
void CheckShown(const std::string& file, size_t drawnPoints, const std::string& resultsStart) {
    TemporaryFolder folder;
    const fs::path reportPath = fs::path(folder.path()) / "report.txt";
    ChildProcess program;
    ASSERT_TRUE(program.Start({OSTREL_PROGRAM, file}, {"OSTREL_TEST_REPORT=" + reportPath.string(), kZone}));
    Report report;
    std::string reason;
    ASSERT_TRUE(ostrel::testing::WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;

    ostrel::testing::Inspected inspected;
    ASSERT_TRUE(ostrel::testing::InspectWithCli({"/usr/bin/env", kZone, OSTREL_CLI}, file, &inspected, &reason))
        << reason;
    ASSERT_EQ(inspected.mapTexts.size(), drawnPoints);
    MapState map;
    ASSERT_TRUE(ostrel::testing::ParseMapState(report.records["mapstate"].at(1), &map))
        << report.records["mapstate"].at(1).substr(0, 300);
    EXPECT_EQ(map.mode, "0");
    ASSERT_EQ(map.received.size(), drawnPoints);
    for (size_t i = 0; i < drawnPoints; ++i) {
        ASSERT_EQ(map.received[i].first, std::strtod(inspected.mapTexts[i].first.c_str(), nullptr)) << "point " << i;
        ASSERT_EQ(map.received[i].second, std::strtod(inspected.mapTexts[i].second.c_str(), nullptr)) << "point " << i;
    }
    EXPECT_TRUE(map.drawn) << "no polyline after the last point";
    EXPECT_EQ(map.ignored, 0);
    EXPECT_TRUE(map.field.shown);
    EXPECT_EQ(map.field.refused, 0) << "the page refused the program's field";
    EXPECT_EQ(map.field.fitted, inspected.fieldFitted);
    EXPECT_EQ(map.field.corners.size(), inspected.fieldCorners.size());
    EXPECT_EQ(static_cast<size_t>(map.field.removedMarks), inspected.removedSent);

    const std::vector<std::string>& plot = report.records["plot"];
    EXPECT_GT(std::stol(plot.at(3)), 0) << "no track in the plot";
    EXPECT_EQ(std::stol(plot.at(4)), 0) << "pixels in neither the ground's grey nor the track's blue";

    const std::string& results = report.records["results"].at(1);
    EXPECT_EQ(results, AsShown(inspected.results + inspected.fieldLines));
    EXPECT_EQ(results.rfind(AsShown(resultsStart), 0), 0u) << results;
    ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
}

class LogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(display.Start(&reason)) << reason;
    }
    ostrel::testing::XSession display;
};

TEST_F(LogWindowTest, ShowsEachLogTheToolsWriteOnTheMapInThePlotAndInTheResults) {
    TemporaryFolder folder;
    for (const ostrel::testing::LogWriter& writer : ostrel::testing::FieldWalkWriters()) {
        SCOPED_TRACE(writer.why);
        std::string error;
        const std::string file = ostrel::testing::WriteLog(writer, folder, error);
        ASSERT_FALSE(file.empty()) << error;
        const std::string stamp = writer.withTimes ? "时间: 2021-06-01 16:00:00+08:00\r\n" : "时间: 记录中无时间\r\n";
        ASSERT_NO_FATAL_FAILURE(CheckShown(file, 281, stamp + "Ostrel由281个"));
    }
}

TEST_F(LogWindowTest, ALongLogIsDrawnSimplifiedAndMeasuredWhole) {
    TemporaryFolder folder;
    const std::string file = folder.Write("receiver-day.log", TwoHourNmea());
    ASSERT_NO_FATAL_FAILURE(CheckShown(file, 3600,
                                       "时间: 2024-03-01 16:00:00+08:00\r\n"
                                       "Ostrel由7200个NMEA 0183点算得:\r\n"));
}

}  // namespace
