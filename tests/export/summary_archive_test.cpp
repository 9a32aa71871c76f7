// ostrel-cli summary over an archive, as a county office runs it: GIS layers
// read back by GDAL's own tools, parts of an archive merged with ogr2ogr,
// the cache of a second run, special files, Ctrl+C and the progress bar.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "summary_progress.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TemporaryFolder;

ProcessResult Summary(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{OSTREL_CLI, "summary"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv);
}

ProcessResult Tool(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "/usr/bin/env");  // found on PATH, as a shell would
    return RunProcess(argv);
}

// What ogrinfo says of every feature of a file, without the lines that name
// the file itself; the same rows give the same text.
std::string Features(const std::string& path) {
    const ProcessResult run = Tool({"ogrinfo", "-ro", "-al", "-q", path});
    // EXPECT instead of ASSERT, which needs a function returning void. The text is returned even
    // after a failure, and the caller's comparison goes on.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

std::string LayerSummary(const std::string& path, const std::string& layer) {
    const ProcessResult run = Tool({"ogrinfo", "-ro", "-so", path, layer});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// An archive of two seasons' folders: fields, tracks, a copy of a field, a
// file of another kind.
class Archive : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Copy(testing::SamplePath(testing::kAreaSampleName), "archive/2015/" + testing::kAreaSampleName);
        m_folder.Copy(testing::SamplePath(testing::kVehicleSampleName), "archive/2015/" + testing::kVehicleSampleName);
        m_folder.Copy(testing::SamplePath(testing::kAreaSampleName), "archive/2015/面积测量2015年09月09日09时09分09秒.nmea");
        m_folder.Write("archive/2015/readme.txt", "notes\n");
        m_folder.Copy(testing::SamplePath(testing::kDistanceSampleName), "archive/2016/" + testing::kDistanceSampleName);
        m_folder.Copy(testing::FixturePath("one_point/" + testing::kAreaSampleName),
                     "archive/2016/" + testing::kAreaSampleName);
        m_folder.Copy(testing::FixturePath("lf_only/长宽测量2015年04月12日07时00分00秒.nmea"),
                     "archive/2016/长宽测量2015年04月12日07时00分00秒.nmea");
    }
    std::string At(const std::string& name) const { return m_folder.path() + "/" + name; }
    TemporaryFolder m_folder;
};

TEST_F(Archive, GeoPackageLayersAreTypedIndexedAndCounted) {
    const std::string gpkg = At("summary.gpkg");
    const ProcessResult run = Summary({At("archive"), "-o", gpkg});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const ProcessResult layers = Tool({"ogrinfo", "-ro", gpkg});
    ASSERT_EQ(layers.exitCode, 0) << layers.err;
    for (const char* layer : {"tracks (Line String)", "fields (Polygon)", "parcels (Polygon)", "skipped (None)"}) {
        EXPECT_NE(layers.out.find(layer), std::string::npos) << layers.out;
    }
    struct {
        const char* layer;
        // fields: the three area files and the length-width; tracks: every file read;
        // parcels: the sample and its copy, the walks fitted
        int features;
    } const counts[] = {{"fields", 4}, {"tracks", 6}, {"parcels", 2}, {"skipped", 1}};
    for (const auto& c : counts) {
        EXPECT_NE(LayerSummary(gpkg, c.layer).find("Feature Count: " + std::to_string(c.features) + "\n"),
                  std::string::npos)
            << c.layer;
    }
    const std::string fields = LayerSummary(gpkg, "fields");
    EXPECT_NE(fields.find("EPSG\",4326"), std::string::npos);
    for (const char* field : {"area_m2: Real", "device_area_mu: Real", "area_vs_device_percent: Real",
                              "centroid_latitude: Real", "max_longitude: Real", "points: Integer",
                              "lines_left_out: Integer", "self_intersecting: Integer(Boolean)", "stamp: DateTime",
                              "sha256: String", "duplicate_of: String"}) {
        EXPECT_NE(fields.find(std::string("\n") + field + " "), std::string::npos) << field;
    }
    for (const char* field : {"field_area_m2: Real", "field_area_m2_95: Real", "field_area_mu: Real",
                              "field_corners: Integer", "points_merged: Integer", "cleaned_length_m: Real",
                              "field_status: String"}) {
        EXPECT_NE(fields.find(std::string("\n") + field + " "), std::string::npos) << field;
    }
    const std::string parcels = LayerSummary(gpkg, "parcels");
    EXPECT_NE(parcels.find("EPSG\",4326"), std::string::npos);
    for (const char* field : {"file: String", "field_area_m2: Real", "field_perimeter_m: Real", "field_corners: Integer",
                              "points_removed: Integer", "field_status: String"}) {
        EXPECT_NE(parcels.find(std::string("\n") + field + " "), std::string::npos) << field << "\n" << parcels;
    }
    const ProcessResult index = Tool({"ogrinfo", "-ro", "-q", gpkg, "-sql",
                                      "SELECT HasSpatialIndex('fields','geom') AS f, HasSpatialIndex('tracks','geom') AS t, "
                                      "HasSpatialIndex('parcels','geom') AS p"});
    EXPECT_NE(index.out.find("f (Integer) = 1"), std::string::npos) << index.out << index.err;
    EXPECT_NE(index.out.find("t (Integer) = 1"), std::string::npos) << index.out;
    EXPECT_NE(index.out.find("p (Integer) = 1"), std::string::npos) << index.out;
    // The copy names the first file with its content.
    const std::string copy = Features(gpkg);
    EXPECT_NE(copy.find("duplicate_of (String) = " + At("archive/2015/" + testing::kAreaSampleName)), std::string::npos);
}

