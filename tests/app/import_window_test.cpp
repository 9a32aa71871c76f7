// The import road and Save As in the real program on a private display with
// a window manager: a file named on the command line, the open and save
// dialogs driven with xdotool as a user drives them, files dropped on the map
// from another program, and the window picture written through Save As's own
// function. What the window shows is read from its OSTREL_TEST_REPORT
// description (map state, plot pixels, results text, the notice line) and
// checked against the measurement file itself and `ostrel-cli inspect`.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "text_encoding.hpp"
#include "window_report.hpp"
#include "x_session.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::testing::AsShown;
using ostrel::testing::TemporaryFolder;
using ostrel::testing::ChildProcess;
using ostrel::testing::kMainTitle;
using ostrel::testing::MapState;
using ostrel::testing::ParseMapState;
using ostrel::testing::Report;
using ostrel::testing::RunCommand;
using ostrel::testing::WaitForActiveWindowNamed;
using ostrel::testing::WaitForReport;
using ostrel::testing::XSession;

constexpr int kReportWaitMs = 40000;
constexpr int kExitWaitMs = 5000;
constexpr int kPictureWaitMs = 20000;
constexpr int kImportButton = 1003;
constexpr int kSaveAsButton = 1004;
constexpr int kExportButton = 1009;

std::string ReadBytes(const fs::path& path) { return ostrel::testing::ReadFileBytes(path.string()); }

// The device writes GBK; converted here with the C library's iconv, apart
// from the program's own conversion.
std::string Convert(const std::string& text, const char* from, const char* into) {
    iconv_t cd = iconv_open(into, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* to = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return {};
    out.resize(out.size() - outLeft);
    return out;
}

std::string GbkToUtf8(const std::string& gbk) { return Convert(gbk, "GBK", "UTF-8"); }
std::string Utf8ToGbk(const std::string& utf8) { return Convert(utf8, "UTF-8", "GBK"); }

// What the results area shows after an import of a well-formed file: the
// stamp line, then every line of the file that is not a data line, each
// CR LF shown as one line break.
std::string ExpectedResults(const fs::path& file, const std::string& stamp) {
    static const std::regex dataLine(R"(^\d{4}-\d{2}-\d{2},)");
    const std::string text = GbkToUtf8(ReadBytes(file));
    std::string shown = "时间: " + stamp + "\n";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        start = end;
        if (std::regex_search(line, dataLine)) continue;
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.replace(line.size() - 2, 2, "\n");
        shown += line;
    }
    return shown;
}

// A written window picture as its header gives it, with the colours of its
// pixels where the format is the plain bitmap the BMP handler writes.
struct Picture {
    std::string format;  // "BMP", "PNG" or "" for neither
    int width = 0;
    int height = 0;
    bool whole = false;  // the file is as long as its header says (BMP)
    size_t colours = 0;  // distinct colours (BMP)
    long blue = 0;       // pixels of the plot's track blue (BMP)
};

uint32_t Little(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

uint32_t Big32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

Picture ReadPicture(const fs::path& path) {
    const std::string b = ReadBytes(path);
    Picture picture;
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
        picture.format = "PNG";
        picture.width = static_cast<int>(Big32(b, 16));
        picture.height = static_cast<int>(Big32(b, 20));
        picture.whole = b.size() >= 12 && b.compare(b.size() - 8, 4, "IEND") == 0;
        return picture;
    }
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0) return picture;
    picture.format = "BMP";
    picture.whole = Little(b, 2, 4) == b.size();
    const uint32_t offset = Little(b, 10, 4);
    picture.width = static_cast<int32_t>(Little(b, 18, 4));
    const int32_t height = static_cast<int32_t>(Little(b, 22, 4));
    picture.height = height < 0 ? -height : height;
    const int bits = static_cast<int>(Little(b, 28, 2));
    const uint32_t compression = Little(b, 30, 4);
    if (!picture.whole || compression != 0 || (bits != 24 && bits != 32)) return picture;
    const size_t pixelBytes = static_cast<size_t>(bits / 8);
    const size_t stride = (static_cast<size_t>(picture.width) * pixelBytes + 3) / 4 * 4;
    if (offset + stride * static_cast<size_t>(picture.height) > b.size()) return picture;
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const size_t at = offset + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * pixelBytes;
            const uint32_t bgr = Little(b, at, 3);
            colours.insert(bgr);
            if (bgr == 0x0000FF) ++picture.blue;  // bytes B, G, R: 255, 0, 0
        }
    }
    picture.colours = colours.size();
    return picture;
}

