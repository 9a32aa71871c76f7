// The Shapefile of a field in the national grid, read back by programs that
// share no code with ours: GDAL's ogrinfo and gdalsrsinfo for the layers,
// their attributes and the .prj, PROJ's cs2cs for the corners' coordinates.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "area_units.hpp"
#include "figure_table.hpp"
#include "file_helpers.hpp"
#include "grid_export.hpp"
#include "grid_field.hpp"
#include "grid_writers.hpp"
#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

ProcessResult Tool(std::vector<std::string> argv, const std::string& input = "") {
    argv.insert(argv.begin(), "/usr/bin/env");  // found on PATH, as a shell would
    return RunProcess(argv, input);
}

// What `ogrinfo -al` says of a file's one layer.
std::string OgrInfo(const std::string& path) {
    const ProcessResult run = Tool({"ogrinfo", "-ro", "-al", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// "Polygon", "Line String", "Point": the layer's geometry type.
std::string GeometryType(const std::string& info) {
    std::smatch match;
    return std::regex_search(info, match, std::regex("\nGeometry: ([^\n]*)\n")) ? match[1].str() : "";
}

// The value of attribute `name` of the first feature, as GDAL reads it, with
// its type: "Real 5982.0", "Date 2015/04/09", "Real (null)".
std::string Attribute(const std::string& info, const std::string& name) {
    std::smatch match;
    const std::regex line("\n  " + name + " \\((\\w+)\\) = ([^\n]*)\n");
    return std::regex_search(info, match, line) ? match[1].str() + " " + match[2].str() : "(absent)";
}

struct Position {
    double x = 0.0;
    double y = 0.0;
};

// The positions of the first feature's geometry, in the order GDAL gives them.
std::vector<Position> Positions(const std::string& info) {
    std::smatch match;
    if (!std::regex_search(info, match, std::regex("\n  (POINT|LINESTRING|POLYGON) \\(+([^)]*)\\)"))) return {};
    std::vector<Position> positions;
    std::istringstream list(match[2].str());
    for (std::string pair; std::getline(list, pair, ',');) {
        Position p;
        std::istringstream(pair) >> p.x >> p.y;
        positions.push_back(p);
    }
    return positions;
}

// PROJ's Gauss-Krueger coordinates (easting with the zone, northing) of
// WGS-84 positions, taken as GRS80 as the export takes them.
std::vector<Position> ProjGrid(const std::vector<GeoPosition>& positions, int zone) {
    std::string input;
    for (const GeoPosition& p : positions) {
        char line[64];
        std::snprintf(line, sizeof line, "%.12f %.12f\n", p.longitude, p.latitude);
        input += line;
    }
    const ProcessResult run =
        Tool({"cs2cs", "-f", "%.6f", "+proj=longlat", "+ellps=GRS80", "+to", "+proj=tmerc",
              "+lon_0=" + std::to_string(3 * zone), "+k=1", "+x_0=" + std::to_string(zone * 1000000 + 500000),
              "+ellps=GRS80"},
             input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<Position> grid;
    std::istringstream lines(run.out);
    for (Position p; lines >> p.x >> p.y;) {
        grid.push_back(p);
        std::string height;
        lines >> height;
    }
    return grid;
}

// The files of a grid export, written where they say, the caller's way.
void WriteAll(const std::vector<ExportedFile>& files) {
    for (const ExportedFile& file : files) ASSERT_TRUE(fs::path(file.path).is_absolute()) << file.path;
    for (const ExportedFile& file : files) {
        std::FILE* out = std::fopen(file.path.c_str(), "wb");
        ASSERT_NE(out, nullptr) << file.path;
        std::fwrite(file.text.data(), 1, file.text.size(), out);
        std::fclose(out);
    }
}

class ShapefileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_home = std::make_unique<TemporaryFolder>();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
            setenv(name, (s_home->path() + "/" + name).c_str(), 1);
        }
    }
    static void TearDownTestSuite() { s_home.reset(); }

    // The sample `name` loaded from a copy in the test's folder (no edit of
    // a user's lies beside it), with its field as the roads show it.
    void Load(const std::string& samplePath, const std::string& name) {
        m_measurement = std::make_unique<LoadedMeasurement>();
        ReadOptions reading;
        reading.sha256 = true;
        const LoadState load = LoadMeasurement(m_folder.Copy(samplePath, name), *m_measurement, reading);
        ASSERT_EQ(load.status, LoadStatus::Loaded);
        m_field = FieldOfMeasurement(*m_measurement);
    }

    std::vector<ExportedFile> Export(const std::string& fileName) {
        const Result<std::vector<ExportedFile>> files =
            GridExportFiles(*m_measurement, m_field, ExportFormat::Shapefile, Path(fileName));
        EXPECT_TRUE(files) << files.Line();
        if (!files) return {};
        WriteAll(*files);
        return *files;
    }

    std::string Path(const std::string& name) const { return m_folder.path() + "/" + name; }

    static std::unique_ptr<TemporaryFolder> s_home;
    TemporaryFolder m_folder;
    std::unique_ptr<LoadedMeasurement> m_measurement;
    MeasurementField m_field;
};
std::unique_ptr<TemporaryFolder> ShapefileTest::s_home;

const std::string kArea = testing::SamplePath(testing::kAreaSampleName);

TEST_F(ShapefileTest, FieldIsOnePolygonWithItsFiguresAsTheOtherExportsWriteThem) {
    Load(kArea, testing::kAreaSampleName);
    ASSERT_TRUE(m_field.field.IsFitted());
    Export("field.shp");
    const std::string info = OgrInfo(Path("field.shp"));
    const FittedField& f = m_field.field;
    EXPECT_EQ(GeometryType(info), "Polygon");
    EXPECT_NE(info.find("\nFeature Count: 1\n"), std::string::npos) << info;
    EXPECT_EQ(Attribute(info, "FILENAME"), "String " + testing::kAreaSampleName);
    EXPECT_EQ(Attribute(info, "DATE"), "Date 2015/04/09");
    EXPECT_EQ(Attribute(info, "AREA_M2"), "Real " + *FigureText(Figure::FieldAreaM2, f.area));
    EXPECT_EQ(Attribute(info, "AREA_95"), "Real " + *FigureText(Figure::FieldArea95, f.area95));
    EXPECT_EQ(Attribute(info, "AREA_MU"), "Real " + *FigureText(Figure::FieldAreaMu, SquareMetresToMu(f.area)));
    EXPECT_EQ(Attribute(info, "PERIM_M"), "Real " + *FigureText(Figure::FieldPerimeter, f.perimeter));
    EXPECT_EQ(Attribute(info, "CORNERS"), "Integer 4");
    EXPECT_EQ(Attribute(info, "BY_HAND"), "Integer 0");
    EXPECT_EQ(testing::ReadFileBytes(Path("field.cpg")), "UTF-8");
}

TEST_F(ShapefileTest, CornersAreProjsGaussKruegerWithinAMillimetreEastFirst) {
    Load(kArea, testing::kAreaSampleName);
    Export("field.shp");
    const GridField grid = FieldInGrid(*m_measurement, m_field);
    std::vector<GeoPosition> ring = m_field.field.corners;  // J1, J2, ... back to J1
    ring.push_back(ring.front());
    const std::vector<Position> expected = ProjGrid(ring, grid.zone);
    const std::vector<Position> read = Positions(OgrInfo(Path("field.shp")));
    ASSERT_EQ(read.size(), 5u);
    ASSERT_EQ(expected.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_NEAR(read[i].x, expected[i].x, 1e-3) << "corner " << i;
        EXPECT_NEAR(read[i].y, expected[i].y, 1e-3) << "corner " << i;
    }
}

// The .prj must resolve to EPSG's grid of the zone, so that a GIS program
// places the field without being told; the walk's file carries the same.
TEST_F(ShapefileTest, PrjIsEpsgsGridOfTheZone) {
    Load(kArea, testing::kAreaSampleName);
    Export("field.shp");
    const GridField grid = FieldInGrid(*m_measurement, m_field);
    ASSERT_EQ(grid.zone, 38);
    for (const std::string name : {"field", "field_track"}) {
        const ProcessResult layer = Tool({"ogrinfo", "-ro", "-so", Path(name + ".shp"), name});
        ASSERT_EQ(layer.exitCode, 0) << layer.err;
        EXPECT_NE(layer.out.find("ID[\"EPSG\",4526]]"), std::string::npos) << layer.out;
        EXPECT_NE(layer.out.find("Data axis to CRS axis mapping: 2,1"), std::string::npos) << layer.out;
        // ESRI's own name of the grid, by which ArcGIS knows it.
        EXPECT_EQ(testing::ReadFileBytes(Path(name + ".prj")).rfind("PROJCS[\"CGCS2000_3_Degree_GK_Zone_38\",", 0), 0u);
        const ProcessResult srs = Tool({"gdalsrsinfo", "-e", Path(name + ".prj")});
        ASSERT_EQ(srs.exitCode, 0) << srs.err;
        EXPECT_NE(srs.out.find("EPSG:4526\n"), std::string::npos) << srs.out;
    }
}

TEST_F(ShapefileTest, TrackFileHoldsTheWholeWalkInFileOrder) {
    Load(kArea, testing::kAreaSampleName);
    Export("field.shp");
    const std::string info = OgrInfo(Path("field_track.shp"));
    EXPECT_EQ(GeometryType(info), "Line String");
    EXPECT_EQ(Attribute(info, "FILENAME"), "String " + testing::kAreaSampleName);
    EXPECT_EQ(Attribute(info, "DATE"), "Date 2015/04/09");
    const TrackView points = m_measurement->AllPoints();
    const std::vector<Position> read = Positions(info);
    ASSERT_EQ(read.size(), points.size());
    const GridField grid = FieldInGrid(*m_measurement, m_field);
    const std::vector<Position> ends = ProjGrid(
        {{points[0].latitude, points[0].longitude}, {points[points.size() - 1].latitude, points[points.size() - 1].longitude}},
        grid.zone);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(read.front().x, ends[0].x, 1e-3);
    EXPECT_NEAR(read.front().y, ends[0].y, 1e-3);
    EXPECT_NEAR(read.back().x, ends[1].x, 1e-3);
    EXPECT_NEAR(read.back().y, ends[1].y, 1e-3);
}

// The caller writes the files in turn: the note first, the .shp the user
// named last, so a GIS program never opens it before its side files exist.
TEST_F(ShapefileTest, FilesComeNoteFirstAndTheNamedShpLast) {
    Load(kArea, testing::kAreaSampleName);
    const std::vector<ExportedFile> files = Export("field.shp");
    std::vector<std::string> names;
    for (const ExportedFile& file : files) names.push_back(fs::path(file.path).filename().string());
    const std::vector<std::string> expected{"field.shp.note.txt", "field_track.shx", "field_track.dbf",
                                            "field_track.prj",    "field_track.cpg", "field_track.shp",
                                            "field.shx",          "field.dbf",       "field.prj",
                                            "field.cpg",          "field.shp"};
    EXPECT_EQ(names, expected);
}

// A Shapefile's bytes follow the field alone: the DBF's date of last update
// is the measurement's, not the day of the export.
TEST_F(ShapefileTest, SameFieldGivesTheSameBytes) {
    Load(kArea, testing::kAreaSampleName);
    const std::vector<ExportedFile> first = Export("a.shp");
    const std::vector<ExportedFile> second = Export("b.shp");
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].text, second[i].text) << first[i].path;
}

