// `ostrel-cli report` run as a user runs it, its PDF read back by poppler's
// tools: the figures `ostrel-cli summary` prints for the same files, pages in
// the summary's order, files that are no measurement named and skipped, bad
// paths refused with one line and nothing left, and base tiles taken from an
// MBTiles file or the disk cache, never downloaded unless asked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "pdf_reading.hpp"
#include "report_fixtures.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "text_checks.hpp"
#include "tile_server.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::PageText;
using testing::PdfImages;
using testing::PdfInfo;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;
using testing::Words;

ProcessResult Cli(const std::string& command, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{OSTREL_CLI, command};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// `ostrel-cli summary --format csv` of the paths: each row by column name,
// in the summary's order.
std::vector<std::map<std::string, std::string>> SummaryRows(const std::vector<std::string>& paths) {
    std::vector<std::string> arguments = paths;
    arguments.insert(arguments.end(), {"--format", "csv"});
    const ProcessResult run = Cli("summary", arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out.substr(3));  // past the byte-order mark
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty()) return rows;
    const std::vector<std::string> names = testing::CsvFields(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> values = testing::CsvFields(lines[i]);
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (std::size_t c = 0; c < names.size() && c < values.size(); ++c) row[names[c]] = values[c];
    }
    return rows;
}

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The first page (from 1) of each measurement, in the report's order: the
// pages that are not continued ones.
std::vector<int> FirstPages(const std::string& pdf) {
    std::vector<int> first;
    const int pages = std::stoi(PdfInfo(pdf).at("Pages"));
    for (int page = 1; page <= pages; ++page) {
        if (PageText(pdf, page).find("土地测量报告（续）") == std::string::npos) first.push_back(page);
    }
    return first;
}

// Every test has settings, caches and maps of its own, never the user's.
class ReportCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, sub] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
                                        {"XDG_DATA_HOME", "data"}}) {
            setenv(name, (m_home.path() + "/" + sub).c_str(), 1);
        }
        setenv("HOME", m_home.path().c_str(), 1);
    }
    std::string Config(const std::string& relative) const { return m_home.path() + "/config/ostrel/" + relative; }
    std::string Data(const std::string& relative) const { return m_home.path() + "/data/ostrel/" + relative; }
    std::string Cache(const std::string& relative) const { return m_home.path() + "/cache/ostrel/" + relative; }

    TemporaryFolder m_home;
    TemporaryFolder m_folder;
};

// The three samples and three fields of our own in one folder, among
// files that are no measurement: a page (or more) each, in the summary's
// order, with exactly the figures the summary prints for them.
TEST_F(ReportCliTest, PagesHoldTheSummarysFiguresInTheSummarysOrder) {
    const std::string fields = m_folder.path() + "/fields";
    fs::create_directories(fields + "/2015");
    for (const std::string& name : {testing::kAreaSampleName, testing::kVehicleSampleName, testing::kDistanceSampleName}) {
        fs::copy_file(testing::SamplePath(name), fields + "/2015/" + name);
    }
    testing::FieldsOfOurOwn(fields);
    const std::string notes = m_folder.Write("fields/notes.txt", "the east field is my neighbour's");
    // Written into the folder it reports: a second run does not take the
    // first one's report for a file to skip.
    const std::string pdf = fields + "/report.pdf";
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        const ProcessResult run = Cli("report", {fields, "-o", pdf, "--map", "none"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Lines(run.err), std::vector<std::string>{"ostrel-cli: " + notes + ": skipped: neither a measurement file's name (it has no \".nmea\") "
                                                           "nor a log Ostrel reads (NMEA 0183, GPX, KML or GeoJSON)"});
        EXPECT_TRUE(run.out.empty());
    }

    // Out of the folder, for the summary to list the same files.
    const std::string report = m_folder.path() + "/report.pdf";
    fs::rename(pdf, report);
    const std::vector<std::map<std::string, std::string>> rows = SummaryRows({fields});
    std::vector<const std::map<std::string, std::string>*> read;
    for (const auto& row : rows) {
        if (row.at("status") == "read") read.push_back(&row);
    }
    ASSERT_EQ(read.size(), 6u);
    const std::vector<int> firstPages = FirstPages(report);
    ASSERT_EQ(firstPages.size(), read.size());

    for (std::size_t i = 0; i < read.size(); ++i) {
        const std::map<std::string, std::string>& row = *read[i];
        SCOPED_TRACE(row.at("file"));
        const std::string text = PageText(report, firstPages[i]);
        EXPECT_NE(text.find(fs::path(row.at("file")).filename().string()), std::string::npos) << "out of order";
        testing::ExpectSummaryFiguresOnPage(text, row);
        EXPECT_EQ(text.find("边界自相交") != std::string::npos, row.at("self_intersecting") == "true");
    }
}

