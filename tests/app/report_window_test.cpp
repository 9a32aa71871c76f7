// The field report from the real window on a private display, driven with
// xdotool as a user drives it: Ctrl+P and the right-click menu's "报告..."
// open the desktop's print dialog, whose "Print to File" writes a PDF with
// the text `ostrel-cli report` writes for the same file; before any import
// the window says there is nothing to report yet.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "file_helpers.hpp"
#include "pdf_reading.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "window_report.hpp"
#include "x_session.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::testing::ChildProcess;
using ostrel::testing::kMainTitle;
using ostrel::testing::Report;
using ostrel::testing::RunCommand;
using ostrel::testing::TemporaryFolder;
using ostrel::testing::WaitForActiveWindowNamed;

constexpr int kReportWaitMs = 40000;
constexpr int kExitWaitMs = 5000;
constexpr int kPrintWaitMs = 20000;

class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(display.Start(&reason)) << reason;
    }

    void Start(const std::vector<std::string>& arguments) {
        reportPath = folder.path() + "/window.txt";
        std::vector<std::string> argv = {OSTREL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(program.Start(argv, {"OSTREL_TEST_REPORT=" + reportPath}));
        std::string reason;
        ASSERT_TRUE(ostrel::testing::WaitForReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
        mainWindow = WaitForActiveWindowNamed(kMainTitle);
        ASSERT_FALSE(mainWindow.empty()) << "the main window never became active";
    }

    // Ctrl+P, or the second item of the menu a right click on the results opens.
    void AskForTheReport(bool withKeys) {
        if (withKeys) {
            ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+p"}, nullptr));
            return;
        }
        const std::vector<std::string>& results = *report.Control(1005);
        const int x = report.Number("window", 1) + std::stoi(results[4]) + 20;
        const int y = report.Number("window", 2) + std::stoi(results[5]) + 40;
        ASSERT_TRUE(RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3"}, nullptr));
        ASSERT_TRUE(ostrel::testing::WaitForPopupMenu()) << "no menu on the right click";
        ASSERT_TRUE(RunCommand({"xdotool", "key", "--delay", "100", "Down", "Down", "Return"}, nullptr));
    }

    // The window that took the focus from the main window: its name.
    std::string WaitForAnotherWindow() {
        for (int i = 0; i < 200; ++i) {
            std::string active;
            RunCommand({"xdotool", "getactivewindow"}, &active);
            if (!active.empty() && active != mainWindow) {
                std::string name;
                RunCommand({"xdotool", "getactivewindow", "getwindowname"}, &name);
                if (!name.empty() && name.back() == '\n') name.pop_back();
                return name;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }

    void Close() {
        std::string reason;
        ASSERT_TRUE(ostrel::testing::CloseWithEscape(program, kExitWaitMs, &reason)) << reason;
    }

    ostrel::testing::XSession display;
    TemporaryFolder folder;
    ChildProcess program;
    Report report;
    std::string reportPath;  // where the window describes itself
    std::string mainWindow;
};

// Before any import, the notice line says there is nothing to report yet:
// no box, no dialog takes the keyboard from the window.
TEST_F(ReportWindowTest, BeforeAnyImportThereIsNothingToReportYet) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_NO_FATAL_FAILURE(AskForTheReport(true));
    std::string reason;
    std::string notice;
    for (int waited = 0; waited < kPrintWaitMs && notice.empty(); waited += 200) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(ostrel::testing::RequestReport(program, reportPath, kReportWaitMs, &report, &reason)) << reason;
        notice = report.records["notice"].at(1);
    }
    EXPECT_EQ(notice, "还没有可报告的测量：请先导入一个测量文件。");
    std::string active;
    RunCommand({"xdotool", "getactivewindow"}, &active);
    EXPECT_EQ(active, mainWindow) << "another window took the keyboard";
    ASSERT_NO_FATAL_FAILURE(Close());
}

// The print dialog's "Print to File", offered beside the measurement under
// its name, writes what `ostrel-cli report` writes, to the text.
class PrintToFileTest : public ReportWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PrintToFileTest, WritesTheCommandLinesReport) {
    const std::string sample = folder.Copy(ostrel::testing::SamplePath(ostrel::testing::kAreaSampleName),
                                           "fields/" + ostrel::testing::kAreaSampleName);
    const std::string printed = fs::path(sample).replace_extension(".pdf").string();
    ASSERT_NO_FATAL_FAILURE(Start({sample}));
    ASSERT_NO_FATAL_FAILURE(AskForTheReport(GetParam()));
    const std::string dialog = WaitForAnotherWindow();
    ASSERT_FALSE(dialog.empty()) << "no print dialog";
    EXPECT_NE(dialog, "报告");
    // The printer list has the focus: its one printer here, Print to File,
    // chosen and started as a user does with the keyboard.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(RunCommand({"xdotool", "key", "--delay", "300", "Down", "Return"}, nullptr));
    std::map<std::string, std::string> info;
    for (int waited = 0; waited < kPrintWaitMs; waited += 200) {
        if (fs::exists(printed) && !WaitForActiveWindowNamed(kMainTitle).empty() &&
            ostrel::testing::Tool({"pdfinfo", printed}).exitCode == 0) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(fs::exists(printed)) << "Print to File wrote nothing";
    info = ostrel::testing::PdfInfo(printed);
    EXPECT_EQ(info["Pages"], "1");
    EXPECT_EQ(info["Page size"], "595.276 x 841.89 pts (A4)");

    // The command line, with the same settings and maps as the window.
    const std::string cli = folder.path() + "/cli.pdf";
    const ostrel::testing::ProcessResult run = ostrel::testing::RunProcess({OSTREL_CLI, "report", sample, "-o", cli});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ostrel::testing::PageText(printed, 1);
    EXPECT_NE(text.find("5981.93"), std::string::npos) << text;
    EXPECT_EQ(text, ostrel::testing::PageText(cli, 1));
    ASSERT_NO_FATAL_FAILURE(Close());
}

INSTANTIATE_TEST_SUITE_P(Ways, PrintToFileTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "CtrlP" : "ContextMenu";
                         });

}  // namespace
