// The main window in this process: what DrawTrackPlot puts on screen, that
// the plot panel paints its frame again after being covered, the export's
// notices, and the About box with the version.
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "about_dlg.hpp"
#include "file_helpers.hpp"
#include "ostreldlg.hpp"
#include "program_version.hpp"
#include "resource.hpp"
#include "sample_files.hpp"
#include "text_encoding.hpp"
#include "in_process_window.hpp"
#include "x_session.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::Pump;

// Pixels of the track's blue inside a window, read from the screen.
int BluePixelsOn(const wxWindow& window) {
    const fs::path shot = fs::temp_directory_path() / ("ostrel-main-window-" + std::to_string(getpid()) + ".png");
    if (!ostrel::testing::RunCommand({"import", "-window", "root", shot.string()}, nullptr)) return -1;
    wxImage image;
    const bool loaded = image.LoadFile(shot.string(), wxBITMAP_TYPE_PNG);
    fs::remove(shot);
    if (!loaded) return -1;
    const wxRect rect =
        wxRect(window.GetScreenPosition(), window.GetSize()).Intersect(wxRect(image.GetSize()));
    int blue = 0;
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y) {
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x) {
            if (image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 255) ++blue;
        }
    }
    return blue;
}

// Waits, pumping events, until the panel shows at least `least` pixels of
// the track's blue; the count seen last.
int BlueOnceDrawn(const wxWindow& panel, int least) {
    int blue = -1;
    for (int attempt = 0; attempt < 50 && blue < least; ++attempt) {
        Pump(100);
        blue = BluePixelsOn(panel);
    }
    return blue;
}

class MainWindowInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        wxInitAllImageHandlers();
        ASSERT_TRUE(window->Create());
        window->Show();
        Pump(600);
    }
    void TearDown() override {
        window->Destroy();
        Pump(100);
    }
    COstrelDlg* window = new COstrelDlg;  // a top-level window destroys itself
};

TEST_F(MainWindowInProcess, DrawTrackPlotShowsTheTrackAndTheResultsText) {
    wxWindow* panel = window->FindWindow(IDC_PLOT_PANEL);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(BluePixelsOn(*panel), 0) << "nothing is drawn before the first import";

    auto owned = std::make_unique<Measurement>();
    Measurement& records = *owned;
    const std::string text = Utf8ToGbk("时间: 2015-04-09 20:25:00\r\n面积: 6000.00 平方米\r\n");
    std::memcpy(records.results.bytes, text.c_str(), text.size() + 1);
    records.table.count = 4;
    records.table.points[0] = {114.0000, 30.0000, 0};
    records.table.points[1] = {114.0010, 30.0000, 0};
    records.table.points[2] = {114.0010, 30.0005, 0};
    records.table.points[3] = {114.0000, 30.0005, 0};
    EXPECT_EQ(window->DrawTrackPlot(records), 0);

    const auto* results = dynamic_cast<wxTextCtrl*>(window->FindWindow(IDC_RESULTS));
    ASSERT_NE(results, nullptr);
    // Shown as the device wrote it, its CR LF line ends as plain breaks.
    EXPECT_EQ(results->GetValue().utf8_string(), "时间: 2015-04-09 20:25:00\n面积: 6000.00 平方米\n");
    EXPECT_FALSE(results->IsEditable());
    EXPECT_GT(BlueOnceDrawn(*panel, 100), 100) << "the track's lines";

    // Moved with the panel off the screen (the window manager keeps a corner
    // of the window on it) and back, the panel paints the same frame afresh:
    // nothing keeps the pixels of a part of a window that was not shown.
    const wxPoint home = window->GetPosition();
    window->Move(wxGetDisplaySize().x - 60, home.y);
    Pump(400);
    window->Move(home);
    EXPECT_GT(BlueOnceDrawn(*panel, 100), 100) << "not painted again after being uncovered";
}