// How many pixels of two pictures of one size differ (ImageMagick's count);
// -1 when they cannot be compared.
long DifferingPixels(const fs::path& a, const fs::path& b) {
    // compare writes its count to standard error and exits 1 when they differ.
    const ostrel::testing::ProcessResult run =
        ostrel::testing::RunProcess({"compare", "-metric", "AE", a.string(), b.string(), "null:"});
    if (run.exitCode != 0 && run.exitCode != 1) return -1;
    return std::atol(run.err.c_str());
}

// Waits until a picture file exists and is written to its end.
Picture WaitForPicture(const fs::path& path) {
    Picture picture;
    for (int waited = 0; waited < kPictureWaitMs; waited += 100) {
        if (fs::exists(path)) {
            picture = ReadPicture(path);
            if (picture.whole) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return picture;
}

// The real program on its own display, with the file operations a user
// makes: start with a file, click a button, type into the dialog it opens.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(display.Start(&reason)) << reason;
        reportPath = fs::path(folder.path()) / "report.txt";
        errorPath = fs::path(folder.path()) / "stderr.txt";
    }

    // Starts `ostrel [file]` in `workingFolder` and waits for its report.
    void StartProgram(const std::vector<std::string>& arguments, std::vector<std::string> environment = {},
                      const fs::path& workingFolder = fs::current_path()) {
        environment.push_back("OSTREL_TEST_REPORT=" + reportPath.string());
        environment.push_back("OSTREL_TEST_STDERR=" + errorPath.string());
        std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\" 2>\"$OSTREL_TEST_STDERR\"",
                                         workingFolder.string(), OSTREL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(program.Start(argv, environment));
        ASSERT_NO_FATAL_FAILURE(ReadNextReport());
    }

    void ReadNextReport() {
        std::string reason;
        ASSERT_TRUE(WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
        ASSERT_TRUE(ParseMapState(report.records["mapstate"].at(1), &map)) << report.records["mapstate"].at(1);
    }

    // The report goes: the next one is written after the next command.
    void ForgetReport() { fs::remove(reportPath); }

    std::string ActiveWindowName() {
        std::string name;
        RunCommand({"xdotool", "getactivewindow", "getwindowname"}, &name);
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }

    // A picture of a control of the window as the screen shows it.
    bool ShootControl(int id, const fs::path& picture) {
        const std::vector<std::string>* control = report.Control(id);
        if (!control) return false;
        const int left = report.Number("window", 1) + std::stoi(control->at(4));
        const int top = report.Number("window", 2) + std::stoi(control->at(5));
        const std::string crop = control->at(6) + "x" + control->at(7) + "+" + std::to_string(left) + "+" +
                                 std::to_string(top);
        return RunCommand({"import", "-window", "root", "-crop", crop, "+repage", picture.string()}, nullptr);
    }

    std::string ActiveWindow() {
        std::string id;
        RunCommand({"xdotool", "getactivewindow"}, &id);
        return id;
    }

    // Clicks a button of the main window and waits for the dialog it opens
    // to take the focus.
    void OpenDialogWith(int buttonId) {
        const std::string mainWindow = WaitForActiveWindowNamed(kMainTitle);
        ASSERT_FALSE(mainWindow.empty()) << "the main window never became active";
        const std::vector<std::string>* button = report.Control(buttonId);
        ASSERT_NE(button, nullptr);
        const int x = report.Number("window", 1) + std::stoi(button->at(4)) + std::stoi(button->at(6)) / 2;
        const int y = report.Number("window", 2) + std::stoi(button->at(5)) + std::stoi(button->at(7)) / 2;
        ASSERT_TRUE(RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}, nullptr));
        for (int i = 0; i < 200; ++i) {
            const std::string active = ActiveWindow();
            if (!active.empty() && active != mainWindow) {
                // The dialog is mapped; let GTK put the focus in its entry.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        FAIL() << "no dialog after clicking control " << buttonId;
    }

    static void Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> command = {"xdotool", "key", "--delay", "100"};
        command.insert(command.end(), keys.begin(), keys.end());
        ASSERT_TRUE(RunCommand(command, nullptr));
    }

    static void Type(const std::string& text) {
        ASSERT_TRUE(RunCommand({"xdotool", "type", "--delay", "20", text}, nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // Non-ASCII text goes through the clipboard: xdotool types such a
    // character by remapping a spare key, and a busy toolkit may read the
    // key after the next remapping.
    void HoldInClipboard(const std::string& text) {
        const std::string file = folder.Write("clipboard.txt", text);
        ASSERT_TRUE(clipboard.Start({"xclip", "-quiet", "-selection", "clipboard", "-i", file}, {}));
        std::string held;
        for (int i = 0; i < 100 && held != text; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            RunCommand({"xclip", "-o", "-selection", "clipboard"}, &held);
        }
        ASSERT_EQ(held, text) << "xclip does not hold the text";
    }

    // Enters a path into the open dialog's location entry and accepts it, so
    // that the Import command goes on and reports. On a busy machine the
    // file chooser's completion now and then loses a character of a pasted
    // path; it then asks for an existing file and stays open, and the path is
    // entered again (three times at most).
    void EnterPathInOpenDialog(const std::string& path) {
        ASSERT_NO_FATAL_FAILURE(HoldInClipboard(path));
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+l", "ctrl+a", "ctrl+v"}));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
            for (int waited = 0; waited < 8000; waited += 100) {
                if (fs::exists(reportPath)) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }

    bool Running() {
        int status = 0;
        return !program.WaitForExit(0, &status);
    }

    void CloseProgram() {
        std::string reason;
        ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
    }

    // Asks the running program for a report of its window as it stands now.
    void RequestReport() {
        std::string reason;
        ASSERT_TRUE(ostrel::testing::RequestReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
        ASSERT_TRUE(ParseMapState(report.records["mapstate"].at(1), &map)) << report.records["mapstate"].at(1);
    }

    // Drops files from another program onto the map and waits for the
    // report the window writes once it has settled after the drop.
    void DropOnMap(const std::vector<std::string>& paths) {
        ForgetReport();
        std::string reason;
        ASSERT_TRUE(ostrel::testing::DragFilesTo(OSTREL_GTK_PYTHON, OSTREL_DRAG_SOURCE, paths,
                                                 ostrel::testing::CentreOf(report, 1001), &reason))
            << reason;
        ASSERT_NO_FATAL_FAILURE(ReadNextReport());
    }

    XSession display;
    TemporaryFolder folder;
    fs::path reportPath;
    fs::path errorPath;  // the program's standard error
    ChildProcess program;
    ChildProcess clipboard;  // serves Paste's text until the test ends
    Report report;
    MapState map;
};

struct Sample {
    const char* file;
    const char* mode;   // BDMap_Rst's argument: "1" for 车载 in the name
    const char* stamp;  // from the name
};

void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.file; }

const Sample kSamples[] = {
    {"面积测量2015年04月09日20时25分00秒.nmea", "0", "2015-04-09 20:25:00"},
    {"距离测量2015年04月11日16时05分09秒.nmea", "0", "2015-04-11 16:05:09"},
    {"车载测量2015年04月10日09时12分30秒.nmea", "1", "2015-04-10 09:12:30"},
};

const fs::path kAreaSample = fs::path(ostrel::testing::SamplePath(kSamples[0].file));

// The window shows a well-formed file as `ostrel-cli inspect` says the road
// makes it. The map holds the points the page is told, as numbers (the page
// keeps "30.003779" as the number it reads), with the field drawn over them
// (the corners in WGS-84, which the street map shown by default uses); the
// results area shows the device's lines exactly as the file has them, then
// Ostrel's lines about the field.
void ExpectShowsFile(const Report& report, const MapState& map, const fs::path& file, const char* stamp) {
    ostrel::testing::Inspected inspected;
    std::string reason;
    ASSERT_TRUE(ostrel::testing::InspectWithCli({OSTREL_CLI}, file, &inspected, &reason)) << reason;
    ASSERT_FALSE(inspected.mapTexts.empty()) << "ostrel-cli inspect --json gave no points for " << file;
    ASSERT_EQ(map.received.size(), inspected.mapTexts.size());
    for (size_t i = 0; i < inspected.mapTexts.size(); ++i) {
        ASSERT_EQ(map.received[i].first, std::strtod(inspected.mapTexts[i].first.c_str(), nullptr)) << "point " << i;
        ASSERT_EQ(map.received[i].second, std::strtod(inspected.mapTexts[i].second.c_str(), nullptr)) << "point " << i;
    }
    EXPECT_TRUE(map.drawn) << "no polyline after the last point";
    EXPECT_EQ(map.ignored, 0);

    EXPECT_TRUE(map.field.shown) << "no field drawn over the walk";
    EXPECT_EQ(map.field.refused, 0) << "the page refused the program's field";
    EXPECT_EQ(map.field.fitted, inspected.fieldFitted);
    ASSERT_EQ(map.field.corners.size(), inspected.fieldCorners.size());
    for (size_t k = 0; k < map.field.corners.size(); ++k) {
        EXPECT_EQ(map.field.labels.at(k), "J" + std::to_string(k + 1));
        // Six decimals of BD-09 hold a point to 5e-7 degrees.
        EXPECT_NEAR(map.field.corners[k].first, inspected.fieldCorners[k].first, 1e-6) << "J" << k + 1;
        EXPECT_NEAR(map.field.corners[k].second, inspected.fieldCorners[k].second, 1e-6) << "J" << k + 1;
    }
    EXPECT_EQ(static_cast<size_t>(map.field.removedMarks), inspected.removedSent);

    EXPECT_EQ(report.records.at("results").at(1), ExpectedResults(file, stamp) + AsShown(inspected.fieldLines));
}

class SampleImportTest : public ProgramTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(SampleImportTest, ShowsTheFileOnTheMapInThePlotAndInTheResults) {
    const Sample& sample = GetParam();
    const fs::path file = fs::path(ostrel::testing::SamplePath(sample.file));
    ASSERT_NO_FATAL_FAILURE(StartProgram({file.string()}));

    EXPECT_EQ(map.mode, sample.mode);
    ASSERT_NO_FATAL_FAILURE(ExpectShowsFile(report, map, file, sample.stamp));

    const std::vector<std::string>& plot = report.records["plot"];
    EXPECT_GT(std::stol(plot.at(1)), 0);
    EXPECT_GT(std::stol(plot.at(2)), 0);
    EXPECT_GT(std::stol(plot.at(3)), 0) << "no track in the plot";
    EXPECT_EQ(std::stol(plot.at(4)), 0) << "pixels in neither the ground's grey nor the track's blue";
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleImportTest, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) {
                             return std::string(info.param.mode) == "1" ? "Vehicle"
                                    : info.index == 0                   ? "Area"
                                                                        : "Distance";
                         });

// Metres between two WGS-84 positions a few hundred metres apart, on a
// sphere of the Earth's mean radius: good to a millimetre at this size.
double MetresBetween(std::pair<double, double> a, std::pair<double, double> b) {
    constexpr double kRadius = 6371008.8;
    constexpr double kRadian = M_PI / 180.0;
    const double north = (a.first - b.first) * kRadian * kRadius;
    const double east = (a.second - b.second) * kRadian * kRadius * std::cos(a.first * kRadian);
    return std::hypot(north, east);
}

// The area sample walks round a rectangle whose sides run north-south and
// east-west: the field on the map has its four corners, J1 the north-west
// one and on clockwise, each where the walk turns; the results area gives
// its area with the interval, near the device's own figure.
TEST_F(ProgramTest, TheAreaSamplesFieldIsDrawnWithItsFourCornersAndItsArea) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({kAreaSample.string()}));
    ASSERT_FALSE(map.points.empty());
    ASSERT_EQ(map.datum, "WGS84");
    double north = -90, south = 90, east = -180, west = 180;
    for (const auto& [latitude, longitude] : map.points) {
        north = std::max(north, latitude), south = std::min(south, latitude);
        east = std::max(east, longitude), west = std::min(west, longitude);
    }
    const std::vector<std::pair<double, double>> turns = {{north, west}, {north, east}, {south, east}, {south, west}};

    EXPECT_TRUE(map.field.fitted);
    EXPECT_EQ(map.field.labels, (std::vector<std::string>{"J1", "J2", "J3", "J4"}));
    ASSERT_EQ(map.field.corners.size(), turns.size());
    for (size_t k = 0; k < turns.size(); ++k) {
        EXPECT_LT(MetresBetween(map.field.corners[k], turns[k]), 1.0) << map.field.labels[k];
    }
    EXPECT_EQ(map.field.removedMarks, 0) << "the sample has no fix to leave out";

    const std::string results = report.records["results"].at(1);
    std::smatch area;
    ASSERT_TRUE(std::regex_search(results, area,
                                  std::regex("\\n地块: (\\d+\\.\\d)±(\\d+\\.\\d)平方米\\((\\d+\\.\\d\\d)亩\\)\\n")))
        << results;
    const double squareMetres = std::stod(area[1]), interval = std::stod(area[2]), mu = std::stod(area[3]);
    EXPECT_NEAR(squareMetres, 6001.45, 0.01 * 6001.45) << "the device's own area is 6001.45 m²";
    EXPECT_GT(interval, 0.0);
    EXPECT_LT(interval, 0.01 * squareMetres);
    EXPECT_NEAR(mu, squareMetres * 15.0 / 10000.0, 0.005) << "15 mu to the hectare";
    EXPECT_NE(results.find("\n界址点: 4个\n"), std::string::npos) << results;
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

// Save As's own function (the dialog's path already chosen), by extension:
// a picture in the format the extension names, or nothing at all, the file
// that was there untouched and the notice line saying why.
enum class Before { Nothing, File, Folder };  // what stands at the name before the save

struct SaveCase {
    const char* id;
    const char* name;
    const char* format;  // what the file is; "" for nothing written
    Before before;
    const char* notice;  // the notice after a failure
};

void PrintTo(const SaveCase& row, std::ostream* out) { *out << '"' << row.name << '"'; }

class SaveAsTest : public ProgramTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveAsTest, WritesTheWindowInTheFormatOfTheExtension) {
    const SaveCase& row = GetParam();
    const fs::path picture = fs::path(folder.path()) / row.name;
    if (row.before == Before::File) folder.Write(row.name, "the picture that was there");
    if (row.before == Before::Folder) fs::create_directories(picture / "kept");
    ASSERT_NO_FATAL_FAILURE(StartProgram({kAreaSample.string()}, {"OSTREL_TEST_SAVE_AS=" + picture.string()}));
    const std::vector<std::string>& saved = report.records["saved"];
    ASSERT_EQ(saved.size(), 5u) << "no saved record";
    const int outerWidth = std::stoi(saved[2]), outerHeight = std::stoi(saved[3]);
    // The frame and the caption are part of the picture.
    EXPECT_GT(outerWidth, report.Number("window", 5));
    EXPECT_GT(outerHeight, report.Number("window", 6));

    if (*row.format == '\0') {
        EXPECT_EQ(saved[1], "0");
        EXPECT_EQ(saved[4], row.notice) << "the notice line";
        switch (row.before) {
            case Before::Nothing: EXPECT_FALSE(fs::exists(picture)); break;
            case Before::File: EXPECT_EQ(ReadBytes(picture), "the picture that was there"); break;
            case Before::Folder: EXPECT_TRUE(fs::is_directory(picture / "kept")); break;
        }
        EXPECT_FALSE(fs::exists(picture.string() + ".bmp")) << "no extension is added by the function itself";
        // Nothing half-written beside it: the report, its standard error and
        // what was there before.
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) files += entry.is_regular_file();
        EXPECT_EQ(files, 2u + (row.before == Before::File ? 1 : 0));
        EXPECT_TRUE(Running()) << "a refused extension ended the program";
    } else {
        EXPECT_EQ(saved[1], "1");
        EXPECT_EQ(saved[4], "");
        const Picture written = ReadPicture(picture);
        EXPECT_EQ(written.format, row.format);
        EXPECT_TRUE(written.whole);
        EXPECT_EQ(written.width, outerWidth);
        EXPECT_EQ(written.height, outerHeight);
        if (written.format == "BMP") {
            EXPECT_GT(written.colours, 16u) << "the picture is not the window";
            EXPECT_GT(written.blue, 0) << "the plot's track is not in the picture";
        }
    }
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, SaveAsTest,
    ::testing::Values(
        SaveCase{"bmp", "window.bmp", "BMP", Before::Nothing, ""},
        SaveCase{"BMP", "window.BMP", "BMP", Before::File, ""},  // without regard to case; replaced whole
        SaveCase{"png", "window.png", "PNG", Before::Nothing, ""},
        // A handler that cannot write the window's colours: no 0-byte file.
        SaveCase{"gif", "window.gif", "", Before::File,
                 "图片未能保存：窗口的图片无法写成 GIF 格式（可用 .bmp、.png、.jpg 等）。"},
        // No image handler knows it.
        SaveCase{"txt", "window.txt", "", Before::File,
                 "图片未能保存：扩展名“.txt”不是图片格式（可用 .bmp、.png、.jpg 等）。"},
        SaveCase{"none", "window", "", Before::Nothing,
                 "图片未能保存：“window”没有扩展名，不知道用哪种图片格式（可用 .bmp、.png、.jpg 等）。"},
        // Writes that fail: the folder is not there; a folder has the name.
        SaveCase{"no_folder", "no/such/folder/window.png", "", Before::Nothing,
                 "图片未能保存到“window.png”：没有这个文件或文件夹。"},
        SaveCase{"over_a_folder", "window.png", "", Before::Folder, "图片未能保存到“window.png”：这是一个文件夹。"}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.id; });

