// The hostile-file table (tests/support/hostile_files.hpp) in the real
// program: each file named on the command line, as a file manager's "Open
// with" does, on one private display. Whatever the file holds, the program
// stays up, describes its window, shows well-formed text, draws nothing but
// the ground and the track, hands the map exactly the points it kept and the
// field `ostrel-cli inspect` says it fits, and says in its notice line what
// became of a file it could not show; logs of other receivers among them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "hostile_files.hpp"
#include "text_checks.hpp"
#include "window_report.hpp"
#include "x_session.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::testing::AsShown;
using ostrel::testing::HostileFile;
using ostrel::testing::Outcome;
using ostrel::testing::SetUp;
using ostrel::testing::TemporaryFolder;
using ostrel::testing::ChildProcess;
using ostrel::testing::MapState;
using ostrel::testing::Report;

constexpr int kReportWaitMs = 40000;
constexpr int kExitWaitMs = 5000;

// The notice line after each row, started on its file: what the window says
// is its own, so it is written down here. The plot and the results still
// show what start-up put there. "…" stands for a parser's message.
const std::string kStillStartUp = "图形和结果仍是启动时的内容。";
const std::string kNoPoints = "中没有可用的定位点，地图和图形上没有轨迹。";
const std::string kDevice = "“面积测量2015年04月09日20时25分00秒.nmea”";
const std::string kEditIgnored = "对" + kDevice + "的修改未采用：…，地块按轨迹拟合；再修改时原文件另存为 .broken。";
const std::string kNeither = "既不是测量文件的名称（文件名中没有“.nmea”），也不是 Ostrel 能读的记录（NMEA 0183、GPX、KML 或 GeoJSON）。";

const std::map<std::string, std::string>& ExpectedNotices() {
    static const std::map<std::string, std::string> notices = {
        {"empty", kDevice + kNoPoints},
        {"garbage", kDevice + kNoPoints},
        {"megabyte_line", ""},
        {"five_thousand_points", ""},
        {"not_finite", ""},
        {"missing_numbers", ""},
        {"nul_bytes", ""},
        {"invalid_gbk", kDevice + kNoPoints},
        {"lf_only", ""},
        {"long_text_line", kDevice + kNoPoints},
        {"lead_byte_after_a_cut", kDevice + kNoPoints},
        {"vanishes", kDevice + "无法打开：没有这个文件或文件夹。地图已清空，" + kStillStartUp},
        {"unreadable", kDevice + "无法打开：没有权限。地图已清空，" + kStillStartUp},
        {"folder", kDevice + "无法打开：这是一个文件夹。地图已清空，" + kStillStartUp},
        {"named_pipe", kDevice + "无法打开：不是普通文件。地图已清空，" + kStillStartUp},
        {"link_to_dev_zero", kDevice + "无法打开：不是普通文件。地图已清空，" + kStillStartUp},
        {"socket", kDevice + "无法打开：不是普通文件。地图已清空，" + kStillStartUp},
        {"over_64_mib", kDevice + "无法打开：文件大于 64 MiB。地图已清空，" + kStillStartUp},
        // Walks that are no field are shown: the results area says why no
        // field was fitted, the notice line nothing.
        {"standing_still", ""},
        {"there_and_back", ""},
        {"figure_eight", ""},
        {"two_laps", ""},
        {"all_at_zero", ""},
        {"spikes", ""},
        // A good walk with an edit beside it that cannot be used: shown
        // fitted from the walk, the notice line saying why the edit was not.
        {"edit_not_json", kEditIgnored},
        {"edit_unknown_version", kEditIgnored},
        {"edit_nan", kEditIgnored},
        {"edit_1e999", kEditIgnored},
        {"edit_off_the_earth", kEditIgnored},
        {"edit_two_corners", kEditIgnored},
        {"edit_201_corners", kEditIgnored},
        {"edit_over_1_mib", kEditIgnored},
        {"edit_folder", kEditIgnored},
        {"edit_other_measurement", kEditIgnored},
        {"edit_excluded_no_fix", kEditIgnored},
        {"text_file", "“notes.txt”" + kNeither + "地图、" + kStillStartUp},
        {"log_without_fix", "“receiver.log”是没有定位的记录：接收机没有得到可用的定位点，地图和图形上没有轨迹。"},
        {"log_of_5000_fixes", ""},
        {"log_then_garbage", ""},
        {"log_truncated_gpx", "“walk.gpx”是无法读取的记录：GPX: …。地图、" + kStillStartUp},
        {"log_truncated_geojson", "“walk.geojson”是无法读取的记录：GeoJSON: …。地图、" + kStillStartUp},
        {"log_entity_bomb", "“bomb.gpx”是无法读取的记录：GPX: …。地图、" + kStillStartUp},
        {"log_named_pipe", "“walk.gpx”无法打开：不是普通文件。地图、" + kStillStartUp},
        {"log_link_to_dev_zero", "“walk.nmea.log”无法打开：不是普通文件。地图、" + kStillStartUp},
        {"log_over_64_mib", "“walk.kml”无法打开：文件大于 64 MiB。地图、" + kStillStartUp},
        {"log_folder", "“walk.gpx”无法打开：这是一个文件夹。地图、" + kStillStartUp},
    };
    return notices;
}

