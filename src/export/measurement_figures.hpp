// Everything the exports and the summary say about one measurement beyond
// its points: the device's own figures and ours, side by side.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device_results.hpp"
#include "field_geometry.hpp"
#include "loaded_measurement.hpp"

namespace ostrel {

struct MeasurementFigures {
    DeviceResults device;               // read from a device file's result lines
    std::vector<GeoPosition> outline;   // FieldOutline, for the area kinds only
    std::optional<double> area;         // m², geodesic, area kinds only
    std::optional<double> perimeter;    // m, geodesic, area kinds only
    double trackLength = 0.0;           // m, geodesic, along the track, each segment's own
    std::size_t gaps = 0;               // between the track's segments (TrackFigures)
    double longestGap = 0.0;            // m
    std::optional<bool> selfIntersecting;  // area kinds with an outline only
    // (area - device area) / device area, where both exist and the device's
    // area is not zero: a fraction, which every output shows in percent as
    // area_vs_device_percent.
    std::optional<double> areaVsDevice;
};

// Our figures from every point of the measurement, and the device's own
// where it is a device file: a log's results text holds figures of ours,
// which are never taken for a device's.
MeasurementFigures ComputeMeasurementFigures(const LoadedMeasurement& measurement);

}  // namespace ostrel
