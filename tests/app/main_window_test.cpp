// The main window in this process: what DrawTrackPlot puts on screen, and
// that the plot panel paints its frame again after being covered.
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "file_helpers.hpp"
#include "ostreldlg.hpp"
#include "resource.hpp"
#include "sample_files.hpp"
#include "text_encoding.hpp"
#include "x_session.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Lets the toolkit map, draw and repaint for a while.
void Pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        wxMilliSleep(10);
    }
}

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

    const auto* results = dynamic_cast<wxStaticText*>(window->FindWindow(IDC_RESULTS));
    ASSERT_NE(results, nullptr);
    // Shown as the device wrote it, its CR LF line ends as plain breaks.
    EXPECT_EQ(results->GetLabel().utf8_string(), "时间: 2015-04-09 20:25:00\n面积: 6000.00 平方米\n");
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
// an extension that names no format.
TEST_F(MainWindowInProcess, ExportWritesTheImportedMeasurement) {
    const fs::path folder = fs::temp_directory_path() / ("ostrel-export-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::string error;
    EXPECT_FALSE(window->ExportMeasurement((folder / "before.geojson").string(), error));
    EXPECT_NE(error.find("no measurement"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder / "before.geojson"));

    const std::string sample = testing::SamplePath(testing::kAreaSampleName);
    ASSERT_EQ(window->ImportFile(sample).outcome, ImportOutcome::Read);
    EXPECT_EQ(window->ImportFile(folder.string() + "/notes.txt").outcome, ImportOutcome::Refused)
        << "a refused name leaves the measurement to export as it was";
    EXPECT_EQ(window->CurrentMeasurement().path, sample);

    struct {
        const char* name;
        bool written;
        const char* holds;
    } const cases[] = {
        {"field.geojson", true, "\"LineString\""},  // the track; the outline beside it, below
        {"field.KML", true, "<Polygon>"},
        {"field.gpx", true, "<time>2015-04-09T20:25:01+08:00</time>"},
        {"field.csv", true, "30.5199999"},
        {"field.txt", false, nullptr},
        {"field", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_EQ(window->ExportMeasurement((folder / c.name).string(), error), c.written) << error;
        EXPECT_EQ(fs::exists(folder / c.name), c.written);
        if (c.holds) {
            EXPECT_NE(testing::ReadFileBytes((folder / c.name).string()).find(c.holds), std::string::npos);
        }
    }
    EXPECT_NE(testing::ReadFileBytes((folder / "field.outline.geojson").string()).find("\"Polygon\""),
              std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "field.csvt")) << "the CSV's column types, for GIS programs";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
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
    const auto* results = dynamic_cast<wxStaticText*>(window->FindWindow(IDC_RESULTS));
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
    const std::string text = results->GetLabel().utf8_string();
    EXPECT_EQ(text.rfind("时间: 记录中无时间\nOstrel由2个GPX点算得:\n曲线: ", 0), 0u) << text;

    drop(notes, log);
    EXPECT_EQ(window->CurrentMeasurement().path, log) << "the text file was taken";
    EXPECT_EQ(results->GetLabel().utf8_string(), text);
}

}  // namespace
}  // namespace ostrel