// Paper, page count and numbering through the command line.
TEST_F(ReportCliTest, PaperAndNumberedPages) {
    const std::string pdf = m_folder.path() + "/letter.pdf";
    const ProcessResult run =
        Cli("report", {testing::SamplePath(testing::kAreaSampleName), testing::SamplePath(testing::kDistanceSampleName),
                       "--paper", "letter", "-o", pdf, "--map=none"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<std::string, std::string> info = PdfInfo(pdf);
    EXPECT_EQ(info.at("Page size"), "612 x 792 pts (letter)");
    EXPECT_EQ(info.at("Pages"), "2");
    std::string last = PageText(pdf, 2);
    last.erase(std::remove(last.begin(), last.end(), ' '), last.end());
    EXPECT_NE(last.find("第2页/共2页"), std::string::npos);
}

// Bad output paths and nothing to report: exit 3, one line, nothing left
// behind, an earlier report kept.
TEST_F(ReportCliTest, BadPathsExitWithOneLineAndLeaveNothing) {
    const std::string sample = m_folder.Copy(testing::SamplePath(testing::kAreaSampleName), "in/" + testing::kAreaSampleName);
    const std::string out = m_folder.path() + "/out";
    fs::create_directories(out + "/already a folder");
    fs::create_directories(m_folder.path() + "/empty");
    const std::string readOnly = out + "/read-only";
    fs::create_directories(readOnly);
    std::ofstream(readOnly + "/report.pdf") << "the earlier report";
    chmod(readOnly.c_str(), 0555);
    for (const std::string& path : {m_folder.path(), m_folder.path() + "/in", out}) chmod(path.c_str(), 0755);
    chmod(sample.c_str(), 0644);
    chmod((readOnly + "/report.pdf").c_str(), 0644);

    const auto contents = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder.path())) names.insert(entry.path().string());
        return names;
    };
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        std::string line;
        bool asNobody;  // root writes anywhere: the read-only case runs as nobody
    } const cases[] = {
        {"a folder that does not exist", {sample, "-o", out + "/missing/report.pdf"},
         out + "/missing/report.pdf: cannot write: No such file or directory", false},
        {"an existing folder as the output", {sample, "-o", out + "/already a folder"},
         out + "/already a folder: cannot write: Is a directory", false},
        {"a read-only folder", {sample, "-o", readOnly + "/report.pdf"},
         readOnly + "/report.pdf: cannot write: Permission denied", true},
        {"a measurement folder that does not exist", {m_folder.path() + "/no such folder", "-o", out + "/r.pdf"},
         m_folder.path() + "/no such folder: no such file or folder", false},
        {"nothing to report", {m_folder.path() + "/empty", "-o", out + "/r.pdf"},
         "nothing to report: no measurement among the paths", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::set<std::string> before = contents();
        std::vector<std::string> argv;
        if (c.asNobody) argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        argv.insert(argv.end(), {OSTREL_CLI, "report"});
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        argv.insert(argv.end(), {"--map", "none"});
        const ProcessResult run = RunProcess(argv);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_EQ(run.err, "ostrel-cli: " + c.line + "\n");
        EXPECT_EQ(contents(), before);
    }
    chmod(readOnly.c_str(), 0755);
    EXPECT_EQ(testing::ReadFileBytes(readOnly + "/report.pdf"), "the earlier report");
}

