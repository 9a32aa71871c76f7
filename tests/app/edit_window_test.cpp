// Editing the field in the real program, as a user does it on a private
// display: a corner's handle dragged with the mouse (xdotool), the figures
// following while it moves, the edit kept beside the file, Ctrl+Z and Ctrl+Y,
// and the edit shown again when the program is started anew.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "window_report.hpp"
#include "x_session.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::testing::ChildProcess;
using ostrel::testing::MapState;
using ostrel::testing::Report;
using ostrel::testing::RunCommand;

constexpr int kReportWaitMs = 40000;
constexpr int kSettleMs = 10000;
constexpr int kExitWaitMs = 5000;
constexpr int kMapId = 1001;
const std::string kAreaName = "面积测量2015年04月09日20时25分00秒.nmea";

// The [latitude, longitude] pairs of the edit file's corners.
std::vector<std::pair<double, double>> EditCorners(const std::string& text) {
    std::vector<std::pair<double, double>> corners;
    const size_t at = text.find("\"corners\"");
    if (at == std::string::npos) return corners;
    const std::string list = text.substr(at, text.find("]]", at) + 2 - at);
    static const std::regex pair(R"(\[\s*(-?[0-9.eE+-]+)\s*,\s*(-?[0-9.eE+-]+)\s*\])");
    for (std::sregex_iterator i(list.begin(), list.end(), pair), end; i != end; ++i) {
        corners.emplace_back(std::stod((*i)[1]), std::stod((*i)[2]));
    }
    return corners;
}

// Metres between two nearby WGS-84 positions.
double MetresBetween(std::pair<double, double> a, std::pair<double, double> b) {
    const double north = (a.first - b.first) * 111320.0;
    const double east = (a.second - b.second) * 111320.0 * std::cos(a.first * M_PI / 180.0);
    return std::hypot(north, east);
}

class EditWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(display.Start(&reason)) << reason;
        measurement = folder.Copy(std::string(OSTREL_SAMPLES) + "/" + kAreaName, kAreaName);
        editPath = measurement + ".ostrel.json";
        reportPath = fs::path(folder.path()) / "report.txt";
    }

    void Start() {
        fs::remove(reportPath);
        ASSERT_TRUE(program.Start({OSTREL_PROGRAM, measurement}, {"OSTREL_TEST_REPORT=" + reportPath.string()}));
        std::string reason;
        ASSERT_TRUE(ostrel::testing::WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
        ASSERT_NO_FATAL_FAILURE(ReadMap());
    }

    void ReadMap() { ASSERT_TRUE(ParseMapState(report.records["mapstate"].at(1), &map)) << report.records["mapstate"].at(1); }

    // Asks for reports until one shows what `shows` looks for.
    void WaitUntil(const std::function<bool(const Report&, const MapState&)>& shows, const char* what) {
        std::string reason;
        const bool shown = ostrel::testing::RequestReportShowing(
            program, reportPath, kSettleMs, &report,
            [&](const Report& r) {
                MapState state;
                return ParseMapState(r.records.at("mapstate").at(1), &state) && shows(r, state);
            },
            &reason);
        ASSERT_TRUE(shown) << what << ": " << reason << "\nresults: " << Results();
        ASSERT_NO_FATAL_FAILURE(ReadMap());
    }

    std::string Results() const {
        const auto found = report.records.find("results");
        return found == report.records.end() || found->second.size() < 2 ? "" : found->second[1];
    }

    std::string Notice() const {
        const auto found = report.records.find("notice");
        return found == report.records.end() || found->second.size() < 2 ? "" : found->second[1];
    }

    // Where a point of the page's viewport is on the screen.
    std::pair<int, int> OnScreen(std::pair<double, double> pagePixel) const {
        const std::vector<std::string>* view = report.Control(kMapId);
        EXPECT_NE(view, nullptr);
        if (!view) return {0, 0};
        return {report.Number("window", 1) + std::stoi(view->at(4)) + static_cast<int>(std::lround(pagePixel.first)),
                report.Number("window", 2) + std::stoi(view->at(5)) + static_cast<int>(std::lround(pagePixel.second))};
    }

    static void Mouse(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(RunCommand(command, nullptr));
    }

    static void MoveTo(std::pair<int, int> at) {
        Mouse({"mousemove", std::to_string(at.first), std::to_string(at.second)});
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

    ostrel::testing::XSession display;
    ostrel::testing::TemporaryFolder folder;
    std::string measurement;
    std::string editPath;
    fs::path reportPath;
    ChildProcess program;
    Report report;
    MapState map;
};

TEST_F(EditWindowTest, ADraggedCornerChangesTheFiguresIsKeptAndComesBackAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string fitted = Results();
    ASSERT_TRUE(map.field.fitted);
    ASSERT_TRUE(map.field.editable) << "a fitted field has handles";
    ASSERT_EQ(map.field.cornerPixels.size(), map.field.corners.size());
    ASSERT_NE(fitted.find("±"), std::string::npos) << fitted;
    const auto fittedCorners = map.field.corners;

    // J1's handle, held and dragged 40 pixels up and left in steps.
    const std::pair<int, int> from = OnScreen(map.field.cornerPixels[0]);
    ASSERT_NO_FATAL_FAILURE(MoveTo(from));
    ASSERT_NO_FATAL_FAILURE(Mouse({"mousedown", "1"}));
    for (int step = 1; step <= 8; ++step) ASSERT_NO_FATAL_FAILURE(MoveTo({from.first - 5 * step, from.second - 5 * step}));

    // While it is held, the results follow it and nothing is kept yet.
    WaitUntil([&](const Report& r, const MapState&) {
        const auto results = r.records.find("results");
        return results != r.records.end() && results->second.at(1) != fitted;
    }, "the figures while dragging");
    EXPECT_NE(Results().find("人工修改"), std::string::npos) << Results();
    EXPECT_FALSE(fs::exists(editPath)) << "nothing is written before the corner is let go";

    ASSERT_NO_FATAL_FAILURE(Mouse({"mouseup", "1"}));
    WaitUntil([&](const Report&, const MapState& state) { return state.field.byHand && fs::exists(editPath); },
              "the corner let go");
    const std::string edited = Results();
    EXPECT_NE(edited, fitted);
    EXPECT_EQ(edited.find("±"), std::string::npos) << "no interval for corners placed by hand: " << edited;
    EXPECT_GE(map.field.revision, 1);

    // The file beside holds the moved corner and the three others as fitted
    // (the page's corners come through BD-09 at six decimals: within 0.2 m).
    const auto saved = EditCorners(ostrel::testing::ReadFileBytes(editPath));
    ASSERT_EQ(saved.size(), fittedCorners.size()) << ostrel::testing::ReadFileBytes(editPath);
    int moved = 0;
    for (const auto& corner : saved) {
        double nearest = 1e9;
        for (const auto& before : fittedCorners) nearest = std::min(nearest, MetresBetween(corner, before));
        if (nearest > 1.0) ++moved;
        else EXPECT_LT(nearest, 0.2);
    }
    EXPECT_EQ(moved, 1);

    // Ctrl+Z: the fitted field and its figures, and no edit left beside.
    ASSERT_NO_FATAL_FAILURE(Mouse({"key", "ctrl+z"}));
    WaitUntil([&](const Report&, const MapState& state) { return !state.field.byHand; }, "undone");
    EXPECT_EQ(Results(), fitted);
    EXPECT_FALSE(fs::exists(editPath));

    // Ctrl+Y: the edit again.
    ASSERT_NO_FATAL_FAILURE(Mouse({"key", "ctrl+y"}));
    WaitUntil([&](const Report&, const MapState& state) { return state.field.byHand && fs::exists(editPath); },
              "redone");
    EXPECT_EQ(Results(), edited);

    // Escape lets go of the selected corner, the next one closes the window.
    ASSERT_NO_FATAL_FAILURE(Mouse({"key", "Escape"}));
    std::string reason;
    ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;

    // Started again: the edit is the field, and the notice says it was loaded.
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(map.field.byHand);
    EXPECT_EQ(Results(), edited);
    EXPECT_NE(Notice().find("已载入对"), std::string::npos) << Notice();
    EXPECT_NE(Notice().find("移动界址点1个"), std::string::npos) << Notice();
    ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
}

}  // namespace