struct NoFieldCase {
    const char* why;
    std::string sample;
    std::string name;
    const char* geometry;
    std::size_t positions;
};

// A walk with no field: OUT.shp is the walk itself, once, and no
// OUT_track.* is made.
TEST_F(ShapefileTest, WalkWithNoFieldIsTheShpItself) {
    const NoFieldCase cases[] = {
        {"a vehicle's open track", testing::SamplePath(testing::kVehicleSampleName), testing::kVehicleSampleName,
         "Line String", 0},
        {"a single fix: a line needs two", testing::FixturePath("one_point/" + testing::kAreaSampleName),
         testing::kAreaSampleName, "Point", 1},
    };
    for (const NoFieldCase& c : cases) {
        SCOPED_TRACE(c.why);
        Load(c.sample, c.name);
        ASSERT_FALSE(m_field.field.IsFitted());
        const std::vector<ExportedFile> files = Export("walk.shp");
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files.back().path, Path("walk.shp"));
        EXPECT_FALSE(fs::exists(Path("walk_track.shp")));
        const std::string info = OgrInfo(Path("walk.shp"));
        EXPECT_EQ(GeometryType(info), c.geometry);
        EXPECT_EQ(Attribute(info, "FILENAME"), "String " + c.name);
        EXPECT_EQ(Attribute(info, "AREA_M2"), "(absent)");
        const std::size_t expected = c.positions != 0 ? c.positions : m_measurement->AllPoints().size();
        EXPECT_EQ(Positions(info).size(), expected);
        EXPECT_NE(testing::ReadFileBytes(files.front().path).find("No field was fitted"), std::string::npos);
        fs::remove(Path("walk.shp"));
    }
}