TEST_F(ReportCliTest, CommandLineMistakesAreUsageErrors) {
    const std::string sample = testing::SamplePath(testing::kAreaSampleName);
    const std::string pdf = m_folder.path() + "/r.pdf";
    struct Case {
        std::vector<std::string> arguments;
        const char* stderrHolds;
    } const cases[] = {
        {{sample}, "usage: ostrel-cli report"},                               // no -o
        {{"-o", pdf}, "usage: ostrel-cli report"},                            // no path
        {{sample, "-o", pdf, "--format", "csv"}, "usage: ostrel-cli report"},  // a report is a PDF
        {{sample, "-o", pdf, "--paper", "B5"}, "unknown paper 'B5' (A4, A3 or Letter)"},
        {{sample, "-o", pdf, "--map", "no such map"}, "no map source is called \"no such map\" (esri-world-imagery, osm)"},
        {{sample, "-o", pdf, "--map", "tianditu-streets"}, "needs a key (tianditu)"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Cli("report", c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.stderrHolds), std::string::npos) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
    EXPECT_FALSE(fs::exists(pdf));
}

// A long report tells how far it has come, on standard error.
TEST_F(ReportCliTest, LongReportShowsProgress) {
    for (int i = 0; i < 100; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "面积测量2015年04月09日20时%02d分%02d秒.nmea", i / 60, i % 60);
        m_folder.Copy(testing::SamplePath(testing::kAreaSampleName), std::string("fields/") + name);
    }
    const std::string pdf = m_folder.path() + "/season.pdf";
    const ProcessResult run = Cli("report", {m_folder.path() + "/fields", "-o", pdf, "--map", "none"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_GE(lines.size(), 2u) << run.err;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "report: 100/100 files"), lines.end()) << run.err;
    EXPECT_EQ(lines.back(), "report: 100/100 pages") << run.err;
    EXPECT_EQ(PdfInfo(pdf).at("Pages"), "100");
}

// The tiles of known colours tile_fixtures.py makes for a place: an
// MBTiles file of the sample's surroundings, zooms 14 to 18.
void MakeMBTiles(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::vector<std::string> command = testing::TileFixturesCommand();
    command.insert(command.end(), {"mbtiles", path, "14", "18", "30.515", "114.305", "30.525", "114.315"});
    ASSERT_EQ(RunProcess(command).exitCode, 0);
}

// Pixels of page 1 that have one of the colours tile_fixtures.py gives the
// tiles under a place at zooms 14 to 18.
int TilePixelsUnder(const std::string& pdf, double latitude, double longitude) {
    const std::map<unsigned, int> colours = testing::PageColours(pdf, 1, 50);
    int pixels = 0;
    for (int z = 14; z <= 18; ++z) {
        const double n = std::pow(2.0, z), r = latitude * M_PI / 180.0;
        const long x = static_cast<long>((longitude + 180.0) / 360.0 * n);
        const long y = static_cast<long>((1.0 - std::asinh(std::tan(r)) / M_PI) / 2.0 * n);
        std::vector<std::string> command = testing::TileFixturesCommand();
        command.insert(command.end(), {"colour", std::to_string(z), std::to_string(x), std::to_string(y)});
        unsigned red = 0, green = 0, blue = 0;
        std::istringstream(RunProcess(command).out) >> red >> green >> blue;
        const auto found = colours.find((red << 16) | (green << 8) | blue);
        if (found != colours.end()) pixels += found->second;
    }
    return pixels;
}

// The area sample's first point.
constexpr double kSampleLatitude = 30.52, kSampleLongitude = 114.31;