// The save dialog as a user meets it: it opens in the working folder with
// the record's name, and a name typed without an extension gets ".bmp".
TEST_F(ProgramTest, SaveDialogAcceptedAsOfferedWritesTheRecordBitmapInTheWorkingFolder) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({kAreaSample.string()}, {}, folder.path()));
    ASSERT_NO_FATAL_FAILURE(OpenDialogWith(kSaveAsButton));
    EXPECT_EQ(ActiveWindowName(), "另存为") << "titled as the desktop titles a save dialog";
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    const Picture written = WaitForPicture(fs::path(folder.path()) / "测量记录.bmp");
    EXPECT_EQ(written.format, "BMP");
    EXPECT_EQ(written.width, report.Number("window", 3));
    EXPECT_EQ(written.height, report.Number("window", 4));
    EXPECT_GT(written.blue, 0) << "the plot's track is not in the picture";
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

TEST_F(ProgramTest, SaveDialogAddsTheBitmapExtensionToATypedName) {
    const fs::path pictures = fs::path(folder.path()) / "pictures";
    fs::create_directory(pictures);
    ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    ASSERT_NO_FATAL_FAILURE(OpenDialogWith(kSaveAsButton));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
    ASSERT_NO_FATAL_FAILURE(Type((pictures / "field 7").string()));
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    const Picture written = WaitForPicture(pictures / "field 7.bmp");
    EXPECT_EQ(written.format, "BMP");
    EXPECT_EQ(written.width, report.Number("window", 3));
    EXPECT_EQ(written.height, report.Number("window", 4));
    EXPECT_GT(written.colours, 16u);
    EXPECT_FALSE(fs::exists(pictures / "field 7")) << "the name as typed was written too";
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

// The field handed over through 导出: each grid format's file, typed into
// the export dialog, is written with its note beside it.
TEST_F(ProgramTest, ExportDialogWritesEachGridFormat) {
    const fs::path out = fs::path(folder.path()) / "handed over";
    fs::create_directory(out);
    ASSERT_NO_FATAL_FAILURE(StartProgram({kAreaSample.string()}));
    struct {
        const char* name;
        std::vector<const char*> beside;  // further files of the export
        std::string holds;                // in the file itself
    } const cases[] = {
        {"field.dxf", {}, "LWPOLYLINE"},
        {"field.shp", {"field.shx", "field.dbf", "field.prj", "field.cpg", "field_track.shp"}, ""},
        {"field.dat", {}, "J1,,38"},
        {"field.txt", {}, ostrel::Utf8ToGbk("[属性描述]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenDialogWith(kExportButton));
        EXPECT_EQ(ActiveWindowName(), "导出测量");
        ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+a"}));
        ASSERT_NO_FATAL_FAILURE(Type((out / c.name).string()));
        ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
        const fs::path file = out / c.name;
        for (int waited = 0; waited < 10000 && !fs::exists(file); waited += 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(fs::exists(file)) << "nothing written";
        EXPECT_TRUE(fs::exists(file.string() + ".note.txt")) << "the note beside it";
        for (const char* beside : c.beside) EXPECT_TRUE(fs::exists(out / beside)) << beside;
        if (!c.holds.empty()) {
            EXPECT_NE(ReadBytes(file).find(c.holds), std::string::npos);
        }
    }
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

// The open dialog: a path typed into its location entry is imported, once
// the dialog has left the screen. The trace, asked for, says when the import
// reads the file.
TEST_F(ProgramTest, OpenDialogImportsTheTypedPath) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({}, {"OSTREL_TRACE=1"}));
    EXPECT_TRUE(map.received.empty());
    ForgetReport();
    ASSERT_NO_FATAL_FAILURE(OpenDialogWith(kImportButton));
    EXPECT_EQ(ActiveWindowName(), "打开") << "titled as the desktop titles an open dialog";

    // Watches for the import's trace line, then asks the display whether
    // the dialog is still shown.
    std::atomic<int> dialogsAtImport{-1};
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        while (!stop && ReadBytes(errorPath).find("open src file ok") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::string shown;
        RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^打开$"}, &shown);
        dialogsAtImport = static_cast<int>(std::count(shown.begin(), shown.end(), '\n'));
    });
    EnterPathInOpenDialog(kAreaSample.string());
    stop = true;
    watcher.join();
    EXPECT_EQ(dialogsAtImport, 0) << "the file dialog was still on the screen while the import read the file";
    ASSERT_NO_FATAL_FAILURE(ReadNextReport());
    const std::string trace = ReadBytes(errorPath);
    EXPECT_NE(trace.find("root@quarra: open src file ok...\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.find('\r'), std::string::npos) << "one line end, not the device's CR LF";
    EXPECT_EQ(map.mode, "0");
    ASSERT_NO_FATAL_FAILURE(ExpectShowsFile(report, map, kAreaSample, kSamples[0].stamp));
    EXPECT_GT(std::stol(report.records["plot"].at(3)), 0) << "no track in the plot";
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

// Ways an Import command ends before anything changes: the map, the plot and
// the results area show what they showed before it.
struct UnchangedCase {
    const char* id;
    bool typesTextFile;  // else the dialog is cancelled
};

void PrintTo(const UnchangedCase& row, std::ostream* out) { *out << row.id; }

class UnchangedImportTest : public ProgramTest, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(UnchangedImportTest, LeavesMapPlotAndResultsAsTheyWere) {
    // A measurement's name and content, but not a measurement file's name.
    const std::string refused = folder.Write("面积测量2015年04月09日20时25分00秒.txt",
                                             ReadBytes(fs::path(ostrel::testing::SamplePath(kSamples[1].file))));
    ASSERT_NO_FATAL_FAILURE(StartProgram({kAreaSample.string()}));
    const Report before = report;
    ASSERT_FALSE(map.received.empty());
    ForgetReport();

    ASSERT_NO_FATAL_FAILURE(OpenDialogWith(kImportButton));
    if (GetParam().typesTextFile) {
        ASSERT_NO_FATAL_FAILURE(EnterPathInOpenDialog(refused));
    } else {
        ASSERT_NO_FATAL_FAILURE(Keys({"Escape"}));
    }
    ASSERT_NO_FATAL_FAILURE(ReadNextReport());
    for (const char* kind : {"results", "plot", "mapstate"}) {
        EXPECT_EQ(report.records[kind], before.records.at(kind)) << kind;
    }
    // The notice says why, and what the window still shows; a refused name
    // leaves no trace line.
    EXPECT_EQ(report.records["notice"].at(1),
              GetParam().typesTextFile
                  ? "“面积测量2015年04月09日20时25分00秒.txt”既不是测量文件的名称（文件名中没有“.nmea”），"
                    "也不是 Ostrel 能读的记录（NMEA 0183、GPX、KML 或 GeoJSON）。"
                    "地图、图形和结果仍是“面积测量2015年04月09日20时25分00秒.nmea”。"
                  : "");
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

INSTANTIATE_TEST_SUITE_P(Ways, UnchangedImportTest,
                         ::testing::Values(UnchangedCase{"Cancelled", false}, UnchangedCase{"RefusedName", true}),
                         [](const ::testing::TestParamInfo<UnchangedCase>& info) { return info.param.id; });

// A file that cannot be opened (here: named on the command line but not
// there): the map is reset, with the mode of its name, and shows no track;
// the plot and the results area keep what start-up put there, and the
// notice says so. Trace lines only when asked for.
TEST_F(ProgramTest, FileThatIsNotThereResetsTheMapAlone) {
    const fs::path missing = fs::path(folder.path()) / kSamples[2].file;
    ASSERT_NO_FATAL_FAILURE(StartProgram({missing.string()}));
    EXPECT_EQ(map.mode, "1") << "the map was not reset for the vehicle name";
    EXPECT_TRUE(map.received.empty());
    EXPECT_FALSE(map.drawn) << "no polyline is asked for a file that was not read";
    EXPECT_FALSE(map.field.shown);
    EXPECT_EQ(report.records["results"].at(1).rfind("时间：", 0), 0u)
        << "not the start-up time: " << report.records["results"].at(1);
    EXPECT_EQ(std::stol(report.records["plot"].at(3)), 0) << "a track in the plot";
    EXPECT_EQ(report.records["notice"].at(1), "“车载测量2015年04月10日09时12分30秒.nmea”无法打开：没有这个文件或文件夹。"
                                              "地图已清空，图形和结果仍是启动时的内容。");
    EXPECT_EQ(ReadBytes(errorPath).find("root@"), std::string::npos) << ReadBytes(errorPath);
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

// A device file's seven result lines, and Ostrel's after them: every one can
// be read, in the results area's place, size and font, by scrolling it.
TEST_F(ProgramTest, EveryResultLineOfTheDeviceCanBeRead) {
    const std::string lines =
        "面积: 6001.45平方米(9.00亩)\r\n周长: 320.13m\r\n长: 100.02m\r\n宽: 60.01m\r\n曲线: 320.13m\r\n直线: 1.64m\r\n";
    const std::string file = folder.Write(kSamples[0].file, "2015-04-09,20:25:01,30.52,114.32\r\n"
                                                            "2015-04-09,20:25:02,30.53,114.32\r\n" +
                                                                Utf8ToGbk(lines));
    ASSERT_NO_FATAL_FAILURE(StartProgram({file}));
    ostrel::testing::Inspected inspected;
    std::string reason;
    ASSERT_TRUE(ostrel::testing::InspectWithCli({OSTREL_CLI}, file, &inspected, &reason)) << reason;
    ASSERT_FALSE(inspected.fieldLines.empty());
    const std::string expected = "时间: 2015-04-09 20:25:00\n" + AsShown(lines + inspected.fieldLines);
    EXPECT_EQ(report.records["results"].at(1), expected);
    EXPECT_EQ(report.Control(1005)->at(3), expected);
    // The area is no taller than the template's; its text is, and scrolls.
    const std::vector<std::string>& view = report.records["resultsview"];
    const int visible = std::stoi(view.at(1)), content = std::stoi(view.at(2));
    EXPECT_EQ(visible, std::stoi(report.Control(1005)->at(7)));
    EXPECT_GT(content, visible) << "the lines of the results font outrun the area";
    EXPECT_EQ(std::stoi(view.at(3)), 0) << "shown from its first line";

    // The mouse wheel over the area brings the last line into view.
    const auto [x, y] = ostrel::testing::CentreOf(report, 1005);
    ASSERT_TRUE(RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "5",
                            "--delay", "100", "5"},
                           nullptr));
    EXPECT_TRUE(ostrel::testing::RequestReportShowing(
        program, reportPath, 5000, &report,
        [&](const Report& shown) { return std::stoi(shown.records.at("resultsview").at(3)) == content - visible; },
        &reason))
        << reason;
    EXPECT_EQ(std::stoi(report.records["resultsview"].at(3)), content - visible) << "scrolled to its end";
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

// Files dropped on the map from another program: the web view lets them
// through to the window. A file that cannot be opened resets the map and
// says what the plot and the results still show; of several files the first
// is opened and the notice says the others were not; nothing of the drag is
// left drawn over the map.
TEST_F(ProgramTest, FilesDroppedOnTheMapAreOpened) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({kAreaSample.string()}));
    const Report before = report;

    const fs::path missing = fs::path(folder.path()) / kSamples[2].file;
    ASSERT_NO_FATAL_FAILURE(DropOnMap({missing.string()}));
    EXPECT_EQ(map.mode, "1");
    EXPECT_TRUE(map.received.empty());
    EXPECT_FALSE(map.field.shown) << "the reset left the last field drawn";
    EXPECT_EQ(report.records["results"], before.records.at("results"));
    EXPECT_EQ(report.records["plot"], before.records.at("plot"));
    EXPECT_EQ(report.records["notice"].at(1), "“车载测量2015年04月10日09时12分30秒.nmea”无法打开：没有这个文件或文件夹。"
                                              "地图已清空，图形和结果仍是“面积测量2015年04月09日20时25分00秒.nmea”。");

    std::vector<std::string> three;
    for (const Sample& sample : kSamples) three.push_back(ostrel::testing::SamplePath(sample.file));
    ASSERT_NO_FATAL_FAILURE(DropOnMap(three));
    EXPECT_EQ(map.mode, "0");
    ASSERT_NO_FATAL_FAILURE(ExpectShowsFile(report, map, kAreaSample, kSamples[0].stamp));
    EXPECT_EQ(report.records["notice"].at(1), "只打开了“面积测量2015年04月09日20时25分00秒.nmea”；"
                                              "拖入的其余 2 个文件未打开：一次只打开一个文件。");

    // The map as the drop left it is the map the same file shows from the
    // start: no drag image stays drawn over the track.
    const fs::path dropped = fs::path(folder.path()) / "dropped.png";
    const fs::path fresh = fs::path(folder.path()) / "fresh.png";
    ASSERT_TRUE(ShootControl(1001, dropped));
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
    ASSERT_NO_FATAL_FAILURE(StartProgram({kAreaSample.string()}));
    ASSERT_TRUE(ShootControl(1001, fresh));
    EXPECT_LT(DifferingPixels(dropped, fresh), 50) << "pixels of the map that differ from a fresh start's";
    ASSERT_NO_FATAL_FAILURE(CloseProgram());
}

}  // namespace