// A field of corners placed by hand, outside China's zones: the interval is
// null, and the .prj is the same transverse Mercator built on CGCS2000, read
// back by GDAL with PROJ's parameters of the zone.
TEST_F(ShapefileTest, FieldByHandOutsideEpsgsZones) {
    GridField grid;
    grid.zone = 13;  // 39 E
    grid.centralMeridian = 39.0;
    grid.fitted = true;
    grid.byHand = true;
    grid.corners = {{4000100.0, 13500000.0}, {4000100.0, 13500100.0}, {4000000.0, 13500100.0},
                    {4000000.0, 13500000.0}};
    grid.walk = grid.corners;
    grid.area = 10000.04;
    grid.perimeter = 400.0;
    grid.fileName = "hand.nmea";
    std::vector<std::string> replaced;
    const Result<std::vector<ExportedFile>> files = WriteShapefiles(grid, Path("hand.shp"), replaced);
    ASSERT_TRUE(files) << files.Line();
    WriteAll(*files);
    EXPECT_TRUE(replaced.empty());

    const std::string info = OgrInfo(Path("hand.shp"));
    EXPECT_EQ(Attribute(info, "AREA_95"), "Real (null)");
    EXPECT_EQ(Attribute(info, "BY_HAND"), "Integer 1");
    EXPECT_EQ(Attribute(info, "AREA_M2"), "Real 10000.0");
    EXPECT_EQ(Attribute(info, "DATE"), "Date (null)");
    const std::vector<Position> ring = Positions(info);
    ASSERT_EQ(ring.size(), 5u);
    EXPECT_EQ(ring.front().x, 13500000.0);
    EXPECT_EQ(ring.front().y, 4000100.0);
    const ProcessResult srs = Tool({"gdalsrsinfo", "-o", "proj4", Path("hand.prj")});
    ASSERT_EQ(srs.exitCode, 0) << srs.err;
    EXPECT_NE(srs.out.find("+proj=tmerc +lat_0=0 +lon_0=39 +k=1 +x_0=13500000 +y_0=0 +ellps=GRS80"),
              std::string::npos)
        << srs.out;
}