TEST_F(ReportCliTest, BaseTilesFromAnMBTilesFile) {
    const std::string sample = testing::SamplePath(testing::kAreaSampleName);
    // Added to the user's maps and remembered as the window's choice: the default.
    MakeMBTiles(Data("maps/fields.mbtiles"));
    WriteText(Config("settings.json"), R"({"map": "fields"})");
    const std::string byDefault = m_folder.path() + "/default.pdf";
    ProcessResult run = Cli("report", {sample, "-o", byDefault});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_FALSE(PdfImages(byDefault).empty());
    EXPECT_GT(TilePixelsUnder(byDefault, kSampleLatitude, kSampleLongitude), 200);
    const std::string text = PageText(byDefault, 1);
    EXPECT_NE(text.find("test tiles"), std::string::npos) << "the map's attribution";
    EXPECT_EQ(text.find("无底图"), std::string::npos);

    // Named by its path, and none at all.
    const std::string elsewhere = m_folder.path() + "/elsewhere.mbtiles";
    MakeMBTiles(elsewhere);
    const std::string byPath = m_folder.path() + "/path.pdf";
    run = Cli("report", {sample, "-o", byPath, "--map", elsewhere});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(TilePixelsUnder(byPath, kSampleLatitude, kSampleLongitude), 200);
    const std::string none = m_folder.path() + "/none.pdf";
    run = Cli("report", {sample, "-o", none, "--map", "none"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(PdfImages(none).empty());
    EXPECT_NE(PageText(none, 1).find("无底图"), std::string::npos);

    // A file that is no map is named with the reason.
    const std::string notAMap = m_folder.Write("holiday.mbtiles", "photos of the holiday");
    run = Cli("report", {sample, "-o", none, "--map", notAMap});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err.rfind("ostrel-cli: " + notAMap + ": ", 0), 0u) << run.err;
}

// An online source: a report downloads nothing unless the source is named
// and allows keeping its tiles; what it downloaded is drawn from the disk
// cache afterwards, with the server gone.
TEST_F(ReportCliTest, OnlineTilesOnlyWhenAskedForThenFromTheCache) {
    const std::string sample = testing::SamplePath(testing::kAreaSampleName);
    const std::string pdf = m_folder.path() + "/report.pdf";
    const auto requests = [](const testing::TileServer& server) { return server.Requests().size(); };
    {
        testing::TileServer server(m_folder.path());
        ASSERT_TRUE(server.Running());
        const std::string url = server.Origin() + "/tiles/{z}/{x}/{y}.png";
        WriteText(Config("maps/test.json"), R"({"name": "Test", "url": ")" + url + R"(", "max_zoom": 18})");
        WriteText(Config("maps/kept-from-nobody.json"),
                           R"({"name": "Not kept", "url": ")" + url + R"(", "max_zoom": 18, "cache": false})");
        WriteText(Config("settings.json"), R"({"map": "test"})");

        SCOPED_TRACE("the window's map, by default: held tiles only");
        ProcessResult run = Cli("report", {sample, "-o", pdf});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(requests(server), 0u);
        EXPECT_NE(PageText(pdf, 1).find("无底图"), std::string::npos);

        SCOPED_TRACE("named, but its tiles may not be kept");
        run = Cli("report", {sample, "-o", pdf, "--map", "Not kept"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(requests(server), 0u);

        SCOPED_TRACE("named, and its tiles may be kept");
        run = Cli("report", {sample, "-o", pdf, "--map", "test"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_GT(requests(server), 0u);
        EXPECT_LE(requests(server), 40u) << "a page asks for the tiles it draws, not a burst";
        EXPECT_GT(TilePixelsUnder(pdf, kSampleLatitude, kSampleLongitude), 200);
        EXPECT_TRUE(fs::exists(Cache("tiles/test.sqlite")));
    }
    SCOPED_TRACE("the server gone: from the disk cache");
    fs::remove(pdf);
    const ProcessResult run = Cli("report", {sample, "-o", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(TilePixelsUnder(pdf, kSampleLatitude, kSampleLongitude), 200);
    EXPECT_EQ(PageText(pdf, 1).find("无底图"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
