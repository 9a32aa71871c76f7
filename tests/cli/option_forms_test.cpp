// Every command of the real ostrel-cli takes "--option=value" and "--" (so
// an operand may begin with '-'), and a command line it does not take gets
// one line that names the argument at fault before the command's usage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunProcess;

// Each test gets a new fixture, hence two fresh temporary folders: m_home takes the configuration,
// cache and data directories, while m_folder holds the sample and is the working directory of
// every run. Files a command writes therefore stay until the test ends, across all rows of its
// table.
class OptionFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument of setenv replaces a value the desktop session has already set, so the
        // user's own directories are not the ones named here. The setting is made in the test
        // process itself, and the next test's SetUp points it at that test's folder.
        for (const auto& [name, sub] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
                                        {"XDG_DATA_HOME", "data"}}) {
            setenv(name, (m_home.path() + "/" + sub).c_str(), 1);
        }
        // A folder whose name begins with '-', holding the area sample.
        m_folder.Copy(testing::SamplePath(testing::kAreaSampleName), "-fields/" + testing::kAreaSampleName);
    }

    // ostrel-cli run in the temporary folder, so that "-fields" is relative.
    ProcessResult Cli(const std::vector<std::string>& arguments, const std::string& input = "") const {
        // env -C changes the directory for the child alone and then starts the program, so a
        // relative OSTREL_CLI would be looked up inside the temporary folder. Relative outputs
        // such as plot.png land where At() looks for them.
        std::vector<std::string> argv{"/usr/bin/env", "-C", m_folder.path(), OSTREL_CLI};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunProcess(argv, input);
    }
    std::string At(const std::string& name) const { return m_folder.path() + "/" + name; }

    // Relative, so it only resolves in a process started through Cli(). Its leading '-' makes it
    // an operand only after "--".
    const std::string m_sample = "-fields/" + testing::kAreaSampleName;
    testing::TemporaryFolder m_home;
    testing::TemporaryFolder m_folder;
};

TEST_F(OptionFormsTest, EveryCommandTakesValuesAfterEqualsAndOperandsAfterDoubleDash) {
    struct Case {
        std::vector<std::string> arguments;
        std::string outputHolds;  // on standard output
        std::string written;      // a file the command writes, "" for none
    } const cases[] = {
        {{"inspect", "--json", "--", m_sample}, "\"kind\":\"Area\"", ""},
        {{"coords", "--"}, "30.003778573766844 114.011960233817717", ""},
        {{"plot", "--size=300x200", "--output=plot.png", "--", m_sample}, "", "plot.png"},
        {{"export", "--format=kml", "--output=field.kml", "--", m_sample}, "", "field.kml"},
        {{"export", "--output=field.geojson", "--", m_sample}, "", "field.outline.geojson"},
        {{"export", "--format=geojson", "--part=outline", "--", m_sample}, "\"Polygon\"", ""},
        {{"summary", "--format=json", "--jobs=1", "--cache=summary.cache", "--", "-fields"}, "\"file\":\"-fields/",
         "summary.cache"},
        {{"summary", "--output=summary.csv", "--", "-fields"}, "", "summary.csvt"},
        {{"report", "--output=report.pdf", "--paper=Letter", "--map=none", "--format=pdf", "--", "-fields"}, "",
         "report.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // Every row gets this input, but only the coords row has a result that depends on it.
        const ProcessResult run = Cli(c.arguments, "30.0 114.0\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // An empty outputHolds is found at position 0, so rows without one check just the exit
        // code and the file.
        EXPECT_NE(run.out.find(c.outputHolds), std::string::npos) << run.out.substr(0, 400);
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::exists(At(c.written))) << c.written;
        }
    }
}

// Each row has one fault to name. In "summary --format csv" the word csv is consumed as the
// option's value, which leaves no PATH; in "report -fields" the folder is read as an option
// because no "--" precedes it.
TEST_F(OptionFormsTest, ACommandLineNotTakenNamesTheArgumentBeforeTheUsage) {
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"inspect", "--json=yes", m_sample}, "--json takes no value; usage: ostrel-cli inspect FILE[#N] [--json]"},
        {{"coords", "30", "114"}, "unexpected argument 30; usage: ostrel-cli coords < lines of \"latitude longitude\""},
        {{"plot", "-o", "p.png", "--size"}, "--size needs a value; usage: ostrel-cli plot FILE -o OUT.bmp|OUT.png [--size WxH]"},
        {{"export", "--colour", "--format", "kml", "--", m_sample},
         "unknown option --colour; usage: ostrel-cli export FILE[#N] [--format geojson|kml|gpx|csv|dxf|shp|cass|jzd] [-o OUT] "
         "[--part track|outline|field]"},
        {{"summary", "--format", "csv"},
         "missing PATH; usage: ostrel-cli summary PATH... [--format csv|json|gpkg|geojson] [-o OUT] [--jobs N] "
         "[--cache FILE]"},
        {{"report", "-fields", "-o", "r.pdf"},
         "unknown option -fields; usage: ostrel-cli report PATH[#N]... -o REPORT.pdf [--paper A4|A3|Letter] "
         "[--map SOURCE|none]"},
        // Values the reader takes and the command refuses keep the command's own line.
        {{"summary", "--jobs=0", "--", "-fields"},
         "usage: ostrel-cli summary PATH... [--format csv|json|gpkg|geojson] [-o OUT] [--jobs N] [--cache FILE]"},
        {{"plot", "--size=0x1", "-o", "p.png", "--", m_sample}, "--size wants WxH, each from 1 to 4096, not '0x1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ProcessResult run = Cli(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        // Compared whole, not searched: a second line or a changed usage text fails here, so a
        // command's usage and this table must be edited together.
        EXPECT_EQ(run.err, "ostrel-cli: " + c.line + "\n");
    }
}

}  // namespace
}  // namespace ostrel
