// The real program, started as a user starts it, on a private X display with
// a window manager: its window, texts, fonts and map page as it describes
// them through OSTREL_TEST_REPORT, its rendering on screen, its keyboard,
// the About box from the window and from the map, and that the process ends
// promptly whichever way the window is closed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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
using ostrel::testing::ReadReport;
using ostrel::testing::Report;
using ostrel::testing::RunCommand;
using ostrel::testing::XSession;

constexpr int kReportWaitMs = 40000;
constexpr int kExitWaitMs = 5000;
// How long the window may take to show what a key or a click did.
constexpr int kSettleMs = 5000;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(display.Start(&reason)) << reason;
    }

    // Starts the program and waits for its description of the window.
    // The program with the folder laid out beside it, in a folder of its
    // own; its web view module only when asked for.
    static void CopyProgramTo(const fs::path& copy, bool withWebViewModule) {
        const fs::path build = fs::path(OSTREL_PROGRAM).parent_path();
        fs::create_directories(copy);
        fs::copy_file(OSTREL_PROGRAM, copy / "ostrel");
        fs::permissions(copy / "ostrel", fs::perms::owner_all, fs::perm_options::add);
        fs::copy(build / "res", copy / "res", fs::copy_options::recursive);
        if (withWebViewModule) fs::copy_file(build / "ostrel-web.so", copy / "ostrel-web.so");
    }

    // With `errors`, its standard error goes to that file.
    void StartProgram(const fs::path& program = OSTREL_PROGRAM, const fs::path& errors = {}) {
        reportPath = folder / "report.txt";
        startTime = std::time(nullptr);
        std::vector<std::string> command = {program.string()};
        if (!errors.empty()) command = {"sh", "-c", "exec \"$0\" 2>\"$1\"", program.string(), errors.string()};
        ASSERT_TRUE(this->program.Start(command, {"OSTREL_TEST_REPORT=" + reportPath.string()}));
        for (int waited = 0; !fs::exists(reportPath); waited += 50) {
            int status = 0;
            ASSERT_FALSE(this->program.WaitForExit(0, &status)) << "the program ended before showing its window";
            ASSERT_LT(waited, kReportWaitMs) << "no window report";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(ReadReport(reportPath, &report));
    }

    std::string ActiveWindowName() {
        std::string name;
        RunCommand({"xdotool", "getactivewindow", "getwindowname"}, &name);
        while (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }

    bool WaitForActiveWindow(const std::string& name) {
        for (int i = 0; i < 200; ++i) {
            if (ActiveWindowName() == name) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void ExpectEndsPromptly() {
        int status = -1;
        ASSERT_TRUE(program.WaitForExit(kExitWaitMs, &status)) << "still running " << kExitWaitMs << " ms after";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    }

    XSession display;
    ostrel::testing::TemporaryFolder temporary;
    const fs::path folder = temporary.path();
    fs::path reportPath;
    ChildProcess program;
    Report report;
    std::time_t startTime = 0;
};

struct ExpectedControl {
    int id;
    const char* wxClass;
    const char* label;
    int x, y, width, height;  // dialog units; the notice line's are its own
    const char* face;         // nullptr: the dialog's own font
    int cellHeight;
    int weight;
};

// The template as the device's documentation gives it, in tab order, with
// the two controls beyond it.
const ExpectedControl kControls[] = {
    {1, "wxButton", "退出", 508, 276, 50, 14, nullptr, 0, 400},
    {1000, "CPlotPanel", "", 371, 15, 187, 166, nullptr, 0, 400},
    {1001, "wxWebViewWebKit", "", 0, 0, 367, 272, nullptr, 0, 400},
    // The export button, in the free space of the bottom row and in the tab
    // order where it stands on screen; its own text has room for Alt+E.
    {1009, "wxButton", "导出(&E)...", 311, 276, 50, 14, nullptr, 0, 400},
    {1003, "wxButton", "导入...", 377, 276, 50, 14, nullptr, 0, 400},
    {1004, "wxButton", "另存为...", 443, 276, 50, 14, nullptr, 0, 400},
    {1008, "wxStaticBox", "测量图形结果：", 370, 0, 188, 182, "隶书", 22, 700},
    {1007, "wxStaticBox", "测量计算结果：", 371, 184, 187, 90, "隶书", 22, 700},
    // A read-only text in the static text's place, size and font, which
    // scrolls where the results outrun it.
    {1005, "wxTextCtrl", nullptr, 375, 201, 183, 70, "楷体", 20, 400},
    {1006, "wxStaticText", "高精度北斗GPS测亩仪PC客户端", 0, 275, 171, 15, "楷体", 20, 400},
    // The notice line between the map and the bottom row, hidden at start.
    {1011, "wxStaticText", "", -1, -1, -1, -1, nullptr, 0, 400},
};

TEST_F(MainWindowTest, ShowsTheTemplateWithItsTextsFontsAndMap) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_EQ(report.records["title"].at(1), "高精度北斗GPS测亩仪PC客户端");
    EXPECT_EQ(report.records["frame"], (std::vector<std::string>{"frame", "0", "0", "0"}));

    // Dialog units: a quarter of the character width, an eighth of its
    // height, rounded to the nearest pixel as the platform's MulDiv does.
    const int cw = report.Number("units", 1), ch = report.Number("units", 2);
    const auto across = [cw](int du) { return (du * cw + 2) / 4; };
    const auto down = [ch](int du) { return (du * ch + 4) / 8; };
    ASSERT_GT(cw, 0);
    ASSERT_GT(ch, 0);
    EXPECT_EQ(report.Number("window", 5), across(558));
    EXPECT_EQ(report.Number("window", 6), down(291));

    ASSERT_EQ(report.controls.size(), std::size(kControls));
    const std::string dialogFace = report.controls[0][8];
    for (size_t i = 0; i < std::size(kControls); ++i) {
        const ExpectedControl& want = kControls[i];
        const std::vector<std::string>& got = report.controls[i];
        SCOPED_TRACE("control " + std::to_string(want.id));
        EXPECT_EQ(std::stoi(got[1]), want.id) << "tab order";
        EXPECT_EQ(got[2], want.wxClass);
        if (want.label) {
            EXPECT_EQ(got[3], want.label);
        }
        if (want.id == 1011) {
            // Under the map's view, above the bottom row, across the map.
            const std::vector<std::string>& map = *report.Control(1001);
            EXPECT_GT(std::stoi(got[5]), std::stoi(map[5]) + std::stoi(map[7]));
            EXPECT_LT(std::stoi(got[5]) + std::stoi(got[7]), down(275));
            EXPECT_GE(std::stoi(got[7]), 2 * report.Number("units", 2)) << "room for two lines";
            EXPECT_GE(std::stoi(got[4]), 0);
            EXPECT_LE(std::stoi(got[4]) + std::stoi(got[6]), across(367));
            continue;
        }
        int width = across(want.width), height = down(want.height);
        if (want.id == 1001) {
            // The map takes 640 x 480 but never leaves its template rectangle
            // (less the notice line's two rows).
            width = std::min(width, 640);
            height = std::min(height, 480);
        }
        EXPECT_EQ(std::stoi(got[4]), across(want.x));
        EXPECT_EQ(std::stoi(got[5]), down(want.y));
        EXPECT_EQ(std::stoi(got[6]), width);
        EXPECT_EQ(std::stoi(got[7]), height);
        EXPECT_EQ(got[8], want.face ? want.face : dialogFace);
        if (want.face) {
            EXPECT_NEAR(std::stoi(got[9]), want.cellHeight, 1) << "character cell in pixels";
        }
        EXPECT_EQ(std::stoi(got[10]), want.weight);
        EXPECT_EQ(got[11], want.id == 1 ? "1" : "0") << "default button";
    }

    // The results area shows the local time of the start, full-width colon.
    const std::string shown = report.Control(1005)->at(3);
    std::tm st{};
    ASSERT_EQ(std::sscanf(shown.c_str(), "时间：%4d-%2d-%2d %2d:%2d:%2d", &st.tm_year, &st.tm_mon, &st.tm_mday,
                          &st.tm_hour, &st.tm_min, &st.tm_sec),
              6)
        << shown;
    EXPECT_EQ(shown.size(), std::string("时间：2015-04-09 08:05:03").size()) << "two-digit fields, no line end";
    st.tm_year -= 1900;
    st.tm_mon -= 1;
    st.tm_isdst = -1;
    const std::time_t shownTime = std::mktime(&st);
    EXPECT_GE(shownTime, startTime - 1);
    EXPECT_LE(shownTime, std::time(nullptr));

    // Both faces resolve to installed faces that have every character shown.
    EXPECT_EQ(report.fonts["楷体"].at(2), "AR PL UKai CN");
    EXPECT_EQ(report.fonts["楷体"].at(3), "0");
    EXPECT_NE(report.fonts["隶书"].at(2).find("AR PL UMing"), std::string::npos);
    EXPECT_EQ(report.fonts["隶书"].at(3), "0");

    EXPECT_GE(report.Number("icons", 1), 1);
    EXPECT_EQ(report.Number("focus", 1), 1003) << "the focus starts on 导入...";
    EXPECT_EQ(report.records["notice"].at(1), "") << "nothing to say at start";

    // The map page loaded, with its functions.
    EXPECT_EQ(report.records["page"].at(2), "1") << report.records["page"].at(1);
    for (const char* name : {"BDMap_Rst", "BDMap_PopPoints", "BSMap_Stack2PolyLine", "OstrelShowField"}) {
        EXPECT_EQ(report.functions[name], 0) << name;
    }

    // A click on the caption line does nothing.
    const std::vector<std::string>& caption = *report.Control(1006);
    const int x = report.Number("window", 1) + std::stoi(caption[4]) + 10;
    const int y = report.Number("window", 2) + std::stoi(caption[5]) + 5;
    RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ActiveWindowName(), "高精度北斗GPS测亩仪PC客户端");
    int status = 0;
    EXPECT_FALSE(program.WaitForExit(0, &status));

    RunCommand({"xdotool", "key", "Escape"}, nullptr);
    ExpectEndsPromptly();
}

// The fraction of dark pixels in a rectangle of a screenshot.
double InkIn(const fs::path& shot, int x, int y, int width, int height) {
    std::string mean;
    const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
                             "+" + std::to_string(y);
    if (!RunCommand({"convert", shot.string(), "-crop", crop, "+repage", "-colorspace", "Gray", "-threshold",
                     "50%", "-format", "%[fx:mean]", "info:"},
                    &mean)) {
        return -1;
    }
    return 1.0 - std::stod(mean);
}

TEST_F(MainWindowTest, DrawsItsChineseTextsOnScreen) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const fs::path shot = folder / "window.png";
    ASSERT_TRUE(RunCommand({"import", "-window", "root", shot.string()}, nullptr));
    const int left = report.Number("window", 1), top = report.Number("window", 2);
    for (const int id : {1005, 1006}) {
        const std::vector<std::string>& control = *report.Control(id);
        // The line of text at the top of the control: ink, but not a filled
        // block (what a missing face or a box per character would give).
        const double ink = InkIn(shot, left + std::stoi(control[4]), top + std::stoi(control[5]),
                                 std::stoi(control[6]), std::stoi(control[9]));
        EXPECT_GT(ink, 0.04) << "control " << id << " shows no text";
        EXPECT_LT(ink, 0.6) << "control " << id;
    }
    if (const char* keep = std::getenv("OSTREL_KEEP_SHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    RunCommand({"xdotool", "key", "Escape"}, nullptr);
    ExpectEndsPromptly();
}

// Each way a user closes the window ends the process, promptly and cleanly.
class ClosingTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ClosingTest, EndsTheProcess) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitForActiveWindow("高精度北斗GPS测亩仪PC客户端"));
    std::istringstream keys(GetParam());
    std::vector<std::string> command = {"xdotool"};
    for (std::string word; keys >> word;) command.push_back(word);
    ASSERT_TRUE(RunCommand(command, nullptr));
    ExpectEndsPromptly();
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingTest,
                         ::testing::Values("key Escape",                        // the dialog's cancel key
                                           "key --delay 200 Tab Tab Return",   // 导入 -> 另存为 -> 退出, pressed
                                           "key alt+F4"));                      // the window manager's close

