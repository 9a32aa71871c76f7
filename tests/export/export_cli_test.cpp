// ostrel-cli export, run as a user runs it, its files read back by programs
// that share no code with ours: GDAL's ogrinfo, GPSBabel and xmllint.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

const std::string kAreaName = testing::kAreaSampleName;
const std::string kArea = testing::SamplePath(kAreaName);
const std::string kVehicle = testing::SamplePath(testing::kVehicleSampleName);
const std::string kDistance = testing::SamplePath(testing::kDistanceSampleName);
const std::string kOnePoint = testing::FixturePath("one_point/" + kAreaName);
const std::string kTextOnly = testing::FixturePath("text_only/" + testing::kDistanceSampleName);

ProcessResult Tool(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "/usr/bin/env");  // found on PATH, as a shell would
    return RunProcess(argv);
}

ProcessResult Export(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{OSTREL_CLI, "export"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv);
}

struct Geometry {
    std::string type;
    int points;
    bool operator==(const Geometry& other) const { return type == other.type && points == other.points; }
};

void PrintTo(const Geometry& g, std::ostream* out) { *out << g.type << "(" << g.points << ")"; }

// The geometries GDAL reads from a file (or one layer of it), with the number
// of positions in each, in file order.
std::vector<Geometry> GdalGeometries(const std::string& path, const std::string& layer = "") {
    std::vector<std::string> argv{"ogrinfo", "-ro", "-al"};
    if (!layer.empty()) argv.back() = "-q", argv.push_back(path), argv.push_back(layer);
    else argv.push_back(path);
    const ProcessResult run = Tool(argv);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<Geometry> geometries;
    static const std::regex kWkt(R"(^  (POINT|LINESTRING|POLYGON|MULTILINESTRING) \(+([^)]*)\))");
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, kWkt)) continue;
        const std::string positions = match[2];
        geometries.push_back({match[1], static_cast<int>(std::count(positions.begin(), positions.end(), ',')) + 1});
    }
    return geometries;
}

// The fields of a feature as GDAL reads them: "  name (Type) = value". The
// first has id 0 in GeoJSON, 1 in KML.
class GdalFeature {
public:
    explicit GdalFeature(const std::string& path, int fid = 0) {
        const ProcessResult run = Tool({"ogrinfo", "-ro", "-al", "-fid", std::to_string(fid), path});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        m_text = run.out;
    }
    std::string operator[](const std::string& field) const {
        const std::regex pattern("\\n  " + field + " \\([^=]*\\) = ([^\\n]*)");
        std::smatch match;
        return std::regex_search(m_text, match, pattern) ? std::string(match[1]) : std::string("<absent>");
    }
    // GDAL's type of the field: "Real", "Integer", "String", ...
    std::string Type(const std::string& field) const {
        const std::regex pattern("\\n  " + field + " \\(([^)]*)\\) = ");
        std::smatch match;
        return std::regex_search(m_text, match, pattern) ? std::string(match[1]) : std::string("<absent>");
    }

private:
    std::string m_text;
};

TEST(CliExport, GdalReadsTheTrackAndTheOutlineOfEachKind) {
    TemporaryFolder folder;
    struct {
        std::string file;
        Geometry track;
        std::optional<Geometry> outline;  // the area kinds add the closed outline
    } const cases[] = {
        {kArea, {"LINESTRING", 161}, Geometry{"POLYGON", 161}},  // the device closed it: 160 corners and the first again
        {kVehicle, {"LINESTRING", 150}, std::nullopt},
        {kDistance, {"LINESTRING", 60}, std::nullopt},
        {kOnePoint, {"POINT", 1}, std::nullopt},  // one position is no line, and encloses nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // KML: both in one document.
        const std::string kml = folder.path() + "/track.kml";
        ASSERT_EQ(Export({c.file, "-o", kml}).exitCode, 0);
        std::vector<Geometry> expected{c.track};
        if (c.outline) expected.push_back(*c.outline);
        EXPECT_EQ(GdalGeometries(kml), expected);
        // GeoJSON: one layer of one geometry type a file; the outline beside the track.
        const std::string geojson = folder.path() + "/" + std::to_string(&c - cases) + ".geojson";
        const std::string outline = folder.path() + "/" + std::to_string(&c - cases) + ".outline.geojson";
        ASSERT_EQ(Export({c.file, "-o", geojson}).exitCode, 0);
        EXPECT_EQ(GdalGeometries(geojson), std::vector<Geometry>{c.track});
        if (c.outline) {
            EXPECT_EQ(GdalGeometries(outline), std::vector<Geometry>{*c.outline});
        } else {
            EXPECT_FALSE(std::filesystem::exists(outline));
        }
        const std::string gpx = folder.path() + "/track.gpx";
        ASSERT_EQ(Export({c.file, "--format", "gpx", "-o", gpx}).exitCode, 0);
        EXPECT_EQ(GdalGeometries(gpx, "track_points").size(), static_cast<size_t>(c.track.points));
    }
}

