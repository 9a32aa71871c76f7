// The archive window in the real program on a private display: `ostrel
// --archive FOLDER` over 2,000 generated measurement files, driven with
// xdotool beside the main window (which stays modal): the list holds every
// measurement, the filter box narrows it, a double click on a row imports
// that file into the main window, 全部显示在地图 draws the fields listed
// and a filter changed afterwards redraws them; the program then ends with
// the window open. What the windows show is read from the program's
// OSTREL_TEST_REPORT description (the archive's records, the results area,
// the map page's OstrelMapState and OstrelArchiveState).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <filesystem>
#include <fstream>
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
using ostrel::testing::kMainTitle;
using ostrel::testing::MapState;
using ostrel::testing::ParseMapState;
using ostrel::testing::Report;
using ostrel::testing::RunCommand;
using ostrel::testing::SplitTabs;
using ostrel::testing::TemporaryFolder;
using ostrel::testing::XSession;

constexpr int kReportWaitMs = 40000;
constexpr int kSettleMs = 30000;
constexpr int kExitWaitMs = 10000;
constexpr int kFiles = 2000;
constexpr int kRenamedEvery = 20;  // every 20th file is named "plotA-..."
constexpr int kFilterId = 3001;
constexpr int kShowOnMapId = 3007;
constexpr int kExportId = 3008;
constexpr int kResultsId = 1005;
constexpr int kMapId = 1001;

// The archive's records of a report file: each control's screen rectangle
// by id (the report keeps the first line of a kind only).
std::map<int, std::vector<int>> ArchiveControls(const fs::path& report) {
    std::map<int, std::vector<int>> controls;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> fields = SplitTabs(line);
        if (fields.size() == 6 && fields[0] == "archivecontrol") {
            controls[std::stoi(fields[1])] = {std::stoi(fields[2]), std::stoi(fields[3]), std::stoi(fields[4]),
                                              std::stoi(fields[5])};
        }
    }
    return controls;
}

class ArchiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(display.Start(&reason)) << reason;
        archive = fs::path(folder.path()) / "archive";
        reportPath = fs::path(folder.path()) / "report.txt";
        // Device files as the device names and writes them, 100 a folder.
        ASSERT_TRUE(RunCommand({"python3", OSTREL_MAKE_ARCHIVE, archive.string(), std::to_string(kFiles), "--kind",
                                "small"},
                               nullptr));
        int n = 0;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(archive)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        ASSERT_EQ(files.size(), static_cast<size_t>(kFiles));
        for (const fs::path& file : files) {
            if (n++ % kRenamedEvery != 0) continue;
            const fs::path renamed = file.parent_path() / ("plotA-" + file.filename().string());
            fs::rename(file, renamed);
            if (first.empty()) first = renamed;
        }
    }

    void Start(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {OSTREL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(program.Start(argv, {"OSTREL_TEST_REPORT=" + reportPath.string()}));
        std::string reason;
        ASSERT_TRUE(ostrel::testing::WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
    }

    // Asks for reports until the archive's record shows what `shows` looks for.
    void WaitForArchive(const std::function<bool(const std::vector<std::string>&)>& shows, const char* what) {
        std::string reason;
        const bool seen = ostrel::testing::RequestReportShowing(
            program, reportPath, kSettleMs, &report,
            [&shows](const Report& r) { return r.records.count("archive") && shows(r.records.at("archive")); },
            &reason);
        std::string last;
        if (report.records.count("archive")) {
            for (const std::string& field : report.records.at("archive")) last += field + " | ";
        }
        ASSERT_TRUE(seen) << what << ": " << reason << "; the archive said: " << last;
    }

    static void Click(const std::vector<int>& rect, int clicks = 1) {
        const std::string x = std::to_string(rect[0] + rect[2] / 2), y = std::to_string(rect[1] + rect[3] / 2);
        ASSERT_TRUE(RunCommand({"xdotool", "mousemove", x, y, "click", "--repeat", std::to_string(clicks),
                                "--delay", "80", "1"},
                               nullptr));
    }

    // A click on the main window's results area gives it the keyboard.
    void ActivateMainWindow() {
        const std::pair<int, int> results = ostrel::testing::CentreOf(report, kResultsId);
        ASSERT_GE(results.first, 0);
        ASSERT_TRUE(RunCommand({"xdotool", "mousemove", std::to_string(results.first), std::to_string(results.second),
                                "click", "1"},
                               nullptr));
        ASSERT_FALSE(ostrel::testing::WaitForActiveWindowNamed(kMainTitle).empty());
    }

    std::string ArchiveState() {
        return report.records.count("archivemap") ? report.records.at("archivemap").at(1) : "";
    }

    XSession display;
    TemporaryFolder folder;
    fs::path archive;
    fs::path first;  // the first file renamed, the earliest of them by its stamp
    fs::path reportPath;
    ChildProcess program;
    Report report;
};

TEST_F(ArchiveWindowTest, ListsFiltersOpensAndShowsTheArchiveOnTheMap) {
    ASSERT_NO_FATAL_FAILURE(Start({"--archive", archive.string()}));
    ASSERT_NO_FATAL_FAILURE(WaitForArchive([](const std::vector<std::string>& a) { return a.at(3) == "1"; },
                                           "the reading never ended"));
    const std::vector<std::string>& listed = report.records.at("archive");
    EXPECT_EQ(listed.at(1), std::to_string(kFiles));
    EXPECT_EQ(listed.at(2), std::to_string(kFiles));
    EXPECT_EQ(listed.at(4), "2000 条测量，0 个文件未能读取");
    EXPECT_EQ(listed.at(5), "") << "no notice";
    EXPECT_EQ(listed.at(6), "档案 — " + archive.string());

    // The filter box takes the keys although the main window is modal.
    std::map<int, std::vector<int>> controls = ArchiveControls(reportPath);
    ASSERT_TRUE(controls.count(kFilterId));
    ASSERT_NO_FATAL_FAILURE(Click(controls[kFilterId]));
    ASSERT_TRUE(RunCommand({"xdotool", "type", "--delay", "60", "PLOTA"}, nullptr));
    const std::string narrowed = std::to_string(kFiles / kRenamedEvery);
    ASSERT_NO_FATAL_FAILURE(WaitForArchive([&](const std::vector<std::string>& a) { return a.at(1) == narrowed; },
                                           "the filter did not narrow the list"));
    EXPECT_EQ(report.records.at("archive").at(4), "2000 条测量，0 个文件未能读取，列出 100 条");

    // A double click on the first row imports its file, as an import would.
    ASSERT_TRUE(report.records.count("archiverow"));
    const std::vector<std::string>& row = report.records.at("archiverow");
    fs::remove(reportPath);
    ASSERT_NO_FATAL_FAILURE(Click({std::stoi(row.at(1)) + 40, std::stoi(row.at(2)), 0, std::stoi(row.at(4))}, 2));
    std::string reason;
    ASSERT_TRUE(ostrel::testing::WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
    MapState map;
    ASSERT_TRUE(ParseMapState(report.records.at("mapstate").at(1), &map));
    ostrel::testing::Inspected inspected;
    ASSERT_TRUE(ostrel::testing::InspectWithCli({OSTREL_CLI}, first.string(), &inspected, &reason)) << reason;
    EXPECT_EQ(map.received.size(), inspected.mapTexts.size()) << "the walk of " << first;
    const std::string results = report.records.at("results").at(1);
    EXPECT_NE(results.find(ostrel::testing::AsShown(inspected.fieldLines)), std::string::npos) << results;
    EXPECT_EQ(results.rfind(ostrel::testing::AsShown(inspected.results), 0), 0u)
        << "the device's results first: " << results;

    // 全部显示在地图: every field listed, then all once the filter is cleared.
    controls = ArchiveControls(reportPath);
    ASSERT_TRUE(controls.count(kShowOnMapId));
    ASSERT_NO_FATAL_FAILURE(Click(controls[kShowOnMapId]));
    ASSERT_NO_FATAL_FAILURE(WaitForArchive(
        [&](const std::vector<std::string>&) { return ArchiveState().find("\"drawn\":100,") != std::string::npos; },
        "the fields listed were not drawn"));
    EXPECT_NE(ArchiveState().find("\"fields\":100,"), std::string::npos) << ArchiveState();
    EXPECT_NE(ArchiveState().find("\"refused\":0,"), std::string::npos) << ArchiveState();

    // A click on a field, where no other lies, opens it in the main window
    // (the page's message, read as data), which then shows it alone.
    std::smatch clickable;
    const std::string drawnState = ArchiveState();
    ASSERT_TRUE(std::regex_search(drawnState, clickable, std::regex(R"("pixel":\[(-?\d+),(-?\d+)\])")))
        << "no field clear of the others: " << drawnState;
    const std::vector<std::string>* mapView = report.Control(kMapId);
    ASSERT_NE(mapView, nullptr);
    const int mapX = report.Number("window", 1) + std::stoi(mapView->at(4)) + std::stoi(clickable[1]);
    const int mapY = report.Number("window", 2) + std::stoi(mapView->at(5)) + std::stoi(clickable[2]);
    // Each file's stamp heads its results: another file, other results.
    const std::string resultsBefore = report.records.at("results").at(1);
    fs::remove(reportPath);
    ASSERT_TRUE(RunCommand({"xdotool", "mousemove", std::to_string(mapX), std::to_string(mapY), "sleep", "0.3",
                            "click", "1"},
                           nullptr));
    ASSERT_TRUE(ostrel::testing::WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
    // On two loaded cores the first report after the click has been seen to
    // hold the map as the import reset it, before its walk: the walk is asked
    // for until it is there.
    ostrel::testing::RequestReportShowing(
        program, reportPath, kSettleMs, &report,
        [](const Report& r) {
            MapState state;
            return ParseMapState(r.records.at("mapstate").at(1), &state) && !state.received.empty();
        },
        &reason);
    ASSERT_TRUE(ParseMapState(report.records.at("mapstate").at(1), &map));
    EXPECT_FALSE(map.received.empty()) << "nothing opened";
    EXPECT_TRUE(map.drawn);
    EXPECT_NE(report.records.at("results").at(1), resultsBefore) << "the file opened before is still shown";
    EXPECT_NE(ArchiveState().find("\"drawnAs\":\"none\""), std::string::npos) << ArchiveState();
    ASSERT_NO_FATAL_FAILURE(Click(controls[kShowOnMapId]));
    ASSERT_NO_FATAL_FAILURE(WaitForArchive(
        [&](const std::vector<std::string>&) { return ArchiveState().find("\"drawn\":100,") != std::string::npos; },
        "the fields were not drawn again"));
    ASSERT_NO_FATAL_FAILURE(Click(controls[kFilterId]));
    ASSERT_TRUE(RunCommand({"xdotool", "key", "--delay", "60", "ctrl+a", "BackSpace"}, nullptr));
    ASSERT_NO_FATAL_FAILURE(WaitForArchive(
        [&](const std::vector<std::string>&) { return ArchiveState().find("\"drawn\":2000,") != std::string::npos; },
        "the map did not follow the filter"));

    // 导出所列, through its dialog: the 2,000 rows listed as a CSV, then as a
    // GeoPackage, which the window writes through its GDAL module.
    ASSERT_TRUE(controls.count(kExportId));
    for (const char* name : {"listed.csv", "listed.gpkg"}) {
        SCOPED_TRACE(name);
        const fs::path file = fs::path(folder.path()) / name;
        const std::string archiveWindow = ostrel::testing::WaitForActiveWindowNamed("档案 — " + archive.string());
        ASSERT_FALSE(archiveWindow.empty());
        ASSERT_NO_FATAL_FAILURE(Click(controls[kExportId]));
        ASSERT_FALSE(ostrel::testing::WaitForActiveWindowNamed("导出所列").empty()) << "no save dialog";
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+a"}, nullptr));
        ASSERT_TRUE(RunCommand({"xdotool", "type", "--delay", "20", file.string()}, nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(RunCommand({"xdotool", "key", "Return"}, nullptr));
        for (int waited = 0; waited < 30000 && !fs::exists(file); waited += 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(fs::exists(file)) << "nothing written";
    }
    std::ifstream csv(fs::path(folder.path()) / "listed.csv");
    int lines = 0;
    for (std::string line; std::getline(csv, line);) ++lines;
    EXPECT_EQ(lines, 1 + kFiles) << "the heading and every row listed";
    EXPECT_TRUE(fs::exists(fs::path(folder.path()) / "listed.csvt"));
    std::string layers;
    ASSERT_TRUE(RunCommand({"ogrinfo", "-ro", "-so", "-al", (fs::path(folder.path()) / "listed.gpkg").string()},
                           &layers));
    EXPECT_NE(layers.find("Layer name: tracks\n"), std::string::npos) << layers;
    EXPECT_NE(layers.find("Feature Count: 2000\n"), std::string::npos) << layers;

    // The program ends with the archive window open.
    ASSERT_NO_FATAL_FAILURE(ActivateMainWindow());
    ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
}

// Escape closes the archive window, and the main window goes on without it.
// (Stopping a reading half done is archive_reading_test's.)
TEST_F(ArchiveWindowTest, EscapeClosesTheArchiveAndTheMainWindowGoesOn) {
    ASSERT_NO_FATAL_FAILURE(Start({"--archive", archive.string()}));
    ASSERT_NO_FATAL_FAILURE(WaitForArchive([](const std::vector<std::string>&) { return true; }, "no archive window"));
    // The archive window is shown last: it has the keyboard.
    ASSERT_FALSE(ostrel::testing::WaitForActiveWindowNamed("档案 — " + archive.string()).empty());
    ASSERT_TRUE(RunCommand({"xdotool", "key", "Escape"}, nullptr));
    std::string reason;
    const bool gone = ostrel::testing::RequestReportShowing(
        program, reportPath, kSettleMs, &report, [](const Report& r) { return !r.records.count("archive"); }, &reason);
    ASSERT_TRUE(gone) << reason;
    ASSERT_NO_FATAL_FAILURE(ActivateMainWindow());
    ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
}

}  // namespace
