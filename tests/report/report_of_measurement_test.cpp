// The report record every road makes from a loaded measurement: the same
// points and figures the summary takes, the device's results only from a
// device file, every reason something was left out, with its count, and
// the fitted field.
#include "report_of_measurement.hpp"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "measurement_figures.hpp"
#include "report_fixtures.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

// A log of another receiver as the loader leaves it: every fix in
// logPoints, a thinned copy in the table for the map, result lines of ours
// in the results text.
std::unique_ptr<LoadedMeasurement> ForeignLog(SourceFormat format, const MeasurementStamp& stamp) {
    auto log = std::make_unique<LoadedMeasurement>();
    BeginLoad(*log, "/logs/walk round.gpx", format, MeasurementKind::Area, stamp);
    // 400 fixes round a 100 m x 60 m field of zone 38.
    const std::vector<testing::PlaneCorner> corners = {
        {3378000.0, 38530000.0}, {3378000.0, 38530100.0}, {3378060.0, 38530100.0}, {3378060.0, 38530000.0}};
    log->logPoints = testing::WalkedInZone38(corners, true, 0.8, 0.0, 0.0, 7);
    TrackTable& table = log->records.table;
    for (std::size_t i = 0; i < log->logPoints.size(); i += 50) table.points[table.count++] = log->logPoints[i];
    // Words that read like the device's own result line must not be taken for it.
    const char ours[] = "面积: 6000.00平方米(9.00亩)";
    std::strncat(log->records.results.bytes, ours, sizeof log->records.results.bytes - 1);
    log->utcOffsetMinutes = 120;
    log->leftOut.noFix = 4;
    log->leftOut.badChecksums = 2;
    log->state.status = LoadStatus::Loaded;
    return log;
}

TEST(ReportOfMeasurement, ForeignLogIsToldByItsFormatAndKeepsEveryPoint) {
    const MeasurementStamp stamp{2024, 5, 1, 9, 30, 5};
    for (const SourceFormat format : {SourceFormat::Nmea0183, SourceFormat::Gpx, SourceFormat::Kml, SourceFormat::GeoJson}) {
        SCOPED_TRACE(SourceFormatTitle(format));
        const std::unique_ptr<LoadedMeasurement> log = ForeignLog(format, stamp);
        const ReportMeasurement report = ReportOfMeasurement(*log);
        EXPECT_EQ(report.warnings.foreignLog, SourceFormatTitle(format));
        EXPECT_NE(report.kindWord.find(SourceFormatTitle(format)), std::string::npos) << report.kindWord;
        EXPECT_EQ(report.kindWord.rfind("面积", 0), 0u) << report.kindWord;
        EXPECT_EQ(report.fileName, "walk round.gpx");
        EXPECT_EQ(report.timeText, "2024-05-01 09:30:05 (UTC+02:00)");

        // Every fix, not the map's thinned table.
        ASSERT_EQ(report.points.size(), log->logPoints.size());
        EXPECT_EQ(report.points.back().latitude, log->logPoints.back().latitude);
        const MeasurementFigures figures = ComputeMeasurementFigures(*log);
        ASSERT_TRUE(report.ours.areaSquareMetres);
        EXPECT_EQ(*report.ours.areaSquareMetres, *figures.area);
        EXPECT_NEAR(*report.ours.areaSquareMetres, 6000.0, 5.0);
        EXPECT_EQ(report.ours.trackLength, figures.trackLength);

        // No device here: no device figures, so no difference from them.
        EXPECT_FALSE(report.device.areaSquareMetres);
        EXPECT_FALSE(report.device.areaMu);
        EXPECT_FALSE(report.ours.areaVsDevice);
        EXPECT_EQ(report.warnings.leftOut.noFix, 4);
        EXPECT_EQ(report.warnings.leftOut.badChecksums, 2);
    }
}

TEST(ReportOfMeasurement, DeviceFileGivesTheDevicesFiguresBesideOurs) {
    auto loaded = std::make_unique<LoadedMeasurement>();
    const std::string path = testing::SamplePath(testing::kAreaSampleName);
    ASSERT_EQ(LoadMeasurement(path, *loaded).status, LoadStatus::Loaded);
    const ReportMeasurement report = ReportOfMeasurement(*loaded);
    EXPECT_TRUE(report.warnings.foreignLog.empty());
    EXPECT_EQ(report.kindWord, "面积");
    EXPECT_EQ(report.fileName, testing::kAreaSampleName);
    EXPECT_EQ(report.timeText, "2015-04-09 20:25:00");
    EXPECT_TRUE(report.isAreaKind);
    EXPECT_EQ(report.points.size(), static_cast<std::size_t>(loaded->records.table.count));
    EXPECT_TRUE(report.device.areaSquareMetres);
    EXPECT_TRUE(report.ours.areaVsDevice);

    // The field fitted as every road fits it, or the one the caller fitted.
    const FittedField fitted = FitMeasurementField(*loaded);
    ASSERT_TRUE(report.field.IsFitted());
    ASSERT_EQ(report.field.corners.size(), fitted.corners.size());
    EXPECT_EQ(report.field.corners.front().latitude, fitted.corners.front().latitude);
    EXPECT_EQ(report.field.area, fitted.area);
    FittedField given;
    given.status = FieldStatus::MoreThanOneLap;
    EXPECT_EQ(ReportOfMeasurement(*loaded, given).field.status, FieldStatus::MoreThanOneLap);
}

// The straight distance is the geodesic between the first point and the
// last, as GeographicLib gives it.
TEST(ReportOfMeasurement, StraightDistanceIsTheGeodesicBetweenTheEnds) {
    auto loaded = std::make_unique<LoadedMeasurement>();
    ASSERT_EQ(LoadMeasurement(testing::SamplePath(testing::kDistanceSampleName), *loaded).status, LoadStatus::Loaded);
    const ReportMeasurement report = ReportOfMeasurement(*loaded);
    ASSERT_TRUE(report.ours.straightDistance);
    const TrackPoint& a = report.points.front();
    const TrackPoint& b = report.points.back();
    double expected = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, expected);
    EXPECT_GT(expected, 10.0);
    EXPECT_NEAR(*report.ours.straightDistance, expected, 1e-6);
}

TEST(ReportOfMeasurement, TimeAndLengthsOfMeasurementsWithoutAShape) {
    auto loaded = std::make_unique<LoadedMeasurement>();
    BeginLoad(*loaded, "/logs/no dates.geojson", SourceFormat::GeoJson, MeasurementKind::Distance, MeasurementStamp{});
    loaded->logPoints = {TrackPoint{114.31, 30.52, 0}};
    loaded->leftOut.offEarth = 3;
    loaded->state.status = LoadStatus::Loaded;
    const ReportMeasurement one = ReportOfMeasurement(*loaded);
    EXPECT_EQ(one.timeText, "时间不详");
    EXPECT_EQ(one.points.size(), 1u);
    EXPECT_FALSE(one.ours.straightDistance);
    EXPECT_FALSE(one.isAreaKind);
    EXPECT_EQ(one.warnings.leftOut.offEarth, 3);
}

}  // namespace
}  // namespace ostrel