// Pixels of one colour in a control's rectangle on the screen.
int PixelsOfColour(const Report& report, int id, int r, int g, int b, const fs::path& folder) {
    const std::vector<std::string>* control = report.Control(id);
    if (!control) return -1;
    const int left = report.Number("window", 1) + std::stoi(control->at(4));
    const int top = report.Number("window", 2) + std::stoi(control->at(5));
    const std::string crop = control->at(6) + "x" + control->at(7) + "+" + std::to_string(left) + "+" + std::to_string(top);
    const fs::path shot = folder / "control.rgb";
    if (!RunCommand({"import", "-window", "root", "-crop", crop, "-depth", "8", "rgb:" + shot.string()}, nullptr)) return -1;
    const std::string bytes = ostrel::testing::ReadFileBytes(shot.string());
    int count = 0;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
        count += static_cast<unsigned char>(bytes[i]) == r && static_cast<unsigned char>(bytes[i + 1]) == g &&
                 static_cast<unsigned char>(bytes[i + 2]) == b;
    }
    return count;
}

// The keyboard as people expect it: Enter right after start imports (the
// open dialog opens, titled as the desktop titles it); Tab goes round the
// controls as they stand on screen, the map one stop with a ring to show
// it; Alt+E is the export button's.
TEST_F(MainWindowTest, TheKeyboardGoesWhereTheScreenShows) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitForActiveWindow("高精度北斗GPS测亩仪PC客户端"));
    RunCommand({"xdotool", "key", "Return"}, nullptr);
    ASSERT_TRUE(WaitForActiveWindow("打开")) << "Enter did not open the import dialog; active: " << ActiveWindowName();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    RunCommand({"xdotool", "key", "Escape"}, nullptr);
    ASSERT_TRUE(WaitForActiveWindow("高精度北斗GPS测亩仪PC客户端"));

    // The ring's blue, as the page draws it on the map's edge.
    constexpr int kRing[] = {0x1c, 0x6b, 0xd0};
    const struct {
        const char* key;
        int focus;  // the control that then has the keyboard
    } steps[] = {
        {"Tab", 1004}, {"Tab", 1}, {"Tab", 1001}, {"Tab", 1009}, {"Tab", 1003},
        {"shift+Tab", 1009}, {"shift+Tab", 1001}, {"shift+Tab", 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.key) + " to " + std::to_string(step.focus));
        RunCommand({"xdotool", "key", step.key}, nullptr);
        const bool onMap = step.focus == 1001;
        // The page draws or takes away its ring once it hears of the focus.
        int ring = -1;
        const auto settled = [&](const Report& shown) {
            ostrel::testing::MapState map;
            if (shown.Number("focus", 1) != step.focus ||
                !ostrel::testing::ParseMapState(shown.records.at("mapstate").at(1), &map) ||
                map.focus != (onMap ? "map" : "")) {
                return false;
            }
            ring = PixelsOfColour(shown, 1001, kRing[0], kRing[1], kRing[2], folder);
            return onMap ? ring > 2 * 600 : ring == 0;
        };
        std::string reason;
        const bool shown =
            ostrel::testing::RequestReportShowing(program, reportPath, kSettleMs, &report, settled, &reason);
        EXPECT_TRUE(shown) << reason;
        EXPECT_EQ(report.Number("focus", 1), step.focus);
        ostrel::testing::MapState map;
        ASSERT_TRUE(ostrel::testing::ParseMapState(report.records["mapstate"].at(1), &map));
        EXPECT_EQ(map.focus, onMap ? "map" : "") << "the page's own stops are none of the window's";
        if (onMap) {
            EXPECT_GT(ring, 2 * 600) << "a ring round the map";
        } else {
            EXPECT_EQ(ring, 0) << "a ring where the map has not the keyboard";
        }
    }

    // Alt+E exports; with nothing imported the notice says so.
    RunCommand({"xdotool", "key", "alt+e"}, nullptr);
    std::string reason;
    ASSERT_TRUE(ostrel::testing::RequestReportShowing(
        program, reportPath, kSettleMs, &report,
        [](const Report& shown) { return !shown.records.at("notice").at(1).empty(); }, &reason))
        << reason;
    EXPECT_EQ(report.records["notice"].at(1), "未能导出：请先导入一个测量文件。");
    EXPECT_EQ(ActiveWindowName(), "高精度北斗GPS测亩仪PC客户端") << "no box over the window";
    RunCommand({"xdotool", "key", "Escape"}, nullptr);
    ExpectEndsPromptly();
}

