// The hostile-file table (tests/support/hostile_files.hpp) walked down the
// import road with a recording page and displays that draw into a real track
// plot, and through `ostrel-cli inspect` and `ostrel-cli summary` as a user
// runs them. One test per row and way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "field_lines.hpp"
#include "hostile_files.hpp"
#include "import_road.hpp"
#include "json_text.hpp"
#include "recording_page.hpp"
#include "run_process.hpp"
#include "text_checks.hpp"
#include "text_encoding.hpp"
#include "trace_capture.hpp"
#include "track_plot.hpp"

namespace ostrel {
namespace testing {
// Names the row in test output instead of dumping its bytes.
void PrintTo(const HostileFile& row, std::ostream* out) { *out << row.id; }
}  // namespace testing
namespace {

using testing::HostileFile;
using testing::Outcome;
using testing::SetUp;
using testing::TemporaryFolder;
using testing::TraceCapture;

// The window's two displays: the plot drawn into a real software surface of
// the panel's size, and the results text as the results area would show it.
class RecordingDisplays : public ImportDisplays {
public:
    RecordingDisplays() { plot.BindPlotPanel(281, 270); }
    void DrawTrackPlot(const Measurement& m) override {
        ++draws;
        plot.DrawTrackPlot(m.table);
        resultsShown = ResultsTextAsUtf8(m.results);
    }
    TrackPlot plot;
    int draws = 0;
    std::string resultsShown;
};

bool RunningAsRoot() { return geteuid() == 0; }

class HostileFileTest : public ::testing::TestWithParam<HostileFile> {
protected:
    void SetUp() override {
        if (GetParam().setUp == SetUp::Unreadable && RunningAsRoot()) {
            GTEST_SKIP() << "running as root, which reads a file whatever its permissions: "
                            "the unreadable file's row cannot be checked here";
        }
    }
};

TEST_P(HostileFileTest, ImportRoadShowsWhatTheRowSays) {
    const HostileFile& row = GetParam();
    TemporaryFolder folder;
    const std::string path = testing::MakeHostileFile(row, folder.path());
    RecordingPageDocument page;
    RecordingDisplays displays;
    auto measurement = std::make_unique<LoadedMeasurement>();
    TraceCapture trace;
    // The page is bound after the name is taken and before the file is
    // opened: the moment a vanishing file goes.
    const auto documentSource = [&]() -> PageDocument* {
        if (row.setUp == SetUp::Vanishes) unlink(path.c_str());
        return &page;
    };
    const ImportResult result = RunImport(path, documentSource, displays, *measurement);
    const ImportOutcome outcome = result.outcome;

    const bool read = row.outcome == Outcome::Read;
    const ImportOutcome expected = read                                ? ImportOutcome::Read
                                   : row.outcome == Outcome::Refused ? ImportOutcome::Refused
                                                                     : ImportOutcome::CannotOpen;
    EXPECT_EQ(outcome, expected);
    EXPECT_EQ(measurement->records.table.count, row.points);
    const std::vector<PageCall>& calls = page.Calls();
    if (row.outcome == Outcome::Refused) {
        // Nothing shows that the path holds a measurement: nothing is done.
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(trace.Texts().empty());
        EXPECT_EQ(displays.draws, 0);
        EXPECT_EQ(measurement->state.status, LoadStatus::NothingLoaded) << "the value was touched";
        EXPECT_TRUE(measurement->path.empty());
        return;
    }
    // The walk's three calls, then the field drawn over it.
    ASSERT_EQ(calls.size(), static_cast<size_t>(read ? row.points + 3 : 1));
    EXPECT_EQ(page.Lines().front(), "BDMap_Rst(\"0\")");
    for (int i = 1; i <= (read ? row.points : 0); ++i) {
        ASSERT_EQ(calls[i].name, "BDMap_PopPoints");
        ASSERT_EQ(calls[i].arguments.size(), 2u);
    }
    if (read) {
        EXPECT_EQ(page.Lines()[calls.size() - 2], "BSMap_Stack2PolyLine()");
        EXPECT_EQ(calls.back().name, "OstrelShowField");
        ASSERT_EQ(calls.back().arguments.size(), 1u);
        EXPECT_TRUE(testing::IsValidJson(calls.back().arguments[0])) << calls.back().arguments[0];
        EXPECT_EQ(measurement->AllPoints().size(), static_cast<size_t>(row.allPoints < 0 ? row.points : row.allPoints));
        if (row.field) {
            EXPECT_STREQ(FieldStatusCode(result.field.status), row.field);
        }
        if (row.editStatus) {
            // The edit is not used: the field is the walk's own, and the edit says why.
            EXPECT_EQ(result.edit.state, EditFileState::Ignored);
            EXPECT_EQ(result.edit.StatusText().rfind(row.editStatus, 0), 0u) << result.edit.StatusText();
            EXPECT_FALSE(result.field.byHand);
            EXPECT_EQ(result.field.cleaning.leftOut, 0);
            EXPECT_GT(result.field.area95, 0.0);
        } else {
            EXPECT_EQ(result.edit.state, EditFileState::None);
        }
        const std::string lines = FieldResultsLines(result.field);
        EXPECT_TRUE(testing::IsValidUtf8(lines));
        EXPECT_EQ(lines.find("nan"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("inf"), std::string::npos) << lines;
    }
    const std::vector<std::string> traced =
        read ? std::vector<std::string>{"root@quarra: open src file ok...\r\n", "root@miravo: 281 x 270."}
             : std::vector<std::string>{"root@quarra: can't open src file...\r\n"};
    EXPECT_EQ(trace.Texts(), traced);

    EXPECT_EQ(displays.draws, read ? 1 : 0) << "the plot and results area are drawn only for a file read";
    if (read) {
        ASSERT_NE(displays.plot.Frame(), nullptr);
    }

    // The records: a results text within its 511 bytes that shows as
    // well-formed UTF-8, whatever the file held.
    const size_t length = strnlen(measurement->records.results.bytes, kResultsTextSize);
    EXPECT_LE(length, static_cast<size_t>(kResultsTextSize - 1));
    const std::string results = ResultsTextAsUtf8(measurement->records.results);
    EXPECT_TRUE(testing::IsValidUtf8(results)) << results;
    if (!row.results.empty()) {
        EXPECT_EQ(results, row.results);
    } else {
        const std::string start = testing::HostileResultsStart(row);
        EXPECT_EQ(results.compare(0, start.size(), start), 0) << results;
    }
    if (read) {
        EXPECT_EQ(displays.resultsShown, results);
    }
}

TEST_P(HostileFileTest, InspectPrintsWhatTheRowSays) {
    const HostileFile& row = GetParam();
    TemporaryFolder folder;
    const std::string path = testing::MakeHostileFile(row, folder.path());
    if (row.setUp == SetUp::Vanishes) unlink(path.c_str());
    const testing::ProcessResult run = testing::RunProcess({OSTREL_CLI, "inspect", path});
    EXPECT_EQ(run.exitCode, row.cliExit) << run.err;
    const std::string& where = row.cliExit == 0 ? run.out : run.err;
    EXPECT_NE(where.find(row.cliText), std::string::npos) << where.substr(0, 2000);
    EXPECT_TRUE(testing::IsValidUtf8(run.out));
    EXPECT_TRUE(testing::IsValidUtf8(run.err));
    if (row.cliExit == 0) {
        EXPECT_EQ(run.err, "");
        // Each line of the results text stands indented in the output.
        const std::string results = row.results.empty() ? testing::HostileResultsStart(row) : row.results;
        const std::string stampLine = results.substr(0, results.find("\r\n"));
        EXPECT_NE(run.out.find("results:\n  " + stampLine + "\n"), std::string::npos) << run.out.substr(0, 2000);
    } else {
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

// The summary of the row's folder, as a season's files are summarised: one
// row for the file, read or skipped with the reason inspect gives, and with
// what became of the edit beside it. A folder
// is walked into rather than read, and a vanished file is not listed, so
// those rows are the road's and inspect's alone.
TEST_P(HostileFileTest, SummaryListsWhatTheRowSays) {
    const HostileFile& row = GetParam();
    if (row.setUp == SetUp::Folder || row.setUp == SetUp::Vanishes) GTEST_SKIP() << "not a file in a folder";
    TemporaryFolder folder;
    const std::string path = testing::MakeHostileFile(row, folder.path());
    const testing::ProcessResult run = testing::RunProcess({OSTREL_CLI, "summary", folder.path(), "--format", "json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(testing::IsValidUtf8(run.out));
    if (row.outcome == Outcome::Read) {
        EXPECT_NE(run.out.find("\"read\":1,\"skipped\":0"), std::string::npos) << run.out.substr(0, 2000);
        const int points = row.allPoints < 0 ? row.points : row.allPoints;
        EXPECT_NE(run.out.find("\"points\":" + std::to_string(points) + ","), std::string::npos) << run.out;
        // The edit beside the file is no row of its own (the counts above), and its row says what became of it.
        std::string status = JsonString(row.editStatus ? row.editStatus : "none", JsonTextMode::Data);
        if (row.editStatus) status.pop_back();
        EXPECT_NE(run.out.find("\"field_by_hand\":false,\"edited\":false,\"edit_status\":" + status), std::string::npos)
            << run.out;
    } else {
        EXPECT_NE(run.out.find("\"read\":0,\"skipped\":1"), std::string::npos) << run.out;
        // The reason as the JSON text gives it, from its start.
        std::string reason = JsonString(row.cliText, JsonTextMode::Data);
        reason.pop_back();
        EXPECT_NE(run.out.find("\"reason\":" + reason), std::string::npos) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileFileTest, ::testing::ValuesIn(testing::HostileFiles()),
                         [](const ::testing::TestParamInfo<HostileFile>& info) { return info.param.id; });

}  // namespace
}  // namespace ostrel
