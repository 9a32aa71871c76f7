/*
 * Runs ostrel-cli as a separate process and checks its exit code, standard output and standard
 * error for the inspect and coords commands. The inspect tests copy one fixture under different
 * names, because the file's name decides whether it is accepted. Failures are told apart by exit
 * code: 1 for a refused name, 2 for wrong usage, 3 for input that cannot be read or parsed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

using testing::RunProcess;
using testing::TemporaryFolder;

const std::string kOnePoint = testing::FixturePath("one_point/" + testing::kAreaSampleName);

// Follows one point through the text and JSON forms. The converted 30.003779 and 114.011960 appear
// in the table row and, as the same strings, in the page call, so what is shown is what the map
// gets.
TEST(CliInspect, PrintsTheMeasurementAsTheMapReceivesIt) {
    // A device-style name in a folder with a space and Chinese characters.
    TemporaryFolder folder;
    const std::string path = folder.Copy(kOnePoint, "我的 田/面积测量2015年04月09日20时25分00秒.nmea");
    const auto run = RunProcess({OSTREL_CLI, "inspect", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("kind: Area\n"), std::string::npos);
    EXPECT_NE(run.out.find("stamp: 2015-04-09 20:25:00\n"), std::string::npos);
    EXPECT_NE(run.out.find("points: 1\n"), std::string::npos);
    // The second figure is the area in mu, about 666.67 square metres each: 1234.5 / 666.67 gives
    // 1.85.
    EXPECT_NE(run.out.find("  时间: 2015-04-09 20:25:00\n  面积: 1234.5平方米(1.85亩)\n"), std::string::npos);
    EXPECT_NE(run.out.find("0\t30\t114\t30.003779\t114.011960\n"), std::string::npos);
    EXPECT_NE(run.out.find("page calls:\nBDMap_Rst(\"0\")\nBDMap_PopPoints(\"30.003779\",\"114.011960\")\n"
                           "BSMap_Stack2PolyLine()\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "") << "trace lines stay out of the user's way";

    const auto json = RunProcess({OSTREL_CLI, "inspect", path, "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"kind\":\"Area\",\"stamp\":\"2015-04-09T20:25:00\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"results\":\"时间: 2015-04-09 20:25:00\\r\\n面积: 1234.5平方米(1.85亩)\\r\\n\""),
              std::string::npos)
        << json.out;
    // The measured coordinates are JSON numbers, but the converted ones are strings, which keeps
    // their six decimals, trailing zero included.
    EXPECT_NE(json.out.find("{\"latitude\":30,\"longitude\":114,\"bd09Latitude\":\"30.003779\","
                            "\"bd09Longitude\":\"114.011960\"}"),
              std::string::npos);
    EXPECT_NE(json.out.find("\"pageCalls\":[\"BDMap_Rst(\\\"0\\\")\""), std::string::npos) << json.out;
}

TEST(CliInspect, RefusesAndFailsWithOneLineAndItsExitCode) {
    TemporaryFolder folder;
    const std::string unreadable = folder.Copy(kOnePoint, "面积测量2015年04月09日20时25分00秒.nmea");
    // The copy stays in place with no permissions for the check after the loop; the cases in the
    // table use other paths.
    chmod(unreadable.c_str(), 0);
    const bool root = geteuid() == 0;  // root reads whatever the mode says
    struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } const cases[] = {
        {{"inspect", folder.Copy(kOnePoint, "面积测量2015年04月09日20时25分00秒.txt")}, 1,
         "neither a measurement file's name"},
        {{"inspect", folder.Copy(kOnePoint, "面积2015年04月09日20时25分00秒.nmea")}, 1,
         "neither a measurement file's name"},
        {{"inspect", folder.path() + "/面积测量2016年01月01日00时00分00秒.nmea"}, 3, "cannot open: No such file"},
        // No device file's name, so it is opened to look for a log in it.
        {{"inspect", folder.path() + "/sub/面积测量.nmea/"}, 3, "cannot open: No such file"},
        {{"inspect"}, 2, "usage: ostrel-cli inspect"},
        {{"inspect", kOnePoint, "extra"}, 2, "usage: ostrel-cli inspect"},
        {{"no-such-command"}, 2, "unknown command"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{OSTREL_CLI};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(argv.back());
        const auto run = RunProcess(argv);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The first line end must also be the last character. Empty output would pass as well,
        // since npos equals 0 - 1 in this type, so the message check above has to stay.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    if (!root) {
        const auto run = RunProcess({OSTREL_CLI, "inspect", unreadable});
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_NE(run.err.find("Permission denied"), std::string::npos);
    }
}

// The name is a valid measurement name, so it is not refused with 1; the failure comes from
// reading and gives 3.
TEST(CliInspect, RefusesAFolderChosenAsAFile) {
    TemporaryFolder folder;
    const std::string dir = folder.path() + "/面积测量2015年04月09日20时25分00秒.nmea";
    mkdir(dir.c_str(), 0755);
    const auto run = RunProcess({OSTREL_CLI, "inspect", dir});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("Is a directory"), std::string::npos) << run.err;
}

// Four input lines give two output lines: the comment and the blank one are skipped, and a comma
// separates as well as a space. The first row, rounded to six decimals, is the pair inspect prints
// for the same point.
TEST(CliCoords, ConvertsEachLine) {
    const auto run = RunProcess({OSTREL_CLI, "coords"}, "30.0 114.0\n# a comment\n\n22.5,114.0\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "30.003778573766844 114.011960233817717 3320113.397967 500000.000000\n"
              "22.503461998011243 114.011429711099964 2489167.311160 500000.000000\n");
}

TEST(CliCoords, NamesTheMalformedLine) {
    struct {
        std::string input;
        std::string message;
    } const cases[] = {
        {"30.0 114.0\nthirty 114\n", "stdin line 2:"},
        {"30.0\n", "stdin line 1:"},
        {"30.0 114.0 7\n", "stdin line 1:"},
        {"95.0 114.0\n", "stdin line 1:"},
        {"nan 114.0\n", "stdin line 1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const auto run = RunProcess({OSTREL_CLI, "coords"}, c.input);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace ostrel
