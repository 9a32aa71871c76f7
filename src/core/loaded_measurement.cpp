/*
 * Readies a measurement for its next load and answers for its points and its shown name. The value
 * is reused from load to load, so BeginLoad resets it field by field; a field added to the struct
 * needs a line there, or it would carry over from the file before.
 */
#include "loaded_measurement.hpp"

namespace ostrel {

TrackView LoadedMeasurement::AllPoints() const {
    if (logPoints.empty()) return TrackView(records.table);
    return TrackView(logPoints.data(), logPoints.size());
}

void BeginLoad(LoadedMeasurement& measurement, const std::string& path, SourceFormat format,
               MeasurementKind kind, const MeasurementStamp& stamp) {
    measurement.path = path;
    measurement.format = format;
    measurement.kind = kind;
    measurement.vehicleMap = false;
    measurement.records.stamp = stamp;
    // Needs the stamp set just above, which it prints into the results text.
    StartMeasurement(measurement.records);
    // clear() keeps the capacity: a window that loads file after file
    // allocates for its points once.
    measurement.logPoints.clear();
    measurement.pointTimes.clear();
    measurement.pointQuality.clear();
    measurement.utcOffsetMinutes = kBeijingUtcOffsetMinutes;
    measurement.figures.reset();
    measurement.state = LoadState{};
    measurement.leftOut = LeftOut{};
    measurement.sha256.clear();
    measurement.track = 1;
    measurement.trackCount = 1;
    measurement.trackName.clear();
    measurement.segmentStarts.clear();
    measurement.tableSegmentStarts.clear();
    measurement.waypoints = 0;
    measurement.fromWaypoints = false;
}

std::string LoadedMeasurement::ShownName() const {
    std::string name(FileName());
    if (trackCount <= 1) return name;
    name += "#" + std::to_string(track);
    if (!trackName.empty()) name += "（" + trackName + "）";
    return name;
}

bool LoadedMeasurement::HoldsOnlyWaypoints() const {
    // Asks AllPoints rather than logPoints, because an empty logPoints can also mean that the
    // points are all in the table.
    return !fromWaypoints && waypoints >= kFewestWaypointCorners && AllPoints().size() == 0;
}

}  // namespace ostrel
