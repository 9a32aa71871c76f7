#include "import_road.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "field_lines.hpp"
#include "file_helpers.hpp"
#include "recording_page.hpp"
#include "sample_files.hpp"
#include "text_checks.hpp"
#include "text_encoding.hpp"
#include "trace_capture.hpp"

namespace ostrel {
namespace {

using testing::TemporaryFolder;
using testing::TraceCapture;

// The displays of a window that records what it was asked to show.
class RecordingDisplays : public ImportDisplays {
public:
    void DrawTrackPlot(const Measurement& m) override {
        ++draws;
        pointsDrawn = m.table.count;
        resultsShown = ResultsTextAsUtf8(m.results);
    }
    void ShowField(const LoadedMeasurement&, const FittedField& field) override {
        EXPECT_EQ(draws, fieldsShown + 1) << "the field's lines come after the plot and the results text";
        ++fieldsShown;
        fieldLines = FieldResultsLines(field);
    }
    int draws = 0;
    int fieldsShown = 0;
    int pointsDrawn = -1;
    std::string resultsShown;
    std::string fieldLines;
};

struct Import {
    ImportOutcome outcome;
    std::vector<std::string> pageLines;
    std::vector<std::string> trace;
};

Import RunOn(const std::string& path, RecordingPageDocument& page, RecordingDisplays& displays,
             LoadedMeasurement& measurement) {
    TraceCapture trace;
    const ImportOutcome outcome = RunImport(path, [&page] { return &page; }, displays, measurement).outcome;
    return Import{outcome, page.Lines(), trace.Texts()};
}

const std::string kOnePointBytes = Utf8ToGbk("2015-04-09,20:25:01,30.0,114.0\r\n面积: 1234.5平方米(1.85亩)\r\n");

// What the page is told of a walk that is no field and left nothing out.
const std::string kNoField =
    "OstrelShowField(\"{\\\"fitted\\\":false,\\\"corners\\\":[],\\\"cornersWgs84\\\":[],\\\"removed\\\":[],\\\"excluded\\\":[],"
    "\\\"editable\\\":false,\\\"byHand\\\":false,\\\"revision\\\":0}\")";

TEST(ImportRoad, WalksFromThePathToTheMapThePlotAndTheResults) {
    struct {
        const char* why;
        std::string name;
        std::string bytes;
        ImportOutcome outcome;
        std::vector<std::string> pageLines;
        int draws;
    } const cases[] = {
        {"one data line", "面积测量2015年04月09日20时25分00秒.nmea", kOnePointBytes, ImportOutcome::Read,
         {"BDMap_Rst(\"0\")", "BDMap_PopPoints(\"30.003779\",\"114.011960\")", "BSMap_Stack2PolyLine()", kNoField}, 1},
        {"area and vehicle words: an area, reset in vehicle mode", "面积车载测量2015年04月09日20时25分00秒.nmea",
         kOnePointBytes, ImportOutcome::Read,
         {"BDMap_Rst(\"1\")", "BDMap_PopPoints(\"30.003779\",\"114.011960\")", "BSMap_Stack2PolyLine()", kNoField}, 1},
        {"no .nmea: refused before anything", "面积测量2015年04月09日20时25分00秒.txt", kOnePointBytes,
         ImportOutcome::Refused, {}, 0},
        {"no 测量: refused before anything", "面积2015年04月09日20时25分00秒.nmea", kOnePointBytes,
         ImportOutcome::Refused, {}, 0},
        {"text lines only", "距离测量2015年04月11日16时05分09秒.nmea", Utf8ToGbk("曲线: 0.00m\r\n"),
         ImportOutcome::Read, {"BDMap_Rst(\"0\")", "BSMap_Stack2PolyLine()", kNoField}, 1},
        {"points in line order, whatever their times", "长宽测量2015年04月12日07时00分00秒.nmea",
         "2015-04-12,07:00:09,30.0,114.0\r\n2015-04-12,07:00:01,0,0\r\n", ImportOutcome::Read,
         {"BDMap_Rst(\"0\")", "BDMap_PopPoints(\"30.003779\",\"114.011960\")",
          "BDMap_PopPoints(\"0.006000\",\"0.006500\")", "BSMap_Stack2PolyLine()", kNoField},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TemporaryFolder folder;
        const std::string path = folder.Write(c.name, c.bytes);
        RecordingPageDocument page;
        RecordingDisplays displays;
        auto measurement = std::make_unique<LoadedMeasurement>();
        const Import run = RunOn(path, page, displays, *measurement);
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.pageLines, c.pageLines);
        EXPECT_EQ(displays.draws, c.draws);
        if (c.outcome == ImportOutcome::Refused) {
            EXPECT_TRUE(run.trace.empty()) << "a refused name is not traced";
            EXPECT_EQ(measurement->records.results.bytes[0], '\0') << "the records stay as they were";
        } else {
            EXPECT_EQ(run.trace, std::vector<std::string>{"root@quarra: open src file ok...\r\n"});
        }
    }
}

TEST(ImportRoad, ShowsTheStampLineAndTheFilesTextLines) {
    TemporaryFolder folder;
    const std::string path = folder.Write("面积测量2015年04月09日20时25分00秒.nmea", kOnePointBytes);
    RecordingPageDocument page;
    RecordingDisplays displays;
    auto measurement = std::make_unique<LoadedMeasurement>();
    RunOn(path, page, displays, *measurement);
    EXPECT_EQ(displays.pointsDrawn, 1);
    EXPECT_EQ(displays.resultsShown, "时间: 2015-04-09 20:25:00\r\n面积: 1234.5平方米(1.85亩)\r\n");
}

// After the walk, the page draws the fitted field: its corners, J1 first, in
// the map's datum as the walk's points are; and Ostrel's lines follow the
// device's results, which stay as the file has them.
TEST(ImportRoad, TheFieldIsDrawnOverTheWalkAndItsLinesFollowTheResults) {
    RecordingPageDocument page;
    RecordingDisplays displays;
    auto measurement = std::make_unique<LoadedMeasurement>();
    TraceCapture trace;
    const ImportResult result = RunImport(testing::SamplePath(testing::kAreaSampleName), [&page] { return &page; },
                                          displays, *measurement);
    ASSERT_EQ(result.outcome, ImportOutcome::Read);
    ASSERT_TRUE(result.field.IsFitted()) << FieldStatusCode(result.field.status);
    EXPECT_EQ(result.field.corners.size(), 4u);

    const std::vector<PageCall>& calls = page.Calls();
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(measurement->records.table.count) + 3);
    EXPECT_EQ(calls[calls.size() - 2].name, "BSMap_Stack2PolyLine") << "the walk's calls are as they were";
    ASSERT_EQ(calls.back().name, "OstrelShowField");
    const std::string& json = calls.back().arguments.at(0);
    EXPECT_TRUE(testing::IsValidJson(json)) << json;
    EXPECT_EQ(json.rfind("{\"fitted\":true,\"corners\":[[", 0), 0u) << json;
    std::size_t corners = 0;
    for (std::size_t at = json.find("],["); at != std::string::npos && at < json.find("]],"); at = json.find("],[", at + 1)) {
        ++corners;
    }
    EXPECT_EQ(corners + 1, 4u) << json;
    // BD-09, six decimals, as the walk's points: the first point's call and
    // the corners lie within some metres of each other.
    EXPECT_NE(json.find("[30.52"), std::string::npos) << json;

