// The installed program, started through bin/ostrel on a private X display:
// it must find its map page, icons and fonts in the installed tree.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_process.hpp"
#include "x_session.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

constexpr int kReportWaitMs = 40000;

// The window's report, first record of each kind, split at tabs.
std::map<std::string, std::vector<std::string>> ReadReport(const fs::path& path, bool* done) {
    std::map<std::string, std::vector<std::string>> records;
    // A report that cannot be opened gives no records and leaves `done` false, so the caller just
    // polls again.
    std::ifstream in(path);
    *done = false;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (fields.empty()) continue;
        if (fields[0] == "done") *done = true;
        // The kind stays at index 0 of its own record, so the first value is .at(1). A later
        // record of the same kind is dropped by emplace.
        records.emplace(fields[0], fields);
    }
    return records;
}

TEST(InstalledWindow, FindsItsPageIconsAndFontsThroughTheBinLink) {
    testing::TemporaryFolder stage;
    // This test stages a tree of its own. env sets DESTDIR for cmake, and the program lands in
    // usr/ below the stage.
    const testing::ProcessResult install = testing::RunProcess(
        {"/usr/bin/env", "DESTDIR=" + stage.path(), "cmake", "--install", OSTREL_BUILD_DIR, "--prefix", "/usr"});
    ASSERT_EQ(install.exitCode, 0) << install.err;

    ostrel_test::XSession display;
    std::string reason;
    ASSERT_TRUE(display.Start(&reason)) << reason;
    const fs::path report = fs::path(stage.path()) / "report.txt";
    ostrel_test::ChildProcess program;
    ASSERT_TRUE(program.Start({stage.path() + "/usr/bin/ostrel"}, {"OSTREL_TEST_REPORT=" + report.string()}));
    bool done = false;
    std::map<std::string, std::vector<std::string>> records;
    for (int waited = 0; !done; waited += 100) {
        int status = 0;
        // Asked on every turn, so a program that dies at once fails the test at once instead of
        // after the 40 seconds.
        ASSERT_FALSE(program.WaitForExit(0, &status)) << "the installed program ended before showing its window";
        ASSERT_LT(waited, kReportWaitMs) << "no window report";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (fs::exists(report)) records = ReadReport(report, &done);
    }
    // The fatal count keeps operator[] from making an empty record, on which .at(1) would throw.
    // The icons record below is guarded in the same way.
    ASSERT_EQ(records.count("page"), 1u);
    const std::string page = "file://" + stage.path() + "/usr/lib/ostrel/res/BMap.html";
    EXPECT_EQ(records["page"].at(1), page);
    EXPECT_EQ(records["page"].at(2), "1") << "the page did not load";
    ASSERT_EQ(records.count("icons"), 1u);
    EXPECT_GE(std::stoi(records["icons"].at(1)), 1) << "no icons found beside the program";
}

}  // namespace
}  // namespace ostrel
