// The CASS point file and the boundary-point exchange file, read back by a
// plain parser of their own (lines, commas; GBK decoded by iconv, the
// program), their corners checked against PROJ's cs2cs projecting the
// field's WGS-84 corners, taken as CGCS2000, within a millimetre; the area
// against GeographicLib's Planimeter; and `ostrel-cli export` end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "grid_export.hpp"
#include "grid_field.hpp"
#include "grid_writers.hpp"
#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "planimeter.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

constexpr double kMillimetre = 0.001;

// --- A plain reader of the two files ----------------------------------------

// The file's lines, each of which must end in CRLF (a bare LF or CR, or a
// last line without its end, is a fault reported by the test).
std::vector<std::string> CrlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line has no CRLF: " << text.substr(at);
            break;
        }
        const std::string line = text.substr(at, end - at);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare line end inside: " << line;
        lines.push_back(line);
        at = end + 2;
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) return fields;
        at = comma + 1;
    }
}

// A number written with exactly three decimals (to the millimetre), or none.
std::optional<double> Millimetres(const std::string& text) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.size() - point - 1 != 3) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// GBK to UTF-8 by the iconv program: a byte sequence that is not GBK fails it.
std::string GbkAsUtf8(const std::string& gbk) {
    const ProcessResult run = RunProcess({"/usr/bin/env", "iconv", "-f", "GBK", "-t", "UTF-8"}, gbk);
    EXPECT_EQ(run.exitCode, 0) << "not GBK: " << run.err;
    return run.out;
}

// --- The independent projection ------------------------------------------------

struct NorthEast {
    double x = 0.0;  // northing
    double y = 0.0;  // easting with the zone
};

// PROJ's transverse Mercator of the zone, on GRS80 (CGCS2000's ellipsoid).
std::vector<NorthEast> Cs2cs(int zone, const std::vector<GeoPosition>& corners) {
    std::string input;
    for (const GeoPosition& c : corners) {
        char line[96];
        std::snprintf(line, sizeof line, "%.12f %.12f\n", c.longitude, c.latitude);
        input += line;
    }
    const ProcessResult run = RunProcess(
        {"/usr/bin/env", "cs2cs", "+proj=longlat", "+ellps=GRS80", "+to", "+proj=tmerc",
         "+lon_0=" + std::to_string(3 * zone), "+k=1", "+x_0=" + std::to_string(zone * 1000000 + 500000), "+y_0=0",
         "+ellps=GRS80", "-f", "%.4f"},
        input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<NorthEast> points;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        NorthEast p;
        fields >> p.y >> p.x;
        points.push_back(p);
    }
    EXPECT_EQ(points.size(), corners.size()) << run.out;
    return points;
}

// --- What the tests write ----------------------------------------------------

struct SampleField {
    LoadedMeasurement measurement;
    MeasurementField field;
    GridField grid;
};

// The sample field (100 m x 60 m, zone 38), loaded once, from a copy of its
// own so that no edit lying beside the samples can change it.
const SampleField& Sample() {
    static const TemporaryFolder folder;
    static const SampleField sample = [] {
        SampleField s;
        const std::string path =
            folder.Copy(testing::SamplePath(testing::kAreaSampleName), testing::kAreaSampleName);
        ReadOptions reading;
        reading.sha256 = true;
        EXPECT_EQ(LoadMeasurement(path, s.measurement, reading).status, LoadStatus::Loaded);
        s.field = FieldOfMeasurement(s.measurement);
        s.grid = FieldInGrid(s.measurement, s.field);
        return s;
    }();
    return sample;
}

// A field of three corners made by hand, its name holding all a name can
// hold that the exchange file cannot: its separator, its line's end, quotes,
// line ends, a character GBK lacks from each of the two planes past it, and
// a byte that is no UTF-8.
GridField OddlyNamedField() {
    GridField grid;
    grid.zone = 39;
    grid.centralMeridian = 117.0;
    grid.epsg = GridEpsg(39);
    grid.fitted = true;
    grid.corners = {{4057869.666, 39510738.512}, {4057869.666, 39510838.512}, {4057769.666, 39510788.512}};
    grid.area = 5000.0;
    grid.fileName = "东,地\"一'号@\r\n😀𠀀\xFF东,.nmea";
    return grid;
}

