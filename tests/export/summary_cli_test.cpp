// ostrel-cli summary over a folder of mixed files, run as a user runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "text_checks.hpp"

namespace ostrel {
namespace {

using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

using testing::FixturePath;
using testing::SamplePath;

// Runs the command-line program's summary as a child process and judges it from outside: by exit
// code, standard output, standard error and the files it writes. The fixture lays out a tree of
// readable, unreadable, linked and misnamed files, and its tests run the summary over that tree or
// a part of it. CSV output is parsed back into rows keyed by column name, so checks on a cell do
// not depend on column positions; the header's own order is checked as one string. The remaining
// tests build small folders of their own for progress, usage errors, format names and the number
// of opens.
const std::string kAreaName = testing::kAreaSampleName;
const std::string kVehicleName = testing::kVehicleSampleName;
const std::string kDistanceName = testing::kDistanceSampleName;
const std::string kLengthWidthName = "长宽测量2015年04月12日07时00分00秒.nmea";

// The complete header in column order. It is compared as one string, so adding, renaming or moving
// a column fails here first, even though the other checks look cells up by name.
const char kHeader[] =
    "file,track,track_name,status,reason,format,kind,stamp,points,lines_left_out,lines_skipped,device_area_m2,"
    "device_area_mu,device_length_m,device_straight_m,area_m2,area_mu,area_ha,area_acre,perimeter_m,track_length_m,"
    "gaps,longest_gap_m,area_vs_device_percent,self_intersecting,centroid_latitude,centroid_longitude,min_latitude,min_longitude,"
    "max_latitude,max_longitude,sha256,duplicate_of,field_area_m2,field_area_m2_95,field_area_mu,field_perimeter_m,"
    "field_corners,points_removed,points_merged,cleaned_length_m,field_status,field_by_hand,edited,edit_status";

// Puts the program and its subcommand before the arguments. An empty list therefore runs the bare
// subcommand, which one of the usage cases needs.
ProcessResult Summary(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{OSTREL_CLI, "summary"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv);
}

using Row = std::map<std::string, std::string>;

// The CSV as rows keyed by the header's names, in file order.
std::vector<Row> ReadCsv(const std::string& text, std::string* header = nullptr) {
    // The output must open with the three bytes of a UTF-8 byte order mark, and parsing starts
    // behind them at offset 3. Empty output fails this check but still returns no rows, since the
    // loop does not start.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<std::vector<std::string>> lines;
    size_t start = 3;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        // Without this break the loop would not end: npos + 2 wraps round to 1, so the search
        // would start again near the front of the text.
        if (end == std::string::npos) break;
        lines.push_back(testing::CsvFields(text.substr(start, end - start)));
        start = end + 2;
    }
    std::vector<Row> rows;
    if (lines.empty()) return rows;
    if (header != nullptr) header->clear();
    // The header is joined again with plain commas so that it can be compared with kHeader. This
    // works because no column name there holds a comma or a quote.
    for (size_t i = 0; header != nullptr && i < lines[0].size(); ++i) *header += (i ? "," : "") + lines[0][i];
    for (size_t r = 1; r < lines.size(); ++r) {
        // EXPECT rather than ASSERT, because GoogleTest's fatal checks return without a value and
        // so cannot stand in a function that returns one.
        EXPECT_EQ(lines[r].size(), lines[0].size()) << "row " << r;
        Row row;
        // Stops at the shorter of the two lines. A short row then lacks its last columns, and a
        // later at() on one of them throws instead of passing for an empty cell.
        for (size_t i = 0; i < lines[0].size() && i < lines[r].size(); ++i) row[lines[0][i]] = lines[r][i];
        rows.push_back(row);
    }
    return rows;
}

// A folder as a user's card might hold it: the device's files, at several
// depths, among files of other kinds.
class MixedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string& root = m_folder.path();
        for (const std::string& name : {kAreaName, kVehicleName, kDistanceName}) {
            m_folder.Copy(SamplePath(name), name);
        }
        // The same file name as the sample in the root, one level down and with a single point.
        // Rows must therefore be told apart by their whole path, not by the file's name.
        m_folder.Copy(FixturePath("one_point/" + kAreaName), "sub/" + kAreaName);
        m_folder.Copy(FixturePath("lf_only/" + kLengthWidthName), "sub/deeper/" + kLengthWidthName);
        m_folder.Write("readme.txt", "not a measurement\n");
        // This copy and the next hold the sample's own bytes under names that lack one part each,
        // the kind word here and \"测量\" below. Their contents are a good measurement, so it is the
        // name that gets them skipped.
        m_folder.Copy(SamplePath(kAreaName), "测量2015年04月09日20时25分00秒.nmea");
        m_folder.Copy(SamplePath(kAreaName), "面积2015年04月09日20时25分00秒.nmea");
        // The link has a proper measurement name but its target does not exist, so it passes the
        // name check and fails only when it is opened.
        std::filesystem::create_symlink(root + "/gone", root + "/面积测量2016年01月01日00时00分00秒.nmea");
        // Leads back to a folder that is walked anyway. If the link were followed, the files in
        // sub would be listed a second time under sub-link.
        std::filesystem::create_directory_symlink(root + "/sub", root + "/sub-link");
        if (geteuid() != 0) {  // root reads whatever the mode says
            // Mode 0 makes opening fail for an ordinary user. Under root the file is not made at
            // all, so each test that counts rows has to make the same distinction.
            chmod(m_folder.Copy(SamplePath(kAreaName), "sub/面积测量2016年02月02日00时00分00秒.nmea").c_str(), 0);
        }
    }
    std::string At(const std::string& name) const { return m_folder.path() + "/" + name; }
    TemporaryFolder m_folder;
};

