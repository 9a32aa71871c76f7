#include "measurement_figures.hpp"

namespace ostrel {

MeasurementFigures ComputeMeasurementFigures(const Measurement& measurement, MeasurementKind kind) {
    MeasurementFigures figures;
    figures.device = ParseDeviceResults(measurement.results);
    figures.trackLength = GeodesicTrackLength(measurement.table);
    if (!IsAreaKind(kind)) return figures;
    figures.outline = FieldOutline(measurement.table);
    const OutlineMeasures measures = GeodesicOutlineMeasures(figures.outline);
    figures.area = measures.area;
    figures.perimeter = measures.perimeter;
    figures.selfIntersecting = IsOutlineSelfIntersecting(figures.outline);
    const std::optional<double>& deviceArea = figures.device.areaSquareMetres;
    if (deviceArea && *deviceArea != 0.0) figures.areaDifference = (measures.area - *deviceArea) / *deviceArea;
    return figures;
}

const char* MeasurementKindWord(MeasurementKind kind) {
    switch (kind) {
        case MeasurementKind::Area: return "面积";
        case MeasurementKind::Vehicle: return "车载";
        case MeasurementKind::LengthWidth: return "长宽";
        case MeasurementKind::Distance: return "距离";
    }
    return "";
}

}  // namespace ostrel
