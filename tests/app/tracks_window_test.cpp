// A log of several tracks, and one of waypoints alone, in the real program
// on a private display, as a user steps through them: the notice says how
// many tracks there are, Page Down and Page Up show the next and the
// previous (the results area showing each one's figures, the page told of a
// track's gaps), and a log of waypoints is offered, and made on request from
// the right-click menu, a field with the waypoints as its corners.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "window_report.hpp"
#include "x_session.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::testing::ChildProcess;
using ostrel::testing::Report;
using ostrel::testing::RunCommand;

constexpr int kReportWaitMs = 40000;
constexpr int kSettleMs = 10000;
constexpr int kExitWaitMs = 5000;
constexpr int kResultsId = 1005;

// A GPX point near Wuhan, `north` and `east` metres from a corner.
std::string Point(const char* tag, double north, double east) {
    return std::string("<") + tag + " lat=\"" + std::to_string(30.52 + north / 111320.0) + "\" lon=\"" +
           std::to_string(114.31 + east / 95900.0) + "\"/>";
}

// Three tracks: a field walked round, a field walked in two segments (a gap
// of 40 m on its east side), and a road far away.
std::string ThreeTracks() {
    std::string gpx = R"(<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">)";
    gpx += "<trk><name>东地</name><trkseg>";
    for (const auto& [n, e] : {std::pair{0.0, 0.0}, {0.0, 80.0}, {60.0, 80.0}, {60.0, 0.0}, {1.0, 0.0}}) gpx += Point("trkpt", n, e);
    gpx += "</trkseg></trk><trk><name>西地</name><trkseg>";
    for (const auto& [n, e] : {std::pair{0.0, -200.0}, {0.0, -120.0}, {10.0, -120.0}}) gpx += Point("trkpt", n, e);
    gpx += "</trkseg><trkseg>";
    for (const auto& [n, e] : {std::pair{50.0, -120.0}, {60.0, -120.0}, {60.0, -200.0}, {1.0, -200.0}}) gpx += Point("trkpt", n, e);
    gpx += "</trkseg></trk><trk><trkseg>";
    for (const auto& [n, e] : {std::pair{5000.0, 0.0}, {5000.0, 900.0}, {5400.0, 1800.0}}) gpx += Point("trkpt", n, e);
    return gpx + "</trkseg></trk></gpx>\n";
}

class TracksWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(display.Start(&reason)) << reason;
        reportPath = fs::path(folder.path()) / "report.txt";
    }

    void Start(const std::string& file) {
        ASSERT_TRUE(program.Start({OSTREL_PROGRAM, file}, {"OSTREL_TEST_REPORT=" + reportPath.string()}));
        std::string reason;
        ASSERT_TRUE(ostrel::testing::WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
    }

    std::string Record(const char* kind) const {
        const auto found = report.records.find(kind);
        return found == report.records.end() || found->second.size() < 2 ? "" : found->second[1];
    }
    std::string Results() const { return Record("results"); }
    std::string Notice() const { return Record("notice"); }
    std::string MapStateText() const { return Record("mapstate"); }

    // Presses `key` and waits for a report whose notice holds `noticePart`.
    void PressUntilNotice(const char* key, const std::string& noticePart) {
        ASSERT_TRUE(RunCommand({"xdotool", "key", key}, nullptr));
        WaitUntil([&](const Report& r) {
            const auto notice = r.records.find("notice");
            return notice != r.records.end() && notice->second.size() > 1 &&
                   notice->second[1].find(noticePart) != std::string::npos;
        }, noticePart);
    }

    void WaitUntil(const std::function<bool(const Report&)>& shows, const std::string& what) {
        std::string reason;
        ASSERT_TRUE(ostrel::testing::RequestReportShowing(program, reportPath, kSettleMs, &report, shows, &reason))
            << what << ": " << reason << "\nnotice: " << Notice() << "\nresults: " << Results();
    }

    void Close() {
        std::string reason;
        EXPECT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
    }

    ostrel::testing::XSession display;
    ostrel::testing::TemporaryFolder folder;
    fs::path reportPath;
    ChildProcess program;
    Report report;
};