struct NameCase {
    const char* why;
    std::string name;
    std::string readBack;
    bool replacedLine;
};

// FILENAME is UTF-8 (the .cpg says so): GDAL reads a name with Chinese,
// commas and quotes back as it was; one beyond the DBF's 254 bytes is cut
// at a character, never inside one, and the note says so.
TEST_F(ShapefileTest, FileNameReadsBackAsWritten) {
    const std::string longName = [] {
        std::string name;
        for (int i = 0; i < 100; ++i) name += "田";  // 300 bytes
        return name;
    }();
    const NameCase cases[] = {
        {"Chinese, commas and a quote", "张家,东边 \"二号\" 地,2015.nmea", "张家,东边 \"二号\" 地,2015.nmea", false},
        {"Latin letters with accents", "Müller-Feld é.nmea", "Müller-Feld é.nmea", false},
        {"longer than a DBF text", longName, longName.substr(0, 252), true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.why);
        GridField grid;
        grid.zone = 38;
        grid.epsg = GridEpsg(38);
        grid.walk = {{3377899.0, 38529753.0}, {3377799.0, 38529813.0}};
        grid.fileName = c.name;
        grid.date = "2015-04-09";
        std::vector<std::string> replaced;
        const Result<std::vector<ExportedFile>> files = WriteShapefiles(grid, Path("name.shp"), replaced);
        ASSERT_TRUE(files) << files.Line();
        WriteAll(*files);
        EXPECT_EQ(Attribute(OgrInfo(Path("name.shp")), "FILENAME"), "String " + c.readBack);
        EXPECT_EQ(replaced.size(), c.replacedLine ? 1u : 0u);
    }
}