GridField FieldWithoutCorners() {
    GridField grid;
    grid.zone = 38;
    grid.centralMeridian = 114.0;
    grid.fileName = testing::kDistanceSampleName;
    grid.walk = {{3377899.441, 38529753.373}, {3377799.861, 38529753.646}};
    return grid;
}

// The grid points a file gives, against what they must be: within a
// millimetre of PROJ's projection of the WGS-84 corners where there are
// some, else equal to the corners as written to the millimetre.
void ExpectCorners(const std::vector<NorthEast>& written, const GridField& grid,
                   const std::vector<GeoPosition>* wgs84) {
    ASSERT_EQ(written.size(), grid.corners.size());
    const std::vector<NorthEast> proj = wgs84 ? Cs2cs(grid.zone, *wgs84) : std::vector<NorthEast>{};
    for (std::size_t i = 0; i < written.size(); ++i) {
        const NorthEast want = wgs84 ? proj.at(i) : NorthEast{grid.corners[i].x, grid.corners[i].y};
        const double within = wgs84 ? kMillimetre : kMillimetre / 2 + 1e-9;
        EXPECT_NEAR(written[i].x, want.x, within) << "X of J" << i + 1;
        EXPECT_NEAR(written[i].y, want.y, within) << "Y of J" << i + 1;
    }
}

// --- The CASS point file -------------------------------------------------------

// "J1,,Y,X,0.000" a corner, in corner order, ASCII, CRLF; the grid points.
std::vector<NorthEast> ReadCass(const std::string& text) {
    for (const char c : text) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << "not ASCII";
    std::vector<NorthEast> points;
    const std::vector<std::string> lines = CrlfLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        if (f.size() != 5) {
            ADD_FAILURE() << "not name,code,Y,X,H: " << lines[i];
            continue;
        }
        EXPECT_EQ(f[0], "J" + std::to_string(i + 1));
        EXPECT_EQ(f[1], "");
        EXPECT_EQ(f[4], "0.000");
        const std::optional<double> y = Millimetres(f[2]);
        const std::optional<double> x = Millimetres(f[3]);
        EXPECT_TRUE(x && y) << "not to the millimetre: " << lines[i];
        points.push_back({x.value_or(0.0), y.value_or(0.0)});
    }
    return points;
}

struct GridCase {
    const char* why;
    GridField (*grid)();
    bool sample;  // the sample's own, checked against PROJ
};

const GridCase kCases[] = {
    // A walked field: the corners as PROJ projects them.
    {"the sample field", [] { return Sample().grid; }, true},
    // A name the exchange file must change, a zone of its own.
    {"a name with separators, line ends and characters outside GBK", OddlyNamedField, false},
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.why; }

class GridFiles : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridFiles, CassHoldsEachCornerOnceInOrder) {
    const GridField grid = GetParam().grid();
    std::vector<std::string> replaced;
    const Result<std::string> cass = WriteCass(grid, replaced);
    ASSERT_TRUE(cass) << cass.Line();
    ExpectCorners(ReadCass(*cass), grid, GetParam().sample ? &Sample().field.field.corners : nullptr);
    // The corners' names are the file's own: nothing of the measurement's name is lost.
    EXPECT_TRUE(replaced.empty()) << replaced.front();
}

// --- The boundary-point exchange file ----------------------------------------

struct ExchangeFile {
    std::string number;
    std::string name;
    double hectares = 0.0;
    std::vector<NorthEast> points;  // without the closing one
};