// The notice matches the expected text, "…" standing for any text.
bool NoticeMatches(const std::string& notice, const std::string& expected) {
    const std::string any = "…";
    const size_t at = expected.find(any);
    if (at == std::string::npos) return notice == expected;
    const std::string before = expected.substr(0, at), after = expected.substr(at + any.size());
    return notice.size() >= before.size() + after.size() && notice.compare(0, before.size(), before) == 0 &&
           notice.compare(notice.size() - after.size(), after.size(), after) == 0;
}

// One row: the program started on the row's file, its report checked, the
// program closed as a user closes it.
void CheckRow(const HostileFile& row) {
    TemporaryFolder folder;
    const std::string file = ostrel::testing::MakeHostileFile(row, folder.path());
    // Named on the command line and gone before the window opens it.
    if (row.setUp == SetUp::Vanishes) fs::remove(file);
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
        // The device's lines as the file has them, then Ostrel's about the
        // field, which the page draws as the road tells it.
        ostrel::testing::Inspected inspected;
        ASSERT_TRUE(ostrel::testing::InspectWithCli({OSTREL_CLI}, file, &inspected, &reason)) << reason;
        if (!row.results.empty()) {
            EXPECT_EQ(results, AsShown(row.results + inspected.fieldLines));
        } else {
            EXPECT_EQ(results.rfind(AsShown(ostrel::testing::HostileResultsStart(row)), 0), 0u) << results.substr(0, 300);
            const std::string lines = AsShown(inspected.fieldLines);
            EXPECT_TRUE(results.size() >= lines.size() &&
                        results.compare(results.size() - lines.size(), lines.size(), lines) == 0)
                << results.substr(0, 300);
        }
        EXPECT_TRUE(map.field.shown);
        EXPECT_EQ(map.field.refused, 0) << "the page refused the program's field";
        EXPECT_EQ(map.field.fitted, inspected.fieldFitted);
        if (row.field) {
            EXPECT_EQ(map.field.fitted, std::string(row.field) == "fitted") << row.field;
        }
        EXPECT_EQ(map.field.corners.size(), inspected.fieldCorners.size());
        EXPECT_EQ(static_cast<size_t>(map.field.removedMarks), inspected.removedSent);
        EXPECT_GT(std::stol(plot.at(1)), 0) << "no plot frame";
    } else {
        // The map reset alone (or, for a path refused, not even that: the
        // map has only ever been in its first mode); the plot and the
        // results show start-up's.
        EXPECT_TRUE(map.received.empty());
        EXPECT_FALSE(map.drawn);
        EXPECT_FALSE(map.field.shown);
        EXPECT_EQ(results.rfind("时间：", 0), 0u) << "not the start-up time: " << results;
        EXPECT_EQ(plot.at(3), "0");
    }

    const auto expected = ExpectedNotices().find(row.id);
    ASSERT_NE(expected, ExpectedNotices().end()) << "no notice written down for the row";
    const std::string notice = report.records["notice"].at(1);
    EXPECT_TRUE(NoticeMatches(notice, expected->second)) << "the notice line: " << notice;

    ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
}

// One process and one display for every row: a row costs a start of the
// program, not of a display server.
TEST(HostileWindowTest, EveryRowLeavesTheProgramUpWithWellFormedDisplays) {
    ostrel::testing::XSession display;
    std::string reason;
    ASSERT_TRUE(display.Start(&reason)) << reason;
    for (const HostileFile& row : ostrel::testing::HostileFiles()) {
        if (row.setUp == SetUp::Unreadable && geteuid() == 0) {
            std::printf("skipped %s: root reads a file whatever its permissions\n", row.id);
            continue;
        }
        SCOPED_TRACE(std::string(row.id) + ": " + row.why);
        CheckRow(row);
    }
}

}  // namespace
