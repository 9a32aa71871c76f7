// Every error of ostrel-cli is one line on standard error, whatever the path
// or the message it quotes holds: control characters come out as escapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

using testing::ProcessResult;
using testing::RunProcess;

TEST(CliErrorLine, ControlCharactersInAPathAreEscaped) {
    testing::TemporaryFolder folder;
    const std::string area = testing::SamplePath(testing::kAreaSampleName);
    // A folder name with a line end, a tab and a control byte, as a copied
    // card's name may hold; it does not exist, so every command fails on it.
    const std::string odd = folder.path() + "/a\nb\tc\x01" + "d\x7f";
    const std::string shown = folder.path() + "/a\\nb\\tc\\x01d\\x7f";
    struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string line;
    } const cases[] = {
        {{"inspect", odd + "/" + testing::kAreaSampleName}, 3,
         shown + "/" + testing::kAreaSampleName + ": cannot open: No such file or directory"},
        {{"export", area, "-o", odd + "/out.kml"}, 3, shown + "/out.kml: cannot write: No such file or directory"},
        {{"summary", odd}, 3, shown + ": no such file or folder"},
        {{"export", area, "--format", "x\ry"}, 2, "unknown format 'x\\ry'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{OSTREL_CLI};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = RunProcess(argv);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find("ostrel-cli: " + c.line), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace ostrel
