// One measurement, every output that writes its figures: the summary's row,
// the GeoJSON properties, the KML and GPX descriptions, the report's rows and
// the log's own results text give the same area, mu, perimeter and track
// length to the digit, the figure table's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "area_units.hpp"
#include "batch_summary.hpp"
#include "figure_table.hpp"
#include "file_helpers.hpp"
#include "load_measurement.hpp"
#include "measurement_figures.hpp"
#include "report_figures.hpp"
#include "report_of_measurement.hpp"
#include "track_export.hpp"

namespace ostrel {
namespace {

// The text between `before` and the next `after` in `text`; empty when
// either is missing.
std::string Between(const std::string& text, const std::string& before, const std::string& after) {
    const std::size_t start = text.find(before);
    if (start == std::string::npos) return {};
    const std::size_t from = start + before.size();
    const std::size_t end = text.find(after, from);
    return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

// A property's value in GeoJSON properties: what follows "name": up to the next comma.
std::string GeoJsonProperty(const std::string& geojson, const std::string& name) {
    return Between(geojson, "\"" + name + "\":", ",");
}

TEST(FigureAgreement, EveryOutputWritesTheSameDigitsOfOneMeasurement) {
    // A field of about 96 m x 55 m near Wuhan, as another program's GeoJSON:
    // a log, so that its results text holds figures of ours too.
    testing::TemporaryFolder folder;
    const std::string path = folder.Write("field.geojson", R"({"type": "Polygon", "coordinates":
        [[[114.31, 30.52], [114.311, 30.52], [114.3111, 30.5205], [114.31, 30.5204], [114.31, 30.52]]]})");
    auto loaded = std::make_unique<LoadedMeasurement>();
    ASSERT_EQ(LoadMeasurement(path, *loaded).status, LoadStatus::Loaded);
    ASSERT_EQ(loaded->kind, MeasurementKind::Area);

    // What each figure must read, from the figures every output is given.
    const MeasurementFigures figures = ComputeMeasurementFigures(*loaded);
    ASSERT_TRUE(figures.area && figures.perimeter);
    const std::string area = *FigureText(Figure::AreaM2, *figures.area);
    const std::string mu = *FigureText(Figure::AreaMu, SquareMetresToMu(*figures.area));
    const std::string perimeter = *FigureText(Figure::Perimeter, figures.perimeter);
    const std::string length = *FigureText(Figure::TrackLength, figures.trackLength);

    const SummaryRecord row = SummaryRecordOf(*loaded);
    const std::string geojson = ExportTrack(*loaded, ExportFormat::GeoJson);
    const std::string kml = ExportTrack(*loaded, ExportFormat::Kml);
    const std::string gpx = ExportTrack(*loaded, ExportFormat::Gpx);
    const ReportMeasurement report = ReportOfMeasurement(*loaded);
    const std::vector<FigureRow> areaRows = AreaFigureRows(report);
    const std::vector<FigureRow> lengthRows = LengthFigureRows(report);
    ASSERT_EQ(areaRows.size(), 6u);
    ASSERT_EQ(areaRows[4].label, "周长（m）");
    ASSERT_EQ(lengthRows.size(), 2u);
    ASSERT_EQ(lengthRows[0].label, "轨迹长度（m）");
    const std::string results = ResultsTextAsUtf8(loaded->records.results);

    struct {
        const char* figure;
        const std::string& expected;
        std::string summary, geojson, kml, gpx, report, results;
    } const cases[] = {
        {"area in m²", area, row[kAreaM2Column], GeoJsonProperty(geojson, "area_m2"),
         Between(kml, "WGS-84 area: ", " m2"), Between(gpx, "WGS-84 area: ", " m2"), areaRows[0].walked,
         Between(results, "面积: ", "平方米")},
        {"area in mu", mu, row[kAreaMuColumn], GeoJsonProperty(geojson, "area_mu"), Between(kml, " m2 = ", " mu"),
         Between(gpx, " m2 = ", " mu"), areaRows[1].walked, Between(results, "平方米(", "亩)")},
        {"perimeter", perimeter, row[kPerimeterColumn], GeoJsonProperty(geojson, "perimeter_m"),
         Between(kml, "WGS-84 perimeter: ", " m"), Between(gpx, "WGS-84 perimeter: ", " m"), areaRows[4].walked,
         Between(results, "周长: ", "m\r\n")},
        {"track length", length, row[kTrackLengthColumn], GeoJsonProperty(geojson, "track_length_m"),
         Between(kml, "WGS-84 track length: ", " m"), Between(gpx, "WGS-84 track length: ", " m"),
         lengthRows[0].walked, Between(results, "曲线: ", "m\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        EXPECT_EQ(c.summary, c.expected) << "the summary's row";
        EXPECT_EQ(c.geojson, c.expected) << "the GeoJSON properties";
        EXPECT_EQ(c.kml, c.expected) << "the KML description";
        EXPECT_EQ(c.gpx, c.expected) << "the GPX description";
        EXPECT_EQ(c.report, c.expected) << "the report's rows";
        EXPECT_EQ(c.results, c.expected) << "the log's results text:\n" << results;
    }
}

}  // namespace
}  // namespace ostrel