ExchangeFile ReadExchange(const std::string& gbk, int zone) {
    ExchangeFile file;
    const std::vector<std::string> lines = CrlfLines(GbkAsUtf8(gbk));
    const std::vector<std::string> header = {
        "[属性描述]", "坐标系=2000国家大地坐标系", "几度分带=3", "投影类型=高斯克吕格", "计量单位=米",
        "带号=" + std::to_string(zone), "精度=0.001", "转换参数=,,,,,,", "[地块坐标]",
    };
    if (lines.size() < header.size() + 1) {
        ADD_FAILURE() << "too short: " << lines.size() << " lines";
        return file;
    }
    for (std::size_t i = 0; i < header.size(); ++i) EXPECT_EQ(lines[i], header[i]);

    // 界址点数,地块面积,地块编号,地块名称,记录图形属性,图幅号,地块用途,地类编码,@
    const std::vector<std::string> parcel = Fields(lines[header.size()]);
    if (parcel.size() != 9) {
        ADD_FAILURE() << "the parcel line has " << parcel.size() << " fields: " << lines[header.size()];
        return file;
    }
    const std::size_t pointLines = lines.size() - header.size() - 1;
    EXPECT_EQ(parcel[0], std::to_string(pointLines)) << "界址点数: the point lines that follow";
    const std::size_t point = parcel[1].find('.');
    EXPECT_TRUE(point != std::string::npos && parcel[1].size() - point - 1 == 4) << "hectares to 4 decimals";
    file.hectares = std::strtod(parcel[1].c_str(), nullptr);
    file.number = parcel[2];
    file.name = parcel[3];
    EXPECT_EQ(parcel[4], "面");
    EXPECT_EQ(parcel[5] + parcel[6] + parcel[7], "");
    EXPECT_EQ(parcel[8], "@");

    for (std::size_t i = header.size() + 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        if (f.size() != 4) {
            ADD_FAILURE() << "not name,ring,X,Y: " << lines[i];
            continue;
        }
        const std::size_t index = i - header.size() - 1;
        const bool closing = i + 1 == lines.size();
        EXPECT_EQ(f[0], "J" + std::to_string(closing ? 1 : index + 1));
        EXPECT_EQ(f[1], "1");
        const std::optional<double> x = Millimetres(f[2]);
        const std::optional<double> y = Millimetres(f[3]);
        EXPECT_TRUE(x && y) << "not to the millimetre: " << lines[i];
        if (closing) {
            EXPECT_EQ(lines[i], lines[header.size() + 1]) << "the ring ends on J1 again";
        } else {
            file.points.push_back({x.value_or(0.0), y.value_or(0.0)});
        }
    }
    return file;
}

struct NameCase {
    std::string number;
    std::string name;
    std::vector<std::string> noted;  // what the replaced line must name
};

NameCase ExpectedName(const GridCase& c) {
    if (c.sample) return {"20150409202500", "面积测量2015年04月09日20时25分00秒", {}};
    // Separators become their full-width forms, line ends spaces, what GBK and UTF-8 lack '?'.
    return {"1",
            "东，地＂一＇号＠  ???东，",
            {"\",\" written as \"，\"", "\"@\"", "\"\"\"", "\"'\"", "U+000D", "U+000A", "U+1F600", "U+20000",
             "byte FF"}};
}