// The export button's work: the measurement the last import read, in the
// format of the chosen name's extension; nothing before an import, nothing for
// an extension that names no format, nothing where the file cannot be
// written, each said in the notice line.
TEST_F(MainWindowInProcess, ExportWritesTheImportedMeasurement) {
    const fs::path folder = fs::temp_directory_path() / ("ostrel-export-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const Outcome before = window->ExportMeasurement((folder / "before.geojson").string());
    EXPECT_FALSE(before);
    EXPECT_EQ(before.Line(), "未能导出：请先导入一个测量文件。");
    EXPECT_EQ(window->Notice().Text(), before.Line()) << "said in the window";
    EXPECT_FALSE(fs::exists(folder / "before.geojson"));

    const std::string sample = testing::SamplePath(testing::kAreaSampleName);
    ASSERT_EQ(window->ImportFile(sample).outcome, ImportOutcome::Read);
    EXPECT_EQ(window->ImportFile(folder.string() + "/notes.txt").outcome, ImportOutcome::Refused)
        << "a refused name leaves the measurement to export as it was";
    EXPECT_EQ(window->CurrentMeasurement().path, sample);
    // Not there: under a name of no device file, nothing is touched.
    const std::string refused =
        "“notes.txt”无法打开：没有这个文件或文件夹。地图、图形和结果仍是“" + testing::kAreaSampleName + "”。";
    EXPECT_EQ(window->Notice().Text(), refused);

    struct {
        const char* name;
        bool written;
        const char* holds;   // in the file written
        const char* notice;  // the notice line after it (nullptr: the import's, which an export leaves)
    } const cases[] = {
        {"field.geojson", true, "\"LineString\"", nullptr},  // the track; the outline beside it, below
        {"field.KML", true, "<Polygon>", nullptr},
        {"field.gpx", true, "<time>2015-04-09T20:25:01+08:00</time>", nullptr},
        {"field.csv", true, "30.5199999", nullptr},
        {"field.doc", false, nullptr,
         "未能导出：“field.doc”的扩展名不是导出格式（.geojson、.kml、.gpx、.csv、.dxf、.shp、.dat 或 .txt）。"},
        {"field", false, nullptr,
         "未能导出：“field”的扩展名不是导出格式（.geojson、.kml、.gpx、.csv、.dxf、.shp、.dat 或 .txt）。"},
        {"no/such/folder/field.kml", false, nullptr, "未能导出到“field.kml”：没有这个文件或文件夹。"},
        // An export that succeeds clears the notice of one that did not.
        {"again.kml", true, "<Polygon>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome exported = window->ExportMeasurement((folder / c.name).string());
        EXPECT_EQ(exported.Done(), c.written) << exported.Line();
        EXPECT_EQ(fs::exists(folder / c.name), c.written);
        if (c.holds) {
            EXPECT_NE(testing::ReadFileBytes((folder / c.name).string()).find(c.holds), std::string::npos);
        }
        EXPECT_EQ(window->Notice().Text(), c.notice ? c.notice : refused);
    }
    EXPECT_NE(testing::ReadFileBytes((folder / "field.outline.geojson").string()).find("\"Polygon\""),
              std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "field.csvt")) << "the CSV's column types, for GIS programs";

    // A file that was read and then could not be read again: nothing to export,
    // and the notice says which file.
    EXPECT_EQ(window->ImportFile((folder / testing::kVehicleSampleName).string()).outcome, ImportOutcome::CannotOpen);
    const Outcome after = window->ExportMeasurement((folder / "after.kml").string());
    EXPECT_FALSE(after);
    EXPECT_EQ(after.Line(), "未能导出：“" + testing::kVehicleSampleName + "”未能读入，没有可导出的测量。");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// The field report with nothing to report: a line in the notice, no box that
// would wait for a click (this test would hang on one), no print dialog.
TEST_F(MainWindowInProcess, NothingToReportIsSaidInTheNoticeLine) {
    window->PrintReport();
    EXPECT_EQ(window->Notice().Text(), "还没有可报告的测量：请先导入一个测量文件。");

    testing::TemporaryFolder folder;
    const std::string gone = folder.path() + "/" + testing::kVehicleSampleName;
    EXPECT_EQ(window->ImportFile(gone).outcome, ImportOutcome::CannotOpen);
    window->PrintReport();
    EXPECT_EQ(window->Notice().Text(), "未能报告：“" + testing::kVehicleSampleName + "”未能读入，没有可报告的测量。");
}

// The About box: the icon, the product, and the program's version.
TEST_F(MainWindowInProcess, TheAboutBoxShowsTheVersion) {
    CAboutDlg about(window);
    std::string texts;
    for (const wxWindow* child : about.GetChildren()) {
        if (const auto* text = dynamic_cast<const wxStaticText*>(child)) texts += text->GetLabel().utf8_string() + "\n";
    }
    EXPECT_NE(texts.find("Ostrel"), std::string::npos) << texts;
    EXPECT_NE(texts.find(std::string("版本 ") + ProgramVersion()), std::string::npos) << texts;
    EXPECT_EQ(texts.find("{version}"), std::string::npos) << texts;
    EXPECT_EQ(about.GetTitle().utf8_string(), "关于 Ostrel");
}

// A file dropped onto the window is imported as one chosen in the dialog: a
// log of another receiver is read and shown; a file that is neither a
// measurement nor a log changes nothing.
TEST_F(MainWindowInProcess, ADroppedLogIsShownAndADroppedTextFileChangesNothing) {
    testing::TemporaryFolder folder;
    const std::string log = folder.Write("walk.xml", R"(<?xml version="1.0"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>
<trkpt lat="30.5" lon="114.3"/><trkpt lat="30.501" lon="114.302"/></trkseg></trk></gpx>
)");
    const std::string notes = folder.Write("notes.txt", "North corner by the well.\n");
    auto* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const auto* results = dynamic_cast<wxTextCtrl*>(window->FindWindow(IDC_RESULTS));
    ASSERT_NE(results, nullptr);

    const auto drop = [&](const std::string& path, const std::string& expectedPath) {
        wxArrayString names;
        names.Add(wxString::FromUTF8(path));
        EXPECT_TRUE(target->OnDropFiles(10, 10, names));
        // The import runs once the drop has been answered.
        for (int i = 0; i < 100 && window->CurrentMeasurement().path != expectedPath; ++i) Pump(100);
        Pump(300);
    };
    drop(log, log);
    const LoadedMeasurement& shown = window->CurrentMeasurement();
    ASSERT_TRUE(shown.IsLoaded());
    EXPECT_EQ(shown.format, SourceFormat::Gpx);
    EXPECT_EQ(shown.records.table.count, 2);
    const std::string text = results->GetValue().utf8_string();
    EXPECT_EQ(text.rfind("时间: 记录中无时间\nOstrel由2个GPX点算得:\n曲线: ", 0), 0u) << text;

    drop(notes, log);
    EXPECT_EQ(window->CurrentMeasurement().path, log) << "the text file was taken";
    EXPECT_EQ(results->GetValue().utf8_string(), text);
    EXPECT_EQ(window->Notice().Text(), "“notes.txt”既不是测量文件的名称（文件名中没有“.nmea”），也不是 Ostrel 能读的记录"
                                       "（NMEA 0183、GPX、KML 或 GeoJSON）。地图、图形和结果仍是“walk.xml”。");
}

}  // namespace
}  // namespace ostrel
