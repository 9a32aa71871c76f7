#include "report_of_measurement.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "field_geometry.hpp"
#include "measurement_field.hpp"
#include "measurement_figures.hpp"

namespace ostrel {
namespace {

// "2015-04-09 20:25:00", with "(UTC+02:00)" after it for a clock that is not
// the device's; a stamp that is no time at all (a log without dates).
std::string TimeText(const LoadedMeasurement& measurement) {
    const std::optional<std::string> readable = FormatReadable(measurement.Stamp());
    if (!readable) return "时间不详";
    const int offset = measurement.utcOffsetMinutes;
    if (offset == kBeijingUtcOffsetMinutes) return *readable;
    char zone[32];
    std::snprintf(zone, sizeof zone, " (UTC%c%02d:%02d)", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return *readable + zone;
}

// The geodesic from the first point to the last, metres: the length of the
// track of those two points. None for fewer than two points.
std::optional<double> StraightDistance(TrackView points) {
    if (points.size() < 2) return std::nullopt;
    const TrackPoint ends[2] = {points[0], points[points.size() - 1]};
    return GeodesicTrackLength(TrackView(ends, 2));
}

}  // namespace

ReportMeasurement ReportOfMeasurement(const LoadedMeasurement& measurement, FittedField field) {
    const MeasurementFigures figures = ComputeMeasurementFigures(measurement);
    const TrackView points = measurement.AllPoints();
    const bool foreign = measurement.format != SourceFormat::DeviceFile;

    ReportMeasurement report;
    report.fileName = measurement.ShownName();  // each track of a log is a page of its own
    report.kindWord = MeasurementKindWord(measurement.kind);
    if (foreign) report.kindWord += std::string("（") + SourceFormatTitle(measurement.format) + " 日志）";
    report.timeText = TimeText(measurement);
    report.isAreaKind = IsAreaKind(measurement.kind);

    const DeviceResults& device = figures.device;
    report.device = {device.areaSquareMetres, device.areaMu, device.trackLength, device.straightDistance};
    report.ours.areaSquareMetres = figures.area;
    report.ours.perimeter = figures.perimeter;
    report.ours.trackLength = figures.trackLength;
    report.ours.straightDistance = StraightDistance(points);
    report.ours.areaVsDevice = figures.areaVsDevice;

    report.warnings.outlineCrossesItself = figures.selfIntersecting.value_or(false);
    report.warnings.leftOut = measurement.leftOut;
    if (foreign) report.warnings.foreignLog = SourceFormatTitle(measurement.format);
    report.points.assign(points.begin(), points.end());
    report.field = std::move(field);
    return report;
}

ReportMeasurement ReportOfMeasurement(const LoadedMeasurement& measurement, const MeasurementField& field) {
    ReportMeasurement report = ReportOfMeasurement(measurement, field.field);
    ReportFieldEdit& edit = report.edit;
    edit.state = field.edit.state;
    edit.handCorners = field.field.byHand;
    edit.changes = field.changes;
    edit.saved = field.edit.saved;
    edit.fault = field.edit.fault;
    return report;
}

ReportMeasurement ReportOfMeasurement(const LoadedMeasurement& measurement) {
    return ReportOfMeasurement(measurement, FieldOfMeasurement(measurement));
}

}  // namespace ostrel
