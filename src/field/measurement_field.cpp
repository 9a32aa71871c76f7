#include "measurement_field.hpp"

#include "field_geometry.hpp"

namespace ostrel {

Walk WalkOf(const LoadedMeasurement& measurement) {
    Walk walk;
    walk.points = measurement.AllPoints();
    walk.outline = IsAreaKind(measurement.kind);
    walk.segmentStarts = measurement.segmentStarts;
    if (measurement.pointQuality.size() == walk.points.size()) walk.quality = measurement.pointQuality;
    if (measurement.pointTimes.size() == walk.points.size()) {
        for (const std::optional<LocalDateTime>& time : measurement.pointTimes) {
            if (!time) {
                walk.seconds.clear();
                break;
            }
            const double days = static_cast<double>(DaysFromCivil(time->year, time->month, time->day));
            walk.seconds.push_back(days * 86400.0 + time->hour * 3600.0 + time->minute * 60.0 + time->second);
        }
        if (!walk.seconds.empty()) {
            const double first = walk.seconds.front();
            for (double& s : walk.seconds) s -= first;
        }
    }
    return walk;
}

FittedField FitMeasurementField(const LoadedMeasurement& measurement) { return FitField(WalkOf(measurement)); }

MeasurementField FieldOfMeasurement(const LoadedMeasurement& measurement) {
    MeasurementField result;
    const Walk walk = WalkOf(measurement);
    if (!measurement.path.empty()) {
        result.edit = ReadFieldEdit(FieldEditKey(measurement.path, measurement.track), walk.points.size(),
                                    measurement.sha256);
    }
    if (result.Edited()) {
        EditedField edited = FieldUnderEdit(walk, result.edit.edit);
        result.field = std::move(edited.field);
        result.changes = edited.changes;
    } else if (measurement.fromWaypoints) {
        // The waypoints are the corners a surveyor marked: the field is
        // theirs, as drawn, not one fitted to them as to a walk.
        FieldEdit corners;
        corners.corners.emplace();
        for (const TrackPoint& p : walk.points) corners.corners->push_back(GeoPosition{p.latitude, p.longitude});
        result.field = FieldUnderEdit(walk, corners).field;
    } else {
        result.field = FitField(walk);
    }
    return result;
}

}  // namespace ostrel