// --part gives one part of a GeoJSON export, to a file or standard output.
TEST(CliExport, OnePartOfAGeoJsonExport) {
    const ProcessResult outline = Export({kArea, "--format", "geojson", "--part", "outline"});
    ASSERT_EQ(outline.exitCode, 0) << outline.err;
    EXPECT_NE(outline.out.find("\"Polygon\""), std::string::npos);
    EXPECT_EQ(outline.out.find("\"LineString\""), std::string::npos);
    const ProcessResult track = Export({kArea, "--format=geojson", "--part=TRACK"});
    ASSERT_EQ(track.exitCode, 0) << track.err;
    EXPECT_NE(track.out.find("\"LineString\""), std::string::npos);
    EXPECT_EQ(track.out.find("\"Polygon\""), std::string::npos);
    EXPECT_EQ(Export({kArea, "--format", "geojson"}).out, track.out) << "standard output takes the track";
}

// --part field: the fitted field's polygon, read back by GDAL (and the
// GeoJSON by Python's own reader): one polygon, closed, counter-clockwise,
// of the area it says, with the figures the summary gives the same file,
// digit for digit and typed alike.
TEST(CliExport, TheFittedFieldAsAPolygonInGeoJsonAndKml) {
    TemporaryFolder folder;
    const ProcessResult summary = RunProcess({OSTREL_CLI, "summary", kArea, "--format", "json"});
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    const char* const kFigures[] = {"field_area_m2",  "field_area_m2_95", "field_area_mu", "field_perimeter_m",
                                    "field_corners", "points_removed",   "points_merged", "field_status"};
    for (const std::string format : {"geojson", "kml"}) {
        SCOPED_TRACE(format);
        const std::string out = folder.path() + "/field." + format;
        const ProcessResult run = Export({kArea, "--part", "field", "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(GdalGeometries(out), std::vector<Geometry>{(Geometry{"POLYGON", 5})}) << "four corners, closed";
        const ProcessResult shape = Tool({"ogrinfo", "-ro", "-q", out, "-dialect", "SQLite", "-sql",
                                          "SELECT ST_Area(geometry, 1) AS area, ST_IsPolygonCCW(geometry) AS ccw, "
                                          "ST_IsClosed(ST_ExteriorRing(geometry)) AS closed, field_area_m2 FROM \"" +
                                              (format == "kml" ? kAreaName : std::string("field")) + "\""});
        ASSERT_EQ(shape.exitCode, 0) << shape.err;
        const GdalFeature read(out, format == "kml" ? 1 : 0);
        EXPECT_EQ(read["part"], "field");
        EXPECT_EQ(read["field_status"], "fitted");
        EXPECT_EQ(read.Type("field_area_m2"), "Real");
        EXPECT_EQ(read.Type("field_corners"), "Integer");
        std::smatch area;
        ASSERT_TRUE(std::regex_search(shape.out, area, std::regex(R"(area \(Real\) = ([0-9.]+))"))) << shape.out;
        EXPECT_NEAR(std::stod(area[1]), std::stod(read["field_area_m2"]), 0.1);
        EXPECT_NE(shape.out.find("ccw (Integer) = 1"), std::string::npos) << shape.out;
        EXPECT_NE(shape.out.find("closed (Integer) = 1"), std::string::npos) << shape.out;
        if (format == "kml") {
            EXPECT_EQ(Tool({"xmllint", "--noout", out}).exitCode, 0);
            continue;
        }
        // As written: the ring closed to the digit, and each figure the summary's text.
        const ProcessResult python = RunProcess(
            {"/usr/bin/env", "python3", "-c",
             "import json,sys\n"
             "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
             "s=json.load(open(sys.argv[2],encoding='utf-8'))['files'][0]\n"
             "f,=d['features']\n"
             "r,=f['geometry']['coordinates']\n"
             "print(f['type'],f['geometry']['type'],len(r),r[0]==r[-1])\n"
             "print(sum(a[0]*b[1]-b[0]*a[1] for a,b in zip(r,r[1:]))>0)\n"
             "for k in sys.argv[3:]: print(k,json.dumps(f['properties'][k])==json.dumps(s[k]))\n",
             out, folder.Write("summary.json", summary.out), kFigures[0], kFigures[1], kFigures[2], kFigures[3],
             kFigures[4], kFigures[5], kFigures[6], kFigures[7]});
        ASSERT_EQ(python.exitCode, 0) << python.err;
        std::string expected = "Feature Polygon 5 True\nTrue\n";  // counter-clockwise: a positive shoelace
        for (const char* figure : kFigures) expected += std::string(figure) + " True\n";
        EXPECT_EQ(python.out, expected);
    }
}

TEST(CliExport, GeoJsonPropertiesCarryTheDevicesFiguresAndOurs) {
    TemporaryFolder folder;
    const std::string out = folder.path() + "/area.json";
    ASSERT_EQ(Export({kArea, "-o", out}).exitCode, 0);
    const GdalFeature feature(out);
    EXPECT_EQ(feature["kind"], "Area");
    EXPECT_EQ(feature["stamp"], "2015/04/09 20:25:00+08");  // read as a time, with its zone
    EXPECT_EQ(feature["device_area_m2"], "6001.45");
    EXPECT_EQ(feature["device_area_mu"], "9");
    EXPECT_EQ(feature["device_length_m"], "320.13");
    EXPECT_EQ(feature["device_straight_m"], "(null)");
    const double area = std::stod(feature["area_m2"]);
    EXPECT_NEAR(area, 6001.45, 0.01 * 6001.45);  // the device's own figure, within a percent
    // Within the last of their four decimals (three for the percent), as the summary has them.
    EXPECT_NEAR(std::stod(feature["area_mu"]), area * 15.0 / 10000.0, 1e-4);
    EXPECT_NEAR(std::stod(feature["area_ha"]), area / 10000.0, 1e-4);
    EXPECT_NEAR(std::stod(feature["area_acre"]), area / 4046.8564224, 1e-4);
    EXPECT_NEAR(std::stod(feature["area_vs_device_percent"]), 100.0 * (area - 6001.45) / 6001.45, 1e-3);
    EXPECT_EQ(feature["self_intersecting"], "0");
    EXPECT_EQ(feature["format"], "device");
    // As written: the device's figures as read (a real with its point), ours
    // and those worked out from the device's with the figure table's decimals.
    const std::string text = testing::ReadFileBytes(out);
    for (const char* written :
         {"\"device_area_m2\":6001\\.45,", "\"device_area_mu\":9\\.0,", "\"device_area_ha\":0\\.6001,",
          "\"device_area_acre\":1\\.4830,", "\"area_m2\":[0-9]+\\.[0-9]{2},", "\"area_mu\":[0-9]+\\.[0-9]{4},",
          "\"area_ha\":[0-9]+\\.[0-9]{4},", "\"area_acre\":[0-9]+\\.[0-9]{4},", "\"perimeter_m\":[0-9]+\\.[0-9]{2},",
          "\"track_length_m\":[0-9]+\\.[0-9]{2},", "\"area_vs_device_percent\":-?[0-9]+\\.[0-9]{3},"}) {
        EXPECT_TRUE(std::regex_search(text, std::regex(written))) << written << "\n" << text.substr(0, 900);
    }
    EXPECT_EQ(feature["lines_left_out"], "0");
    // Every figure typed as a real, whole numbers (the device's 9 mu) too.
    // (A figure absent from every feature, such as device_straight_m here, is
    // null and has no type to give.)
    for (const char* field : {"device_area_m2", "device_area_mu", "device_length_m", "area_m2",
                              "area_vs_device_percent", "track_length_m"}) {
        EXPECT_EQ(feature.Type(field), "Real") << field;
    }
}

// The fault this guards against: a first file whose figure was a whole
// number typed the field Integer, and the decimals of every file appended
// after it were cut off. KML's figures come from its typed ExtendedData.
TEST(CliExport, AppendingExportsWithOgr2OgrLosesNoDecimal) {
    TemporaryFolder folder;
    const std::string whole = folder.Write("面积测量2015年05月01日08时00分00秒.nmea",
                                           "2015-05-01,08:00:01,30.0,114.0\r\n2015-05-01,08:00:02,30.001,114.0\r\n"
                                           "2015-05-01,08:00:03,30.001,114.001\r\n" +
                                               Utf8ToGbk("面积: 220.00平方米(0.33亩)\r\n曲线: 220.00m\r\n"));
    for (const std::string format : {"geojson", "kml"}) {
        SCOPED_TRACE(format);
        const std::string merged = folder.path() + "/merged-" + format + ".gpkg";
        int part = 0;
        for (const std::string& input : {whole, kArea}) {
            const std::string out = folder.path() + "/part" + std::to_string(part) + "." + format;
            ASSERT_EQ(Export({input, "-o", out}).exitCode, 0);
            std::vector<std::string> argv{"ogr2ogr", "-f", "GPKG"};
            if (part++ > 0) argv.push_back("-append");
            argv.insert(argv.end(), {merged, out, "-nln", "tracks"});
            if (format == "kml") argv.insert(argv.end(), {"-where", "part = 'track'"});
            const ProcessResult run = Tool(argv);
            ASSERT_EQ(run.exitCode, 0) << run.err;
        }
        const ProcessResult read = Tool({"ogrinfo", "-ro", "-q", merged, "tracks"});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        EXPECT_NE(read.out.find("device_length_m (Real) = 220\n"), std::string::npos) << read.out;
        EXPECT_NE(read.out.find("device_length_m (Real) = 320.13\n"), std::string::npos) << read.out;
        EXPECT_NE(read.out.find("device_area_mu (Real) = 9\n"), std::string::npos) << read.out;
        EXPECT_NE(read.out.find("device_area_mu (Real) = 0.33\n"), std::string::npos) << read.out;
    }
}

TEST(CliExport, GpsBabelReadsTheGpxWithEachPointsOwnTimeInBeijingTime) {
    TemporaryFolder folder;
    const std::string gpx = folder.path() + "/area.gpx";
    ASSERT_EQ(Export({kArea, "-o", gpx}).exitCode, 0);
    const ProcessResult run = Tool({"gpsbabel", "-t", "-i", "gpx", "-f", gpx, "-o", "unicsv,utc=0", "-F", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 20:25:01 in Beijing is 12:25:01 UTC; the first and last data lines.
    EXPECT_NE(run.out.find("\n1,30.520000,114.310000,2015/04/09,12:25:01"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n161,30.520000,114.310000,2015/04/09,12:27:41"), std::string::npos);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 161);
}

TEST(CliExport, GpsBabelReadsTheKmlTrackAndOutline) {
    TemporaryFolder folder;
    const std::string kml = folder.path() + "/area.kml";
    ASSERT_EQ(Export({kArea, "-o", kml}).exitCode, 0);
    const ProcessResult run = Tool({"gpsbabel", "-t", "-i", "kml", "-f", kml, "-o", "gpx", "-F", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("<name>面积测量 2015-04-09 20:25:00</name>"), std::string::npos);
    size_t points = 0;
    for (size_t at = run.out.find("<trkpt"); at != std::string::npos; at = run.out.find("<trkpt", at + 1)) ++points;
    EXPECT_EQ(points, 161u + 161u);
}

TEST(CliExport, TextFromTheFileCannotBreakTheXml) {
    // Text lines are the file's, shown as they stand: markup, an ampersand, a
    // control byte and GBK that is not valid must all stay text.
    TemporaryFolder folder;
    const std::string path = folder.Write(
        "面积测量2015年04月09日20时25分00秒.nmea",
        "2015-04-09,20:25:01,30.0,114.0\r\n2015-04-09,20:25:02,30.0001,114.0\r\n" +
            Utf8ToGbk("备注: <b>甲&乙</b> \"x\"") + "\x01\xFF\r\n");
    for (const char* extension : {".kml", ".gpx"}) {
        const std::string out = folder.path() + "/out" + extension;
        ASSERT_EQ(Export({path, "-o", out}).exitCode, 0);
        const ProcessResult lint = Tool({"xmllint", "--noout", out});
        EXPECT_EQ(lint.exitCode, 0) << extension << ": " << lint.err;
        const ProcessResult text = Tool({"xmllint", "--xpath", "string(//*[local-name()='description' or "
                                                              "local-name()='desc'][1])", out});
        EXPECT_NE(text.out.find("备注: <b>甲&乙</b> \"x\""), std::string::npos) << text.out;
    }
}

TEST(CliExport, CsvHasAsciiNamesBothDatumsAndStandardGaussKrueger) {
    const ProcessResult run = Export({kOnePoint, "--format", "csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "\xEF\xBB\xBFpoint,latitude,longitude,time,kind,stamp,bd09_latitude,bd09_longitude,gk_zone,gk_northing,"
              "gk_easting\r\n"
              "1,30.0000000,114.0000000,2015-04-09T20:25:01+08:00,Area,2015-04-09T20:25:00+08:00,30.003779,114.011960,"
              "38,3320113.3980,38500000.0000\r\n");
}

// GDAL reads the CSV as typed points in WGS-84 with no open option (from the
// .csvt and .prj beside it), and its plane coordinates are PROJ's transverse
// Mercator in the zone it names. A field over the edge of zones 38 and 39
// (115.5 degrees east) stays in one zone.
TEST(CliExport, GisProgramsReadTheCsvAndItsPlaneIsProjsTransverseMercator) {
    TemporaryFolder folder;
    const std::string edge = folder.Write("面积测量2015年06月01日08时00分00秒.nmea",
                                          "2015-06-01,08:00:01,31.0000000,115.4995000\r\n"
                                          "2015-06-01,08:00:02,31.0000000,115.5004000\r\n"
                                          "2015-06-01,08:00:03,31.0008000,115.5004000\r\n"
                                          "2015-06-01,08:00:04,31.0008000,115.4995000\r\n");
    for (const std::string& file : {kArea, edge}) {
        SCOPED_TRACE(file);
        const std::string csv = folder.path() + "/points.csv";
        ASSERT_EQ(Export({file, "-o", csv}).exitCode, 0);
        const ProcessResult info = Tool({"ogrinfo", "-ro", "-al", csv});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        EXPECT_NE(info.out.find("Geometry: Point"), std::string::npos) << info.out.substr(0, 400);
        EXPECT_NE(info.out.find("ID[\"EPSG\",4326]"), std::string::npos) << info.out.substr(0, 2000);
        for (const char* field : {"latitude: Real", "longitude: Real", "time: DateTime", "kind: String",
                                  "stamp: DateTime", "gk_zone: Integer", "gk_northing: Real", "gk_easting: Real"}) {
            EXPECT_NE(info.out.find(std::string("\n") + field), std::string::npos) << field;
        }

        // Every line's position through PROJ at once, in the zone the lines name.
        std::istringstream lines(testing::ReadFileBytes(csv));
        std::string line;
        std::getline(lines, line);  // the header
        std::vector<std::vector<std::string>> rows;
        std::string positions;
        while (std::getline(lines, line)) {
            std::vector<std::string> cells;
            std::istringstream fields(line);
            for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
            ASSERT_EQ(cells.size(), 11u) << line;
            EXPECT_EQ(std::stoi(cells[8]), 38) << "114.31 E; the edge field's centre lies just west of 115.5 E";
            positions += cells[2] + " " + cells[1] + "\n";
            rows.push_back(cells);
        }
        const int zone = 38;
        const ProcessResult tmerc = RunProcess(
            {"/usr/bin/env", "cs2cs", "-f", "%.6f", "+proj=longlat", "+ellps=WGS84", "+to", "+proj=tmerc",
             "+lon_0=" + std::to_string(3 * zone), "+k=1", "+x_0=" + std::to_string(zone * 1000000 + 500000),
             "+ellps=WGS84"},
            positions);
        ASSERT_EQ(tmerc.exitCode, 0) << tmerc.err;
        std::istringstream projected(tmerc.out);
        int compared = 0;
        for (const std::vector<std::string>& cells : rows) {
            double easting = 0.0, northing = 0.0, height = 0.0;
            ASSERT_TRUE(projected >> easting >> northing >> height);
            EXPECT_NEAR(std::stod(cells[10]), easting, 1e-4) << cells[0];
            EXPECT_NEAR(std::stod(cells[9]), northing, 1e-4) << cells[0];
            ++compared;
        }
        EXPECT_GE(compared, 4);
    }
}

TEST(CliExport, WithoutAnOutputTheFileGoesToStandardOutput) {
    TemporaryFolder folder;
    const std::string out = folder.path() + "/same.geojson";
    ASSERT_EQ(Export({kDistance, "-o", out}).exitCode, 0);
    const ProcessResult run = Export({kDistance, "--format=GeoJSON"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream file(out, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(run.out, written);
    // A file without points is still a file GDAL opens.
    const ProcessResult empty = Export({kTextOnly, "--format", "geojson", "-o", out});
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_TRUE(GdalGeometries(out).empty());
}

TEST(CliExport, RefusalsUsageAndFailures) {
    TemporaryFolder folder;
    const std::string refused = folder.Copy(kOnePoint, "面积测量2015年04月09日20时25分00秒.txt");
    struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } const cases[] = {
        {{refused, "--format", "kml"}, 1, "neither a measurement file's name"},
        {{}, 2, "usage: ostrel-cli export"},
        {{kArea}, 2, "give --format"},
        {{kArea, "--format", "mif"}, 2, "unknown format 'mif'"},
        {{kArea, "-o", folder.path() + "/out.mif"}, 2, "the extension names no format"},
        // The grid's files go to a file, with their note beside, and hold the
        // field whole: no part of it is asked for.
        {{kArea, "--format", "dxf"}, 2, "dxf is written to a file: give -o OUT"},
        {{kArea, "--format", "cass", "--part", "field", "-o", folder.path() + "/out.dat"}, 2,
         "--part field: cass holds the field already"},
        {{kVehicle, "-o", folder.path() + "/out.dat"}, 3,
         kVehicle + ": no field to write: the CASS point file holds the field's corners only"},
        {{kArea, kArea, "--format", "kml"}, 2, "usage: ostrel-cli export"},
        {{kArea, "--colour", "--format", "kml"}, 2, "usage: ostrel-cli export"},
        {{kArea, "--format"}, 2, "usage: ostrel-cli export"},
        {{kArea, "--format", "kml", "-o", folder.path() + "/out.geojson"}, 2,
         "out.geojson: the extension names another format than --format kml; nothing written"},
        {{kArea, "--format", "geojson", "--part", "edge"}, 2, "unknown part 'edge' (track, outline or field)"},
        {{kArea, "--format", "kml", "--part", "outline"}, 2, "--part track or outline is for GeoJSON"},
        {{kVehicle, "--format", "geojson", "--part", "outline"}, 3, "no outline to export"},
        // A field is a polygon, which GPX and CSV cannot hold; a walk that
        // gives no field has none to write, and says why.
        {{kArea, "--part", "field", "-o", folder.path() + "/out.gpx"}, 2,
         "--part field: a field is a polygon, which GPX has no place for"},
        {{kArea, "--part", "field", "--format", "csv"}, 2, "--part field: a field is a polygon, which CSV has no place for"},
        {{kVehicle, "--part", "field", "-o", folder.path() + "/out.geojson"}, 3,
         kVehicle + ": no field to export: 不是闭合地块 (open_track); nothing written"},
        {{kOnePoint, "--part", "field", "-o", folder.path() + "/out.kml"}, 3,
         kOnePoint + ": no field to export: 所有定位点都在同一处 (one_place); nothing written"},
        {{folder.path() + "/" + kAreaName, "--format", "kml"}, 3, "cannot open: No such file or directory"},
        {{kArea, "-o", folder.path() + "/no/folder/out.kml"}, 3, "cannot write: No such file or directory"},
    };
    for (const auto& c : cases) {
        const ProcessResult run = Export(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    for (const char* name : {"/out.geojson", "/out.gpx", "/out.kml"}) {
        EXPECT_FALSE(std::filesystem::exists(folder.path() + name)) << name;
    }
}

}  // namespace
}  // namespace ostrel