// Each parcel is the fitted field's polygon: SpatiaLite's geodesic area
// (librttopo on the WGS-84 ellipsoid, no code of ours) of the ring GDAL reads
// is the field_area_m2 written beside it, to its one decimal; the ring is
// closed, runs counter-clockwise, and has a position for each corner.
TEST_F(Archive, EachParcelIsTheFittedFieldsPolygon) {
    const std::string gpkg = At("summary.gpkg");
    ASSERT_EQ(Summary({At("archive"), "-o", gpkg}).exitCode, 0);
    const ProcessResult run = Tool({"ogrinfo", "-ro", "-q", gpkg, "-dialect", "SQLite", "-sql",
                                    "SELECT file, field_area_m2, field_corners, field_status, ST_Area(geom, 1) AS area, "
                                    "ST_IsPolygonCCW(geom) AS ccw, ST_IsClosed(ST_ExteriorRing(geom)) AS closed, "
                                    "ST_NPoints(ST_ExteriorRing(geom)) AS positions FROM parcels ORDER BY file"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::regex feature(R"(file \(String\) = ([^\n]*)\n  field_area_m2 \(Real\) = ([0-9.]+)\n  )"
                             R"(field_corners \(Integer\) = (\d+)\n  field_status \(String\) = (\w+)\n  )"
                             R"(area \(Real\) = ([0-9.]+)\n  ccw \(Integer\) = (\d)\n  closed \(Integer\) = (\d)\n  )"
                             R"(positions \(Integer\) = (\d+))");
    std::vector<std::string> files;
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), feature), end; it != end; ++it) {
        const std::smatch& m = *it;
        SCOPED_TRACE(m[1].str());
        files.push_back(m[1]);
        EXPECT_EQ(m[4], "fitted");
        EXPECT_NEAR(std::stod(m[5]), std::stod(m[2]), 0.1);
        EXPECT_EQ(m[6], "1") << "counter-clockwise";
        EXPECT_EQ(m[7], "1") << "closed";
        EXPECT_EQ(std::stoi(m[8]), std::stoi(m[3]) + 1) << "each corner, and the first again";
    }
    EXPECT_EQ(files, (std::vector<std::string>{At("archive/2015/" + testing::kAreaSampleName),
                                               At("archive/2015/面积测量2015年09月09日09时09分09秒.nmea")}))
        << run.out;
}

