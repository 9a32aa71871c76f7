// ostrel-cli export, run as a user runs it, its files read back by programs
// that share no code with ours: GDAL's ogrinfo, GPSBabel and xmllint.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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
};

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

// The fields of the first feature as GDAL reads them: "  name (Type) = value".
class GdalFeature {
public:
    explicit GdalFeature(const std::string& path) {
        const ProcessResult run = Tool({"ogrinfo", "-ro", "-al", "-fid", "0", path});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        text_ = run.out;
    }
    std::string operator[](const std::string& field) const {
        const std::regex pattern("\\n  " + field + " \\([^=]*\\) = ([^\\n]*)");
        std::smatch match;
        return std::regex_search(text_, match, pattern) ? std::string(match[1]) : std::string("<absent>");
    }

private:
    std::string text_;
};

TEST(CliExport, GdalReadsTheTrackAndTheOutlineOfEachKind) {
    TemporaryFolder folder;
    struct {
        std::string file;
        std::vector<Geometry> expected;  // the area kinds add the closed outline
    } const cases[] = {
        {kArea, {{"LINESTRING", 161}, {"POLYGON", 161}}},  // the device closed it: 160 corners and the first again
        {kVehicle, {{"LINESTRING", 150}}},
        {kDistance, {{"LINESTRING", 60}}},
        {kOnePoint, {{"POINT", 1}}},  // one position is no line
    };
    for (const auto& c : cases) {
        for (const char* extension : {".geojson", ".kml"}) {
            SCOPED_TRACE(c.file + extension);
            const std::string out = folder.path() + "/track" + extension;
            const ProcessResult run = Export({c.file, "-o", out});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::vector<Geometry> read = GdalGeometries(out);
            ASSERT_EQ(read.size(), c.expected.size());
            for (size_t i = 0; i < read.size(); ++i) {
                EXPECT_EQ(read[i].type, c.expected[i].type);
                EXPECT_EQ(read[i].points, c.expected[i].points);
            }
        }
        const std::string gpx = folder.path() + "/track.gpx";
        ASSERT_EQ(Export({c.file, "--format", "gpx", "-o", gpx}).exitCode, 0);
        EXPECT_EQ(GdalGeometries(gpx, "track_points").size(), static_cast<size_t>(c.expected[0].points));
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
    EXPECT_NEAR(std::stod(feature["area_mu"]), area * 15.0 / 10000.0, 1e-6);
    EXPECT_NEAR(std::stod(feature["area_ha"]), area / 10000.0, 1e-6);
    EXPECT_NEAR(std::stod(feature["area_acre"]), area / 4046.8564224, 1e-6);
    EXPECT_NEAR(std::stod(feature["area_difference"]), (area - 6001.45) / 6001.45, 1e-6);
    EXPECT_EQ(feature["self_intersecting"], "0");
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

TEST(CliExport, CsvHasBothDatumsAndThePlaneWithAHeaderAndABom) {
    const ProcessResult run = Export({kOnePoint, "--format", "csv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "\xEF\xBB\xBF序号,纬度,经度,BD-09纬度,BD-09经度,北坐标(m),东坐标(m)\r\n"
              "1,30.0000000,114.0000000,30.003779,114.011960,3320113.398,500000.000\r\n");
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
        {{kArea, "--format", "shp"}, 2, "unknown format 'shp'"},
        {{kArea, "-o", folder.path() + "/out.shp"}, 2, "the extension names no format"},
        {{kArea, kArea, "--format", "kml"}, 2, "usage: ostrel-cli export"},
        {{kArea, "--colour", "--format", "kml"}, 2, "usage: ostrel-cli export"},
        {{kArea, "--format"}, 2, "usage: ostrel-cli export"},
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
}

}  // namespace
}  // namespace ostrel
