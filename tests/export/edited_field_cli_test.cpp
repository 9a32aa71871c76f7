// A field the user edited, through every road that writes it out: the
// summary, the field's export and the report of the sample field with two of
// its corners moved by hand beside it (FILE.ostrel.json). Each says the field
// was edited and gives the area of the corners as placed, which GeographicLib's
// Planimeter gives to the digits printed; an edit saved for other bytes is
// used by none of them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "planimeter.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

// Two corners moved 6 m east, the others where they were fitted: the sample's
// 100 m x 60 m field made 106 m wide on one side.
constexpr double kMovedEastMetres = 6.0;
constexpr double kMetresPerDegreeOfLongitude = 96030.0;  // at 30.52 N, near enough for a move

std::string Figure(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string CornersJson(const std::vector<GeoPosition>& corners) {
    Json list = Json::array();
    for (const GeoPosition& c : corners) list.push_back({c.latitude, c.longitude});
    return list.dump();
}

class EditedField : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, sub] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
                                        {"XDG_DATA_HOME", "data"}}) {
            setenv(name, (m_home.path() + "/" + sub).c_str(), 1);
        }
        m_file = m_folder.path() + "/" + testing::kAreaSampleName;
        fs::copy_file(testing::SamplePath(testing::kAreaSampleName), m_file);
        const ProcessResult hash = RunProcess({"/usr/bin/sha256sum", m_file});
        ASSERT_EQ(hash.exitCode, 0) << hash.err;
        m_sha256 = hash.out.substr(0, 64);

        // The fitted corners, as the program gives them to anyone.
        const ProcessResult inspect = Cli({"inspect", m_file, "--json"});
        ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
        const Json fitted = Json::parse(inspect.out);
        for (const Json& corner : fitted["field"]["corners"]) {
            m_corners.push_back(GeoPosition{corner["latitude"].get<double>(), corner["longitude"].get<double>()});
        }
        ASSERT_EQ(m_corners.size(), 4u);
        // J2 and J3 are the east corners (J1 the north-west, then clockwise).
        for (const std::size_t k : {1u, 2u}) m_corners[k].longitude += kMovedEastMetres / kMetresPerDegreeOfLongitude;
        m_truth = testing::Planimeter(m_corners);
        ASSERT_TRUE(m_truth.ran);
    }

    static ProcessResult Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), OSTREL_CLI);
        return RunProcess(arguments);
    }

    void WriteEdit(const std::string& sha256) const {
        m_folder.Write(testing::kAreaSampleName + ".ostrel.json",
                       "{\"ostrel_edit\":1,\"program\":\"Ostrel 1.4.0\",\"saved\":\"2027-01-01T12:00:00Z\","
                       "\"measurement_sha256\":\"" + sha256 + "\",\"corners\":" + CornersJson(m_corners) + "}\n");
    }

    Json SummaryRow(const std::vector<std::string>& options = {}) const {
        std::vector<std::string> arguments{"summary", m_folder.path(), "--format", "json"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProcessResult run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const Json summary = Json::parse(run.out);
        // The edit, and one put aside, are no rows of their own.
        EXPECT_EQ(summary["read"], 1);
        EXPECT_EQ(summary["skipped"], 0);
        return summary["files"].at(0);
    }

    Json ExportedProperties() const {
        const std::string out = m_home.path() + "/field.geojson";
        const ProcessResult run = Cli({"export", m_file, "--part", "field", "-o", out});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Read back by GDAL, as GeoJSON: one feature's fields, as ogr2ogr gives them.
        const ProcessResult read = RunProcess({"/usr/bin/ogr2ogr", "-f", "GeoJSON", "/vsistdout/", out});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        return Json::parse(read.out)["features"].at(0)["properties"];
    }

    std::string ReportText() const {
        const std::string pdf = m_home.path() + "/report.pdf";
        const ProcessResult run = Cli({"report", m_file, "-o", pdf, "--map", "none"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const ProcessResult text = RunProcess({"/usr/bin/pdftotext", "-layout", pdf, "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        return text.out;
    }

    TemporaryFolder m_home;
    TemporaryFolder m_folder;
    std::string m_file;
    std::string m_sha256;
    std::vector<GeoPosition> m_corners;  // as edited
    testing::PlanimeterFigures m_truth;
};

TEST_F(EditedField, EveryRoadGivesTheAreaOfTheCornersAsPlaced) {
    WriteEdit(m_sha256);
    m_folder.Write(testing::kAreaSampleName + ".ostrel.json.broken", "{\"ostrel_edit\":1,");
    const std::string area = Figure(m_truth.area, 1);
    const std::string perimeter = Figure(m_truth.perimeter, 1);

    const Json row = SummaryRow();
    EXPECT_EQ(row["field_area_m2"].dump(), area);
    EXPECT_EQ(row["field_perimeter_m"].dump(), perimeter);
    EXPECT_EQ(row["field_area_m2_95"], nullptr) << "corners placed by hand have no interval";
    EXPECT_EQ(row["field_corners"], 4);
    EXPECT_EQ(row["field_by_hand"], true);
    EXPECT_EQ(row["edited"], true);
    EXPECT_EQ(row["edit_status"], "applied");

    const Json properties = ExportedProperties();
    EXPECT_EQ(Figure(properties["field_area_m2"].get<double>(), 1), area);
    EXPECT_EQ(Figure(properties["field_perimeter_m"].get<double>(), 1), perimeter);
    EXPECT_EQ(properties["field_area_m2_95"], nullptr);
    EXPECT_EQ(properties["field_by_hand"], true);
    EXPECT_EQ(properties["edited"], true);
    EXPECT_EQ(properties["edit_status"], "applied");

    const std::string page = ReportText();
    // The fitted column's area alone, with no "±" after it.
    EXPECT_TRUE(std::regex_search(page, std::regex(" " + std::regex_replace(area, std::regex("\\."), "\\.") +
                                                   "\\s+轨迹长度")))
        << page;
    EXPECT_NE(page.find("界址点经人工修改：移动2个，添加0个，删除0个（2027-01-01T12:00:00Z）"), std::string::npos)
        << page;
    EXPECT_NE(page.find("界址点（人工修改）"), std::string::npos) << page;
}

TEST_F(EditedField, AnEditSavedForOtherBytesIsUsedByNoRoad) {
    const Json walked = SummaryRow();
    WriteEdit(std::string(64, 'a'));
    const Json row = SummaryRow();
    EXPECT_EQ(row["field_area_m2"], walked["field_area_m2"]);
    EXPECT_EQ(row["field_area_m2_95"], walked["field_area_m2_95"]);
    EXPECT_EQ(row["edited"], false);
    EXPECT_EQ(row["edit_status"], "ignored: other_measurement");

    const Json properties = ExportedProperties();
    EXPECT_EQ(Figure(properties["field_area_m2"].get<double>(), 1), walked["field_area_m2"].dump());
    EXPECT_EQ(properties["edited"], false);
    EXPECT_EQ(properties["edit_status"], "ignored: other_measurement");

    const std::string page = ReportText();
    EXPECT_NE(page.find("地块的修改文件未采用（测量文件在修改保存之后已变），地块按轨迹拟合。"), std::string::npos)
        << page;
    EXPECT_EQ(page.find("人工修改"), std::string::npos) << page;
}

// A cached row is the row of the edit that stood beside the file when it was
// read: an edit made, changed or taken away is read again.
TEST_F(EditedField, TheSummaryCacheReadsAFileAgainWhenItsEditChanges) {
    const std::vector<std::string> cached{"--cache", m_home.path() + "/summary.cache"};
    const Json walked = SummaryRow(cached);
    EXPECT_EQ(walked["edit_status"], "none");
    WriteEdit(m_sha256);
    EXPECT_EQ(SummaryRow(cached)["field_area_m2"].dump(), Figure(m_truth.area, 1));
    // Other corners: J2 and J3 moved back where they were fitted.
    for (const std::size_t k : {1u, 2u}) m_corners[k].longitude -= kMovedEastMetres / kMetresPerDegreeOfLongitude;
    WriteEdit(m_sha256);
    const Json back = SummaryRow(cached);
    EXPECT_EQ(back["edited"], true);
    EXPECT_EQ(back["field_area_m2"].dump(), Figure(testing::Planimeter(m_corners).area, 1));
    fs::remove(m_file + ".ostrel.json");
    EXPECT_EQ(SummaryRow(cached), walked);
}

}  // namespace
}  // namespace ostrel