TEST_P(GridFiles, ExchangeFileReadsBackAsItsLayout) {
    const GridField grid = GetParam().grid();
    std::vector<std::string> replaced;
    const Result<std::string> jzd = WriteJzd(grid, replaced);
    ASSERT_TRUE(jzd) << jzd.Line();
    const ExchangeFile file = ReadExchange(*jzd, grid.zone);
    ExpectCorners(file.points, grid, GetParam().sample ? &Sample().field.field.corners : nullptr);

    const NameCase want = ExpectedName(GetParam());
    EXPECT_EQ(file.number, want.number);
    EXPECT_EQ(file.name, want.name);
    if (want.noted.empty()) {
        EXPECT_TRUE(replaced.empty()) << replaced.front();
    } else {
        ASSERT_EQ(replaced.size(), 1u) << "one line for the name";
        for (const std::string& part : want.noted) EXPECT_NE(replaced[0].find(part), std::string::npos) << part;
        EXPECT_EQ(replaced[0].find_first_of("\r\n"), std::string::npos) << "the note keeps one fact a line";
        // Each character once, though the name has two commas.
        EXPECT_EQ(replaced[0].find("\",\""), replaced[0].rfind("\",\""));
    }

    // Hectares to 1 m², against GeographicLib's area of the WGS-84 corners.
    if (GetParam().sample) {
        const testing::PlanimeterFigures planimeter = testing::Planimeter(Sample().field.field.corners);
        ASSERT_TRUE(planimeter.ran);
        EXPECT_NEAR(file.hectares * 1e4, planimeter.area, 0.5 + 0.05);
    } else {
        EXPECT_DOUBLE_EQ(file.hectares, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, GridFiles, ::testing::ValuesIn(kCases));

TEST(GridFilesOfNoField, FailWithTheReasonAndNameNoFile) {
    const struct {
        const char* format;
        Result<std::string> (*write)(const GridField&, std::vector<std::string>&);
        const char* reason;
    } kWriters[] = {
        {"cass", WriteCass, "no field to write: the CASS point file holds the field's corners only"},
        {"jzd", WriteJzd, "no field to write: the exchange file holds the field's boundary points only"},
    };
    for (const auto& w : kWriters) {
        SCOPED_TRACE(w.format);
        std::vector<std::string> replaced;
        const Result<std::string> text = w.write(FieldWithoutCorners(), replaced);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.failure().reason, w.reason);
        EXPECT_EQ(text.failure().what, "") << "the caller names the file";
    }
}

// --- The files of an export, and the command line ----------------------------

TEST(GridExportFiles, TheNoteComesFirstAndNamesTheGrid) {
    for (const ExportFormat format : {ExportFormat::Cass, ExportFormat::Jzd}) {
        SCOPED_TRACE(ExportFormatName(format));
        const Result<std::vector<ExportedFile>> files =
            GridExportFiles(Sample().measurement, Sample().field, format, "/nowhere/field.out");
        ASSERT_TRUE(files) << files.Line();
        ASSERT_EQ(files->size(), 2u);
        EXPECT_EQ((*files)[0].path, "/nowhere/field.out.note.txt");
        EXPECT_NE((*files)[0].text.find("zone 38"), std::string::npos) << (*files)[0].text;
        EXPECT_NE((*files)[0].text.find("EPSG:4526"), std::string::npos) << (*files)[0].text;
        EXPECT_EQ((*files)[1].path, "/nowhere/field.out");
    }
}

ProcessResult Export(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{OSTREL_CLI, "export"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv);
}

TEST(GridExportCli, WritesEachFormatWithItsNote) {
    const TemporaryFolder folder;
    const std::string sample = folder.Copy(testing::SamplePath(testing::kAreaSampleName), testing::kAreaSampleName);
    const std::vector<GeoPosition>& corners = Sample().field.field.corners;
    for (const auto& [format, name] : {std::pair{"cass", "field.dat"}, {"jzd", "field.txt"}}) {
        SCOPED_TRACE(format);
        const std::string out = folder.path() + "/" + name;
        const ProcessResult run = Export({sample, "--format", format, "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out + run.err, "");
        const std::string text = testing::ReadFileBytes(out);
        const std::vector<NorthEast> points =
            std::string(format) == "cass" ? ReadCass(text) : ReadExchange(text, 38).points;
        ExpectCorners(points, Sample().grid, &corners);
        EXPECT_NE(testing::ReadFileBytes(out + ".note.txt").find("EPSG:4526"), std::string::npos);
    }
}

TEST(GridExportCli, AWalkWithNoFieldFailsInOneLineWritingNothing) {
    const TemporaryFolder folder;
    const std::string distance =
        folder.Copy(testing::SamplePath(testing::kDistanceSampleName), testing::kDistanceSampleName);
    for (const auto& [format, name] : {std::pair{"cass", "walk.dat"}, {"jzd", "walk.txt"}}) {
        SCOPED_TRACE(format);
        const ProcessResult run = Export({distance, "--format", format, "-o", folder.path() + "/" + name});
        // As every export of a walk that gives no field (--part field): exit 3.
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, "");
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(run.err.rfind("ostrel-cli: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("no field to write"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(folder.path() + "/" + name));
        EXPECT_FALSE(fs::exists(folder.path() + "/" + name + ".note.txt"));
    }
}

}  // namespace
}  // namespace ostrel