// F1 and the window's menu, asked for on the results or on the map, open the
// About box; closing it returns to the main window, which still runs.
class AboutTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AboutTest, OpensAndClosesTheAboutBox) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitForActiveWindow("高精度北斗GPS测亩仪PC客户端"));
    const std::string way = GetParam();
    if (way == "F1") {
        RunCommand({"xdotool", "key", "F1"}, nullptr);
    } else {
        // Right click on the control, then the menu's one item.
        const std::vector<std::string>& control = *report.Control(way == "Map" ? 1001 : 1005);
        const int x = report.Number("window", 1) + std::stoi(control[4]) + std::stoi(control[6]) / 2;
        const int y = report.Number("window", 2) + std::stoi(control[5]) + std::stoi(control[7]) / 2;
        RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3"}, nullptr);
        ASSERT_TRUE(ostrel::testing::WaitForPopupMenu()) << "no menu on the right click";
        RunCommand({"xdotool", "key", "Down", "Return"}, nullptr);
    }
    ASSERT_TRUE(WaitForActiveWindow("关于 Ostrel")) << "active: " << ActiveWindowName();
    RunCommand({"xdotool", "key", "Return"}, nullptr);  // 确定
    ASSERT_TRUE(WaitForActiveWindow("高精度北斗GPS测亩仪PC客户端")) << "active: " << ActiveWindowName();
    int status = 0;
    EXPECT_FALSE(program.WaitForExit(200, &status)) << "closing the About box ended the program";
    RunCommand({"xdotool", "key", "Escape"}, nullptr);
    ExpectEndsPromptly();
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutTest, ::testing::Values("F1", "Results", "Map"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The map page loads from a folder whose name a raw file:// URL would break:
// a space, '#' (a fragment), '%' (an escape) and Chinese characters.
TEST_F(MainWindowTest, LoadsItsMapPageFromAFolderWithAwkwardCharacters) {
    const fs::path copy = folder / "测量 #1 %41 数据";
    CopyProgramTo(copy, true);

    // The page beside the program comes through the program's own scheme:
    // no path of the folder is ever part of an address.
    ASSERT_NO_FATAL_FAILURE(StartProgram(copy / "ostrel"));
    const std::vector<std::string>& page = report.records["page"];
    EXPECT_EQ(page.at(1), "ostrel://app/BMap.html");
    EXPECT_EQ(page.at(2), "1") << "the page did not load from " << copy;
    EXPECT_EQ(report.functions["BDMap_Rst"], 0);
    EXPECT_GE(report.Number("icons", 1), 1) << "icons beside the program";
    EXPECT_EQ(report.fonts["楷体"].at(2), "AR PL UKai CN") << "font aliases beside the program";
    RunCommand({"xdotool", "key", "Escape"}, nullptr);
    ExpectEndsPromptly();
}

// Without its web view module beside it, the program still shows its window
// and its controls, says on standard error why the map is missing, and ends
// as usual.
TEST_F(MainWindowTest, ShowsItsWindowWithoutItsWebViewModule) {
    const fs::path copy = folder / "program";
    CopyProgramTo(copy, false);

    const fs::path errors = folder / "errors.txt";
    ASSERT_NO_FATAL_FAILURE(StartProgram(copy / "ostrel", errors));
    EXPECT_EQ(report.records["title"].at(1), ostrel::testing::kMainTitle);
    EXPECT_NE(report.Control(1003), nullptr) << "the Import button";
    EXPECT_EQ(report.records["page"].at(2), "0");
    std::ifstream in(errors);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("ostrel: the map's web view could not be loaded: "), std::string::npos) << said;
    EXPECT_NE(said.find("ostrel-web.so"), std::string::npos) << said;
    RunCommand({"xdotool", "key", "Escape"}, nullptr);
    ExpectEndsPromptly();
}

// --help and --version answer on standard output and end, without a window
// and without a display to show one on.
TEST(CommandLineTest, HelpAndVersionAnswerWithoutADisplay) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const char* question : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(question);
        const ostrel::testing::ProcessResult run = ostrel::testing::RunProcess({OSTREL_PROGRAM, question});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        if (std::string(question) == "--version") {
            EXPECT_EQ(run.out, "ostrel " OSTREL_VERSION "\n");
        } else {
            EXPECT_EQ(run.out.rfind("usage: ostrel [--map PATH|NAME] [--archive FOLDER] [FILE]\n", 0), 0u) << run.out;
            for (const char* named : {"--map PATH|NAME", "--archive FOLDER", "--help", "--version", "OSTREL_TRACE=1", "GPX"}) {
                EXPECT_NE(run.out.find(named), std::string::npos) << named;
            }
        }
    }
}

}  // namespace