TEST_F(MixedFolder, OneRowPerFileInPathOrderWithSkippedFilesAndTheirReasons) {
    const ProcessResult run = Summary({m_folder.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Ten or eleven entries are too few for a progress line, and skipped files leave the exit code
    // at 0 and standard error empty: their reasons stand in the rows alone.
    EXPECT_EQ(run.err, "");  // a small batch reports no progress
    std::string header;
    const std::vector<Row> rows = ReadCsv(run.out, &header);
    EXPECT_EQ(header, kHeader);

    const std::string kNoLog = " nor a log Ostrel reads (NMEA 0183, GPX, KML or GeoJSON)";
    // Pairs of a path below the folder and the reason expected for it. An empty reason stands for
    // a file that was read, and the loop below derives the status from that.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"readme.txt", "neither a measurement file's name (it has no \".nmea\")" + kNoLog},
        {"sub-link", "a link to a folder (not followed)"},
        {"sub/deeper/" + kLengthWidthName, ""},
        {"sub/" + kAreaName, ""},
        {"测量2015年04月09日20时25分00秒.nmea",
         "neither a measurement file's name (it has no kind word: 面积, 车载, 长宽 or 距离)" + kNoLog},
        {kVehicleName, ""},
        {kDistanceName, ""},
        {"面积2015年04月09日20时25分00秒.nmea", "neither a measurement file's name (it has no \"测量\")" + kNoLog},
        {"面积测量2016年01月01日00时00分00秒.nmea", "cannot open: No such file or directory"},
        {kAreaName, ""},
    };
    if (geteuid() != 0) expected.push_back({"sub/面积测量2016年02月02日00时00分00秒.nmea", "cannot open: Permission denied"});
    // Sorted by the bytes of the whole path, so the entry added last finds its place. For example,
    // \"sub-link\" comes before \"sub/deeper\" because '-' is 0x2D and '/' is 0x2F, and the
    // Chinese names follow the ASCII ones because their UTF-8 bytes are above 0x7F.
    std::sort(expected.begin(), expected.end(),
              [&](const auto& a, const auto& b) { return At(a.first) < At(b.first); });
    // Fatal, since the loop below uses one index for both lists.
    ASSERT_EQ(rows.size(), expected.size()) << run.out;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("file"), At(expected[i].first)) << i;
        EXPECT_EQ(rows[i].at("reason"), expected[i].second) << rows[i].at("file");
        EXPECT_EQ(rows[i].at("status"), expected[i].second.empty() ? "read" : "skipped") << rows[i].at("file");
    }
}