TEST_F(TracksWindowTest, PageDownAndPageUpStepThroughTheTracksOfALog) {
    const std::string file = folder.Write("three.gpx", ThreeTracks());
    ASSERT_NO_FATAL_FAILURE(Start(file));
    EXPECT_NE(Notice().find("有3条轨迹，这是第1条“东地”"), std::string::npos) << Notice();
    const std::string first = Results();
    EXPECT_NE(first.find("面积"), std::string::npos) << first;
    EXPECT_EQ(first.find("缺口"), std::string::npos) << "the first track has one segment: " << first;
    EXPECT_NE(MapStateText().find("\"gaps\":[]"), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(PressUntilNotice("Next", "这是第2条“西地”"));
    EXPECT_NE(Results(), first);
    // 40 m, as the six decimals of the file place its ends.
    EXPECT_NE(Results().find("缺口: 1处(直线闭合), 最长39.8"), std::string::npos) << Results();
    EXPECT_NE(MapStateText().find("\"gaps\":[3]"), std::string::npos) << "the page draws the gap dashed: "
                                                                       << MapStateText().substr(0, 400);

    ASSERT_NO_FATAL_FAILURE(PressUntilNotice("Next", "这是第3条"));
    EXPECT_NE(Results().find("直线"), std::string::npos) << "the road is a distance: " << Results();
    ASSERT_NO_FATAL_FAILURE(PressUntilNotice("Next", "已是最后一条轨迹（共3条）"));
    EXPECT_NE(Results().find("直线"), std::string::npos) << "the last track stays shown";

    ASSERT_NO_FATAL_FAILURE(PressUntilNotice("Prior", "这是第2条"));
    ASSERT_NO_FATAL_FAILURE(PressUntilNotice("Prior", "这是第1条"));
    EXPECT_EQ(Results(), first) << "back at the first track, its figures again";
    ASSERT_NO_FATAL_FAILURE(PressUntilNotice("Prior", "已是第一条轨迹"));
    Close();
}

TEST_F(TracksWindowTest, ALogOfWaypointsIsOfferedAndMadeAFieldFromTheMenu) {
    std::string gpx = R"(<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">)";
    for (const auto& [n, e] : {std::pair{0.0, 0.0}, {0.0, 100.0}, {100.0, 100.0}, {100.0, 0.0}}) gpx += Point("wpt", n, e);
    const std::string file = folder.Write("corners.gpx", gpx + "</gpx>\n");
    ASSERT_NO_FATAL_FAILURE(Start(file));
    EXPECT_NE(Notice().find("只有航点（4个）"), std::string::npos) << Notice();
    EXPECT_NE(Notice().find("以航点围成地块"), std::string::npos) << Notice();
    EXPECT_EQ(Results().find("面积"), std::string::npos) << "nothing is made a field unasked: " << Results();

    // The right-click menu's last item.
    const std::vector<std::string>& results = *report.Control(kResultsId);
    const int x = report.Number("window", 1) + std::stoi(results[4]) + 20;
    const int y = report.Number("window", 2) + std::stoi(results[5]) + 40;
    ASSERT_TRUE(RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3"}, nullptr));
    ASSERT_TRUE(ostrel::testing::WaitForPopupMenu()) << "no menu on the right click";
    ASSERT_TRUE(RunCommand({"xdotool", "key", "--delay", "100", "Up", "Return"}, nullptr));
    WaitUntil([](const Report& r) {
        const auto notice = r.records.find("notice");
        return notice != r.records.end() && notice->second.size() > 1 &&
               notice->second[1].find("4个航点按文件中的顺序作为界址点围成地块") != std::string::npos;
    }, "the waypoints made a field");
    // About 100 m by 100 m, and the field's corners the waypoints themselves.
    EXPECT_NE(Results().find("面积: 99"), std::string::npos) << Results();
    EXPECT_NE(Results().find("界址点: 4个"), std::string::npos) << Results();
    Close();
}

}  // namespace
