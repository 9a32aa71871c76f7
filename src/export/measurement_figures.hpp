// Everything the exports and the summary say about one measurement beyond
// its points: the device's own figures and ours, side by side.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device_results.hpp"
#include "field_geometry.hpp"
#include "measurement.hpp"

namespace ostrel {

struct MeasurementFigures {
    DeviceResults device;               // read from the result lines
    std::vector<GeoPosition> outline;   // FieldOutline, for the area kinds only
    std::optional<double> area;         // m², geodesic, area kinds only
    std::optional<double> perimeter;    // m, geodesic, area kinds only
    double trackLength = 0.0;           // m, geodesic, along the track
    std::optional<bool> selfIntersecting;  // area kinds with an outline only
    // (area - device area) / device area, where both exist and the device's
    // area is not zero.
    std::optional<double> areaDifference;
};

MeasurementFigures ComputeMeasurementFigures(const Measurement& measurement, MeasurementKind kind);

// The kind as the device names it in its file names: "面积", "车载", "长宽", "距离".
const char* MeasurementKindWord(MeasurementKind kind);

}  // namespace ostrel