TEST_F(MixedFolder, FiguresOfTheDeviceBesideOurs) {
    const ProcessResult run = Summary({m_folder.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, Row> byFile;
    // One row per path is enough here because each of these files gives a single row. A log of
    // several tracks would keep only its last row in this map.
    for (const Row& row : ReadCsv(run.out)) byFile[row.at("file")] = row;

    const Row& area = byFile.at(At(kAreaName));
    EXPECT_EQ(area.at("kind"), "Area");
    EXPECT_EQ(area.at("stamp"), "2015-04-09T20:25:00+08:00");
    EXPECT_EQ(area.at("points"), "161");
    EXPECT_EQ(area.at("device_area_m2"), "6001.45");
    EXPECT_EQ(area.at("device_area_mu"), "9");
    EXPECT_EQ(area.at("device_length_m"), "320.13");
    // An empty cell means that there is no such figure. It is not the same as a zero, which would
    // be written out.
    EXPECT_EQ(area.at("device_straight_m"), "");
    const double ours = std::stod(area.at("area_m2"));
    // Our area may differ from the device's by one percent, about 60 m² of 6001.45.
    EXPECT_NEAR(ours, 6001.45, 0.01 * 6001.45);
    // The difference is signed and relative to the device's figure. It is worked out again from
    // the printed area, whose rounding by up to 0.005 m² shifts it by less than 0.0001 percent,
    // well inside the tolerance.
    EXPECT_NEAR(std::stod(area.at("area_vs_device_percent")), 100.0 * (ours - 6001.45) / 6001.45, 0.001);
    // A hectare is 10000 m² or 15 mu, so 6001.45 m² would be about 9.0022 mu. The acre below is
    // the international one of 4046.8564224 m².
    EXPECT_NEAR(std::stod(area.at("area_mu")), ours * 15.0 / 10000.0, 1e-4);
    EXPECT_NEAR(std::stod(area.at("area_ha")), ours / 10000.0, 1e-4);
    EXPECT_NEAR(std::stod(area.at("area_acre")), ours / 4046.8564224, 1e-4);
    EXPECT_NEAR(std::stod(area.at("track_length_m")), 320.13, 0.01 * 320.13);
    EXPECT_EQ(area.at("self_intersecting"), "false");
    // The field fitted from the walk: four corners, and its figures with the
    // figure table's decimals.
    EXPECT_EQ(area.at("field_status"), "fitted");
    EXPECT_EQ(area.at("field_corners"), "4");
    EXPECT_EQ(area.at("points_removed"), "0");
    EXPECT_EQ(area.at("points_merged"), "0");
    // The cleaned length belongs to tracks left open. A walk fitted as a field gives its perimeter
    // instead, and this cell stays empty.
    EXPECT_EQ(area.at("cleaned_length_m"), "");
    // Each pattern has to match the whole cell, so it fixes the number of decimals: \"6001.4\"
    // fits the first form and \"6001.45\" does not.
    for (const auto& [column, form] : std::map<std::string, std::string>{{"field_area_m2", R"(\d+\.\d)"},
                                                                          {"field_area_m2_95", R"(\d+\.\d)"},
                                                                          {"field_area_mu", R"(\d+\.\d\d)"},
                                                                          {"field_perimeter_m", R"(\d+\.\d)"}}) {
        EXPECT_TRUE(std::regex_match(area.at(column), std::regex(form))) << column << ": " << area.at(column);
    }
    const double field = std::stod(area.at("field_area_m2"));
    // The fitted area must agree with the area of the walk itself to within the interval that the
    // summary states for it.
    EXPECT_NEAR(field, ours, std::stod(area.at("field_area_m2_95")));
    // Two roundings add up in the tolerance: half of the last decimal of the mu, 0.005, and half
    // of the last decimal of the m² turned into mu, 0.05 × 15 / 10000 = 0.000075.
    EXPECT_NEAR(std::stod(area.at("field_area_mu")), field * 15.0 / 10000.0, 0.005 + 0.05 * 15.0 / 10000.0);

    // Tracks that enclose no field have no area, and so no difference.
    for (const std::string& name : {kVehicleName, kDistanceName}) {
        const Row& track = byFile.at(At(name));
        EXPECT_EQ(track.at("area_m2"), "") << name;
        EXPECT_EQ(track.at("area_vs_device_percent"), "") << name;
        EXPECT_EQ(track.at("self_intersecting"), "") << name;
        const double deviceLength = std::stod(track.at("device_length_m"));
        EXPECT_NEAR(std::stod(track.at("track_length_m")), deviceLength, 0.01 * deviceLength) << name;
        // No field, but the track's length once cleaned.
        EXPECT_EQ(track.at("field_status"), "open_track") << name;
        EXPECT_EQ(track.at("field_area_m2"), "") << name;
        EXPECT_EQ(track.at("field_corners"), "") << name;
        EXPECT_TRUE(std::regex_match(track.at("cleaned_length_m"), std::regex(R"(\d+\.\d\d)")))
            << name << ": " << track.at("cleaned_length_m");
        // Cleaning may shorten a track but not lengthen it. The 0.005 allows for the rounding of
        // the cleaned length to two decimals.
        EXPECT_LE(std::stod(track.at("cleaned_length_m")), std::stod(track.at("track_length_m")) + 0.005) << name;
    }
    // A field of one point, and one of two: an area of nothing, which the
    // device's figure is compared with as it stands.
    const Row& onePoint = byFile.at(At("sub/" + kAreaName));
    EXPECT_EQ(onePoint.at("area_m2"), "0.00");
    // An area of 0 against the device's 1234.5 gives 100 × (0 − 1234.5) / 1234.5 = −100. The zero
    // counts as a figure, so the comparison is made and the cell is not left empty.
    EXPECT_EQ(onePoint.at("area_vs_device_percent"), "-100.000");
    // Neither true nor false: one point makes no ring that could cross itself.
    EXPECT_EQ(onePoint.at("self_intersecting"), "");
    EXPECT_EQ(onePoint.at("field_status"), "one_place");
    EXPECT_EQ(onePoint.at("field_area_m2"), "");
    EXPECT_EQ(onePoint.at("cleaned_length_m"), "");
    EXPECT_EQ(onePoint.at("points_removed"), "0");
    const Row& lengthWidth = byFile.at(At("sub/deeper/" + kLengthWidthName));
    EXPECT_EQ(lengthWidth.at("kind"), "LengthWidth");
    EXPECT_EQ(lengthWidth.at("points"), "2");
    EXPECT_EQ(lengthWidth.at("area_m2"), "0.00");
    EXPECT_EQ(lengthWidth.at("area_vs_device_percent"), "");  // the device gave no area
}

TEST_F(MixedFolder, JsonHoldsTheSameRows) {
    const std::string out = At("summary.json");
    // Mixes a folder with single files. The output goes into the fixture's root, which is not
    // itself given as an input, so the summary does not meet its own file.
    const ProcessResult run = Summary({m_folder.path() + "/sub", At(kAreaName), At("readme.txt"), "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Python's own reader, which GDAL's tools bring with them.
    const ProcessResult read = RunProcess(
        {"/usr/bin/env", "python3", "-c",
         "import json,sys\n"
         "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
         "print(d['read'],d['skipped'])\n"
         "for f in d['files']: print(f['status'],sorted(f.keys())==sorted(['file','status','reason']),"
         "f.get('points'),f.get('device_area_m2'),f.get('self_intersecting'),f.get('field_status'),"
         "*[type(f.get(k)).__name__ for k in ('field_area_m2','field_corners','points_removed','cleaned_length_m')])\n",
         out});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const bool root = geteuid() == 0;
    // Three files are read: the two fixtures in sub and the sample. The readme is skipped, and so
    // is the unreadable file where it exists, hence 1 or 2.
    std::string expected = root ? "3 1\n" : "3 2\n";
    // The field's figures typed alike in every row: a real, a count, or null where they do not apply.
    const std::string skipped = "skipped True None None None None NoneType NoneType NoneType NoneType\n";
    // The first True says that a skipped object holds just file, status and reason. The None
    // values after it are keys that are absent, not figures that are null.
    expected += skipped;                                                             // readme.txt, first by path
    // No fix was removed, yet that count is a number and not null: it applies to each track that
    // was read, whatever became of its field.
    expected += "read False 2 None None too_few_fixes NoneType NoneType int NoneType\n";  // sub/deeper/长宽测量...
    expected += "read False 1 1234.5 None one_place NoneType NoneType int NoneType\n";    // sub/面积测量2015...
    if (!root) expected += skipped;                                         // sub/面积测量2016..., unreadable
    expected += "read False 161 6001.45 False fitted float int int NoneType\n";  // the sample
    EXPECT_EQ(read.out, expected);
}

TEST(CliSummary, LongRunsReportProgress) {
    TemporaryFolder folder;
    const std::string area = SamplePath(kAreaName);
    // Each copy has a folder of its own because all of them share one file name. The copies are
    // identical in content, and each is still read and counted.
    for (int i = 0; i < 150; ++i) folder.Copy(area, "d" + std::to_string(1000 + i) + "/" + kAreaName);
    const ProcessResult run = Summary({folder.path(), "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("summary: 100/150 files\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("summary: 150/150 files\n"), std::string::npos) << run.err;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        // getline takes off the newline, and the whole rest must match, so a warning or any other
        // line on standard error fails the test.
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(summary: \d+/150 files)"))) << line;
    }
    // The JSON goes to standard output while the progress goes to standard error, so the two do
    // not mix.
    EXPECT_NE(run.out.find("\"read\":150,\"skipped\":0"), std::string::npos);
}

TEST(CliSummary, MissingPathsAndUsage) {
    TemporaryFolder folder;
    const std::string area = folder.Copy(SamplePath(kAreaName), kAreaName);
    const std::string gone = folder.path() + "/gone";
    // A missing path turns the exit code to 3 but does not stop the run: the other path is still
    // summarised, and the missing one gets a row too.
    const ProcessResult missing = Summary({area, gone});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.err, "ostrel-cli: " + gone + ": no such file or folder\n");
    const std::vector<Row> rows = ReadCsv(missing.out);
    ASSERT_EQ(rows.size(), 2u);  // the summary of what exists is still written
    EXPECT_EQ(rows[0].at("file"), gone);  // "gone" sorts before the Chinese name
    EXPECT_EQ(rows[0].at("status"), "skipped");
    EXPECT_EQ(rows[1].at("status"), "read");

    // Mistakes in the arguments end with exit code 2, in contrast to the 3 for paths that cannot
    // be read or written. The second case has a valid format but names no input, which is also a
    // usage error.
    struct {
        std::vector<std::string> arguments;
        std::string message;
    } const cases[] = {
        {{}, "usage: ostrel-cli summary"},
        {{"--format", "csv"}, "usage: ostrel-cli summary"},
        {{area, "--format", "xml"}, "unknown format 'xml'"},
        {{area, "--verbose"}, "usage: ostrel-cli summary"},
    };
    for (const auto& c : cases) {
        const ProcessResult run = Summary(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The folders no/such do not exist, so the output file cannot be created although the input is
    // good.
    const ProcessResult unwritable = Summary({area, "-o", folder.path() + "/no/such/summary.csv"});
    EXPECT_EQ(unwritable.exitCode, 3);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

// --format and OUT's extension are read as export reads them: in any case.
TEST(CliSummary, FormatNamesAndExtensionsInAnyCase) {
    TemporaryFolder folder;
    const std::string area = folder.Copy(SamplePath(kAreaName), kAreaName);
    const ProcessResult csv = Summary({area, "--format", "CSV"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // rfind with position 0 tries only the very start of the text, so this asks whether the output
    // begins with the mark and the header.
    EXPECT_EQ(csv.out.rfind("\xEF\xBB\xBF" + std::string(kHeader), 0), 0u) << csv.out.substr(0, 200);
    const ProcessResult json = Summary({area, "--format=Json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"files\":[", 0), 0u) << json.out.substr(0, 200);
    // No --format is given here, so the extension alone has to select JSON.
    const std::string out = folder.path() + "/Summary.JSON";
    ASSERT_EQ(Summary({area, "-o", out}).exitCode, 0);
    EXPECT_EQ(testing::ReadFileBytes(out).rfind("{\"files\":[", 0), 0u);
}

// Each file is opened once: read and hashed in the same pass, GDAL's logs
// given their bytes rather than a second open. Counted by strace, from the
// outside, on every path the summary meets.
TEST(CliSummary, OpensEachFileOnce) {
    TemporaryFolder folder;
    // One file for each way of reading: a device file, an NMEA log, GPX, KML, GeoJSON, and a file
    // that is none of them. The last is expected to be opened as well, since its name alone does
    // not rule out a log.
    const std::vector<std::string> files = {
        folder.Copy(SamplePath(kAreaName), kAreaName),
        folder.Write("walk.log", "$GPGGA,080000.00,3030.0000,N,11418.0000,E,1,08,1.0,20.0,M,0.0,M,,\r\n"
                                 "$GPGGA,080001.00,3030.0010,N,11418.0020,E,1,08,1.0,20.0,M,0.0,M,,\r\n"),
        folder.Write("walk.gpx", R"(<gpx version="1.1"><trk><trkseg><trkpt lat="30.1" lon="114.1"/>)"
                                 R"(<trkpt lat="30.2" lon="114.2"/></trkseg></trk></gpx>)"),
        folder.Write("walk.kml", R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Placemark><LineString>)"
                                 R"(<coordinates>114.1,30.1 114.2,30.2</coordinates></LineString></Placemark></kml>)"),
        folder.Write("walk.json", R"({"type": "LineString", "coordinates": [[114.1, 30.1], [114.2, 30.2]]})"),
        folder.Write("readme.txt", "not a measurement\n"),
    };
    // Placed beside the folder and not in it, or the trace would itself be one of the files
    // summarised. The process id keeps runs going on at the same time from sharing a trace.
    const std::string trace = folder.path() + "/../opens-" + std::to_string(getpid()) + ".txt";
    // -xx: every path in hex escapes, whatever its characters. The leak
    // checker of the sanitizer build cannot work under a tracer.
    const ProcessResult run = RunProcess({"/usr/bin/strace", "-f", "-qq", "-xx", "-s", "4096", "-e", "trace=openat",
                                          "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", trace, OSTREL_CLI, "summary",
                                          folder.path(), "-o", folder.path() + "/out.csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string opens = testing::ReadFileBytes(trace);
    std::remove(trace.c_str());
    // Writes a path as the trace shows it: 'a' becomes \\x61, four characters and the closing null
    // in a buffer of five. The byte has to be unsigned, because a negative char would be widened
    // and printed as ffffffe9 instead of e9.
    const auto hex = [](const std::string& text) {
        std::string escaped;
        for (const unsigned char byte : text) {
            char digits[5];
            std::snprintf(digits, sizeof digits, "\\x%02x", byte);
            escaped += digits;
        }
        return escaped;
    };
    // The quotes on both sides make the match cover the whole path, so a longer path that merely
    // begins with this one is not counted.
    const auto escaped = [&](const std::string& path) { return "\"" + hex(path) + "\""; };
    for (const std::string& file : files) {
        std::size_t count = 0;
        for (std::size_t at = opens.find(escaped(file)); at != std::string::npos;
             at = opens.find(escaped(file), at + 1)) {
            ++count;
        }
        // Exactly one: a count of zero would mean that the file was not opened by the path the
        // test knows, and it fails as a second open does.
        EXPECT_EQ(count, 1u) << file;
    }
    // Only the opening quote is added, since a descriptor's number would follow the prefix.
    EXPECT_EQ(opens.find("\"" + hex("/proc/self/fd/")), std::string::npos)
        << "a file opened again through its descriptor";
}

}  // namespace
}  // namespace ostrel