struct PathCase {
    const char* why;
    std::string name;
    const char* sideFile;  // null: refused
};

TEST_F(ShapefileTest, SideFilesFollowTheShpsName) {
    Load(kArea, testing::kAreaSampleName);
    const GridField grid = FieldInGrid(*m_measurement, m_field);
    const PathCase cases[] = {
        {"upper case is kept for the side files", "FIELD.SHP", "FIELD.DBF"},
        {"a name with dots keeps them", "field.2015.shp", "field.2015.prj"},
        {"no .shp: nothing finds its side files", "field", nullptr},
        {"another extension", "field.dbf", nullptr},
        {"an extension alone", ".shp", nullptr},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> replaced;
        const Result<std::vector<ExportedFile>> files = WriteShapefiles(grid, Path(c.name), replaced);
        if (c.sideFile == nullptr) {
            EXPECT_FALSE(files);
            continue;
        }
        ASSERT_TRUE(files) << files.Line();
        EXPECT_EQ(files->back().path, Path(c.name));
        WriteAll(*files);
        EXPECT_TRUE(fs::exists(Path(c.sideFile)));
        EXPECT_EQ(GeometryType(OgrInfo(Path(c.name))), "Polygon");
    }
}

// The command a user runs, end to end, through the files' temporary names
// and renames.
TEST_F(ShapefileTest, CommandLineExportWritesTheShapefiles) {
    const std::string sample = m_folder.Copy(kArea, testing::kAreaSampleName);
    const ProcessResult run =
        RunProcess({OSTREL_CLI, "export", sample, "--format", "shp", "-o", Path("out.shp")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const char* name : {"out.shp", "out.shx", "out.dbf", "out.prj", "out.cpg", "out.shp.note.txt",
                             "out_track.shp", "out_track.shx", "out_track.dbf", "out_track.prj", "out_track.cpg"}) {
        EXPECT_TRUE(fs::exists(Path(name))) << name;
    }
    const std::string info = OgrInfo(Path("out.shp"));
    EXPECT_EQ(GeometryType(info), "Polygon");
    EXPECT_EQ(Attribute(info, "CORNERS"), "Integer 4");
    EXPECT_EQ(GeometryType(OgrInfo(Path("out_track.shp"))), "Line String");
}

// A Shapefile is eleven files: where one of their names is taken by a folder,
// the export fails before any is in place, and nothing of it is left.
TEST_F(ShapefileTest, AnExportThatCannotBeWrittenWholeLeavesNothing) {
    Load(kArea, testing::kAreaSampleName);
    fs::create_directory(Path("out.prj"));
    const Outcome written = WriteExport(*m_measurement, m_field, ExportFormat::Shapefile, Path("out.shp"));
    ASSERT_FALSE(written);
    EXPECT_NE(written.Line().find("out.prj: cannot write: Is a directory"), std::string::npos) << written.Line();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_folder.path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"out.prj", testing::kAreaSampleName})) << "no file and no staging folder";
}

}  // namespace
}  // namespace ostrel