TEST_F(Archive, GeoJsonGivesOneCollectionPerLayer) {
    const ProcessResult run = Summary({At("archive"), "--format", "geojson", "-o", At("summary.geojson")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("summary: 1 of 7 files skipped"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(At("summary.geojson")));
    struct {
        const char* layer;
        const char* geometry;
        int features;
        const char* field;  // one of the layer's typed fields
    } const layers[] = {{"fields", "Polygon", 4, "area_m2: Real"},
                        {"tracks", "Line String", 6, "device_length_m: Real"},
                        {"parcels", "Polygon", 2, "field_area_m2: Real"}};
    for (const auto& layer : layers) {
        const std::string info = LayerSummary(At(std::string("summary.") + layer.layer + ".geojson"), layer.layer);
        EXPECT_NE(info.find(std::string("Geometry: ") + layer.geometry), std::string::npos) << info;
        EXPECT_NE(info.find("Feature Count: " + std::to_string(layer.features)), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("\n") + layer.field), std::string::npos) << info;
        EXPECT_NE(info.find("\nfield_corners: Integer"), std::string::npos) << info;
    }
}

// An archive split by folder across machines: each part's summary merged
// with ogr2ogr -append gives the rows of one run over the whole.
TEST_F(Archive, MergedPartsGiveTheRowsOfTheWhole) {
    // The order matters: the whole run lists 2015 before 2016, so the parts must be joined in that
    // order to give the same rows. The copied field and its original both lie under 2015, so the
    // split does not separate them and duplicate_of comes out the same.
    const std::string parts[] = {At("archive/2015"), At("archive/2016")};
    // GeoPackage: the second part appended to the first, layer by layer.
    ASSERT_EQ(Summary({At("archive"), "-o", At("whole.gpkg")}).exitCode, 0);
    ASSERT_EQ(Summary({parts[0], "-o", At("merged.gpkg")}).exitCode, 0);
    ASSERT_EQ(Summary({parts[1], "-o", At("part2.gpkg")}).exitCode, 0);
    const ProcessResult append = Tool({"ogr2ogr", "-append", At("merged.gpkg"), At("part2.gpkg")});
    ASSERT_EQ(append.exitCode, 0) << append.err;
    EXPECT_EQ(Features(At("merged.gpkg")), Features(At("whole.gpkg")));

    // CSV: the rows as text, and the parts appended by ogr2ogr into one table.
    ASSERT_EQ(Summary({At("archive"), "-o", At("whole.csv")}).exitCode, 0);
    ASSERT_EQ(Summary({parts[0], "-o", At("part1.csv")}).exitCode, 0);
    ASSERT_EQ(Summary({parts[1], "-o", At("part2.csv")}).exitCode, 0);
    const std::string whole = ReadFileBytes(At("whole.csv"));
    const std::string part1 = ReadFileBytes(At("part1.csv"));
    const std::string part2 = ReadFileBytes(At("part2.csv"));
    // The length of the header line with its CR LF, taken from the whole table. Cutting as many
    // bytes from part 2 works because each table starts with the same header.
    const size_t header = whole.find("\r\n") + 2;
    EXPECT_EQ(part1 + part2.substr(header), whole);
    for (const std::string& step : {std::string("part1"), std::string("part2")}) {
        std::vector<std::string> argv{"ogr2ogr", "-f", "GPKG", At("merged-csv.gpkg"), At(step + ".csv"), "-nln", "summary"};
        // The first turn creates the database and the second adds to it; begin() + 1 puts the
        // option right after "ogr2ogr". -nln sends both files to the layer `summary`, where
        // otherwise each would go to a layer named after its file.
        if (step == "part2") argv.insert(argv.begin() + 1, "-append");
        const ProcessResult run = Tool(argv);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    ASSERT_EQ(Tool({"ogr2ogr", "-f", "GPKG", At("whole-csv.gpkg"), At("whole.csv"), "-nln", "summary"}).exitCode, 0);
    const std::string merged = Features(At("merged-csv.gpkg"));
    EXPECT_EQ(merged, Features(At("whole-csv.gpkg")));
    EXPECT_NE(merged.find("area_m2 (Real) = "), std::string::npos) << "typed by the .csvt beside each part";
}

TEST_F(Archive, ASecondRunWithTheCacheGivesTheSameOutput) {
    const std::string cache = At("summary.cache");
    ASSERT_EQ(Summary({At("archive"), "--cache", cache, "-o", At("first.csv")}).exitCode, 0);
    // The archive grows; a file is changed in place.
    m_folder.Copy(testing::SamplePath(testing::kDistanceSampleName), "archive/2017/距离测量2017年01月01日00时00分00秒.nmea");
    m_folder.Write("archive/2016/" + testing::kAreaSampleName, "2015-04-09,20:25:01,31.0,115.0\r\n");
    for (const char* extension : {"csv", "gpkg"}) {
        SCOPED_TRACE(extension);
        const std::string plain = At(std::string("plain.") + extension);
        const std::string cached = At(std::string("cached.") + extension);
        ASSERT_EQ(Summary({At("archive"), "-o", plain}).exitCode, 0);
        const ProcessResult run = Summary({At("archive"), "--cache", cache, "-o", cached});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        if (std::string(extension) == "csv") {
            EXPECT_EQ(ReadFileBytes(cached), ReadFileBytes(plain));
        } else {
            EXPECT_EQ(Features(cached), Features(plain));
        }
    }
    // A second run that takes shapes finds them kept, the parcels' among them.
    ASSERT_EQ(Summary({At("archive"), "--cache", cache, "-o", At("again.gpkg")}).exitCode, 0);
    EXPECT_EQ(Features(At("again.gpkg")), Features(At("plain.gpkg")));
    // A file that is no cache is refused, untouched, before anything is written.
    const std::string before = ReadFileBytes(At("plain.gpkg"));
    const ProcessResult refused = Summary({At("archive"), "--cache", At("plain.gpkg"), "-o", At("never.csv")});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find("plain.gpkg: not a summary cache"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFileBytes(At("plain.gpkg")), before);
    EXPECT_FALSE(fs::exists(At("never.csv")));
}

// A summary written into the folder it summarises, with its cache there too,
// lists neither (nor its temporary files) as files of the archive.
TEST_F(Archive, ItsOwnOutputAndCacheAreNoPartOfTheArchive) {
    for (const char* out : {"summary.csv", "summary.gpkg", "summary.csv"}) {
        const ProcessResult run =
            Summary({At("archive"), "-o", At("archive/") + out, "--cache", At("archive/summary.cache")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const std::string rows = ReadFileBytes(At("archive/summary.csv"));
    EXPECT_EQ(rows.find("summary.c"), std::string::npos) << rows;  // summary.csv(t), summary.cache and its journal
    EXPECT_NE(rows.find("summary.gpkg,,,skipped"), std::string::npos) << "another run's output is a file like any other";
}

TEST_F(Archive, TheHashIsSha256sums) {
    const ProcessResult run = Summary({At("archive/2015/" + testing::kAreaSampleName), "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ProcessResult sum = Tool({"sha256sum", testing::SamplePath(testing::kAreaSampleName)});
    ASSERT_EQ(sum.exitCode, 0);
    // sha256sum prints 64 hexadecimal digits before the file name; the quotes around them in the
    // search make the whole value match.
    EXPECT_NE(run.out.find("\"sha256\":\"" + sum.out.substr(0, 64) + "\""), std::string::npos) << run.out;
}

TEST_F(Archive, UsageOfTheNewOptions) {
    struct {
        std::vector<std::string> arguments;
        std::string message;
    } const cases[] = {
        {{"--format", "csv", "-o", "OUT/s.gpkg"}, "the extension names another format than --format csv"},
        {{"--format", "geojson", "-o", "OUT/s.json"}, "the extension names another format than --format geojson"},
        {{"--format", "gpkg"}, "give -o OUT"},
        {{"-o", "OUT/s.geojson", "--format", "GeoJSON", "--jobs", "0"}, "usage: ostrel-cli summary"},
        {{"--jobs", "two"}, "usage: ostrel-cli summary"},
        {{"--jobs=3x"}, "usage: ostrel-cli summary"},
        {{"--cache"}, "usage: ostrel-cli summary"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{At("archive")};
        for (std::string a : c.arguments) {
            const size_t out = a.find("OUT");
            if (out != std::string::npos) a.replace(out, 3, m_folder.path());
            arguments.push_back(a);
        }
        const ProcessResult run = Summary(arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    for (const char* name : {"s.gpkg", "s.json", "s.geojson", "s.fields.geojson"}) EXPECT_FALSE(fs::exists(At(name)));
    // --jobs N and --cache=FILE are taken in both spellings.
    EXPECT_EQ(Summary({At("archive"), "--jobs=3", "--cache=" + At("c.db")}).exitCode, 0);
}

// A named pipe (whose open would wait for a writer), a link to /dev/zero
// (which never ends) and a file nobody may read, each named as a
// measurement: each is listed with its reason, and the run ends.
TEST(CliSummarySpecialFiles, AreSkippedWithTheirReasonAndTheRunEnds) {
    TemporaryFolder folder;
    const std::string fifo = folder.path() + "/面积测量2015年01月01日00时00分00秒.nmea";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.path() + "/面积测量2015年01月02日00时00分00秒.nmea");
    const std::string locked = folder.Copy(testing::SamplePath(testing::kAreaSampleName),
                                           "面积测量2015年01月03日00时00分00秒.nmea");
    chmod(locked.c_str(), 0);
    const bool root = geteuid() == 0;  // root reads whatever the mode says
    const ProcessResult run = Summary({folder.path(), "--jobs", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("01日00时00分00秒.nmea,,,skipped,cannot open: not a regular file,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("02日00时00分00秒.nmea,,,skipped,cannot open: not a regular file,"), std::string::npos) << run.out;
    if (!root) {
        EXPECT_NE(run.out.find("03日00时00分00秒.nmea,,,skipped,cannot open: Permission denied,"), std::string::npos)
            << run.out;
    }
}

// A process started with its standard error readable while it runs.
class RunningSummary {
public:
    explicit RunningSummary(const std::vector<std::string>& arguments) {
        int pipeEnds[2];
        EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(pipeEnds[1], STDERR_FILENO);
            std::vector<std::string> argv{OSTREL_CLI, "summary"};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            std::vector<char*> pointers;
            for (std::string& a : argv) pointers.push_back(a.data());
            pointers.push_back(nullptr);
            execv(OSTREL_CLI, pointers.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        m_err = pipeEnds[0];
    }
    ~RunningSummary() {
        if (m_err >= 0) close(m_err);
        if (m_pid > 0 && !m_waited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Reads standard error until it holds `text`; false at its end.
    bool WaitForError(const std::string& text) {
        char buffer[4096];
        while (m_errors.find(text) == std::string::npos) {
            const ssize_t got = read(m_err, buffer, sizeof buffer);
            if (got <= 0) return false;
            m_errors.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }
    void Signal(int signal) { kill(m_pid, signal); }
    int Wait() {
        WaitForError("\x01never");  // to the end of standard error
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_waited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& errors() const { return m_errors; }

private:
    pid_t m_pid = -1;
    int m_err = -1;
    bool m_waited = false;
    std::string m_errors;
};

TEST(CliSummaryInterrupted, CtrlCLeavesNoOutputAndTheOldFileAsItWas) {
    TemporaryFolder folder;
    for (int i = 0; i < 3000; ++i) {
        // i / 100 spreads the 3000 files over 30 folders of 100: file 2999 lies in archive/29.
        folder.Copy(testing::SamplePath(testing::kAreaSampleName),
                    "archive/" + std::to_string(i / 100) + "/" + std::to_string(i) + testing::kAreaSampleName);
    }
    // The old summary is plain text under the name of the first target, so a write to it would
    // show in the comparison at the end.
    const std::string out = folder.Write("out/summary.gpkg", "last season's summary");
    for (const char* target : {"summary.gpkg", "summary.csv"}) {
        SCOPED_TRACE(target);
        const std::string path = folder.path() + "/out/" + target;
        // With one job, and the signal sent once 1000 of 3000 files are reported, the run is meant
        // to stop midway, with rows done and others still to do.
        RunningSummary run({folder.path() + "/archive", "-o", path, "--jobs", "1"});
        ASSERT_TRUE(run.WaitForError("summary: 1000/3000 files")) << run.errors();
        if (std::string(target) == "summary.csv") {
            // The rows done are on the disk already, in the temporary file, not held in memory.
            std::uintmax_t written = 0;
            for (const auto& entry : fs::directory_iterator(folder.path() + "/out")) {
                if (entry.path().filename().string().rfind("summary.csv.", 0) == 0) written = entry.file_size();
            }
            // More than 100000 bytes after about 1000 files means roughly 100 bytes or more for
            // each row.
            EXPECT_GT(written, 100000u);
        }
        run.Signal(SIGINT);
        // SIGINT is 2, so a normal exit with 130 is expected. Wait gives -1 for a program that a
        // signal ended, so the program must catch the signal and leave by itself.
        EXPECT_EQ(run.Wait(), 128 + SIGINT) << run.errors();
        EXPECT_NE(run.errors().find("ostrel-cli: summary interrupted; nothing written\n"), std::string::npos)
            << run.errors();
    }
    EXPECT_EQ(ReadFileBytes(out), "last season's summary");
    long left = 0;
    for (const auto& entry : fs::directory_iterator(folder.path() + "/out")) left += entry.path() != out;
    EXPECT_EQ(left, 0) << "no temporary file or staging folder is left";
}

// On a terminal, standard error shows one line redrawn in place, with the
// count, the rate and the time left.
TEST(CliSummaryProgress, ABarOnATerminal) {
    TemporaryFolder folder;
    for (int i = 0; i < 150; ++i) {
        folder.Copy(testing::SamplePath(testing::kAreaSampleName), "d" + std::to_string(i) + "/" + testing::kAreaSampleName);
    }
    int terminal = -1;
    const std::string out = folder.path() + "/summary.csv";
    // forkpty gives the child a new terminal as its standard input, output and error, so the
    // program draws the bar it would show a user; on a pipe it writes progress lines instead.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("TERM", "xterm", 1);
        execl(OSTREL_CLI, OSTREL_CLI, "summary", folder.path().c_str(), "-o", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    // Reading goes on to the end before waitpid, since a child blocked on a full terminal buffer
    // would not exit.
    for (;;) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) break;  // EIO once the child has gone
        shown.append(buffer, static_cast<size_t>(got));
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    // The \r is the return to the start of the line before a redraw. The last state must show a
    // bar of `=` alone, with the time taken in place of the time left.
    EXPECT_TRUE(std::regex_search(shown, std::regex(R"(\rsummary \[=+\] 150/150 files  \d+ files/s  done in \d+:\d\d)")))
        << shown;
    EXPECT_EQ(shown.find("summary: 100/150 files"), std::string::npos) << "no lines on a terminal";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << "one line, redrawn";
}

TEST(CliSummaryProgress, TheBarSaysTheCountTheRateAndTheTimeLeft) {
    using Seconds = std::chrono::duration<double>;
    // 1200 of 5000 is 0.24, and of 24 cells that is 5.76: five `=` and then the `>`. 1200 files in
    // 3 s make 400 a second, and the 3800 left take 9.5 s, shown as 0:10.
    EXPECT_EQ(cli::SummaryProgress::Bar(1200, 5000, Seconds(3.0)),
              "summary [=====>                  ] 1200/5000 files  400 files/s  0:10 left");
    // 5000 / 3725 is about 1.34 files a second, shown as 1. 3725 s is 3600 + 120 + 5, hence
    // 1:02:05. The finished bar has no `>`.
    EXPECT_EQ(cli::SummaryProgress::Bar(5000, 5000, Seconds(3725.0)),
              "summary [========================] 5000/5000 files  1 files/s  done in 1:02:05");
    // With no file done and no time passed there is nothing to work a rate out from, so both the
    // rate and the time left are omitted.
    EXPECT_EQ(cli::SummaryProgress::Bar(0, 100, Seconds(0.0)), "summary [>                       ] 0/100 files");
}

}  // namespace
}  // namespace ostrel