    EXPECT_EQ(displays.fieldsShown, 1);
    EXPECT_EQ(displays.fieldLines.rfind("地块: ", 0), 0u) << displays.fieldLines;
    EXPECT_NE(displays.fieldLines.find("界址点: 4个\r\n"), std::string::npos) << displays.fieldLines;
    EXPECT_NE(displays.fieldLines.find("剔除跳点: 0个, 合并停留: "), std::string::npos) << displays.fieldLines;
    EXPECT_EQ(displays.resultsShown.find("地块"), std::string::npos) << "the device's results stay its own";
}

// The file goes between the dialog and the open: the map is reset and shows
// no track, while plot and results keep the previous measurement.
TEST(ImportRoad, AFileThatCannotBeOpenedResetsTheMapAlone) {
    TemporaryFolder folder;
    const std::string first = folder.Write("面积测量2015年04月09日20时25分00秒.nmea", kOnePointBytes);
    const std::string folderAsFile = folder.path() + "/车载测量2016年01月02日03时04分05秒.nmea";
    mkdir(folderAsFile.c_str(), 0755);
    for (const std::string& missing :
         {folder.path() + "/距离测量2016年01月02日03时04分05秒.nmea", folderAsFile}) {
        SCOPED_TRACE(missing);
        RecordingDisplays displays;
        auto measurement = std::make_unique<LoadedMeasurement>();
        RecordingPageDocument firstPage;
        RunOn(first, firstPage, displays, *measurement);
        ASSERT_EQ(displays.draws, 1);

        RecordingPageDocument page;
        const Import run = RunOn(missing, page, displays, *measurement);
        EXPECT_EQ(run.outcome, ImportOutcome::CannotOpen);
        const bool vehicle = missing == folderAsFile;
        EXPECT_EQ(run.pageLines, std::vector<std::string>{vehicle ? "BDMap_Rst(\"1\")" : "BDMap_Rst(\"0\")"});
        EXPECT_EQ(run.trace, std::vector<std::string>{"root@quarra: can't open src file...\r\n"});
        EXPECT_EQ(displays.draws, 1) << "the plot is not redrawn";
        EXPECT_EQ(displays.pointsDrawn, 1);
        EXPECT_EQ(measurement->records.table.count, 0);
        EXPECT_EQ(ResultsTextAsUtf8(measurement->records.results), "时间: 2016-01-02 03:04:05\r\n");
    }
}

TEST(ImportRoad, TheSameFileTwiceGivesTheSameCalls) {
    TemporaryFolder folder;
    const std::string path = folder.Write("面积测量2015年04月09日20时25分00秒.nmea", kOnePointBytes);
    RecordingDisplays displays;
    auto measurement = std::make_unique<LoadedMeasurement>();
    RecordingPageDocument firstPage, secondPage;
    const Import first = RunOn(path, firstPage, displays, *measurement);
    const std::string firstResults = displays.resultsShown;
    const Import second = RunOn(path, secondPage, displays, *measurement);
    EXPECT_EQ(first.pageLines, second.pageLines);
    EXPECT_EQ(displays.resultsShown, firstResults);
    EXPECT_EQ(displays.draws, 2);
}

// Page failures are traced by the bridge and never stop the import.
TEST(ImportRoad, APageWithoutTheFunctionsStillGetsThePlotAndResults) {
    TemporaryFolder folder;
    const std::string path = folder.Write("面积测量2015年04月09日20时25分00秒.nmea", kOnePointBytes);
    for (bool noDocument : {false, true}) {
        SCOPED_TRACE(noDocument ? "no document" : "a page without the functions");
        RecordingPageDocument page(std::vector<std::string>{});
        RecordingDisplays displays;
        auto measurement = std::make_unique<LoadedMeasurement>();
        TraceCapture trace;
        const ImportOutcome outcome =
            RunImport(path, [&]() -> PageDocument* { return noDocument ? nullptr : &page; }, displays, *measurement)
                .outcome;
        EXPECT_EQ(outcome, ImportOutcome::Read);
        EXPECT_EQ(displays.draws, 1);
        EXPECT_TRUE(page.Lines().empty());
        EXPECT_GE(trace.Lines().size(), 4u) << "each failed call is traced";
    }
}

}  // namespace
}  // namespace ostrel
