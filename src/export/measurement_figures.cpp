#include "measurement_figures.hpp"

namespace ostrel {

MeasurementFigures ComputeMeasurementFigures(const LoadedMeasurement& measurement) {
    MeasurementFigures figures;
    if (measurement.format == SourceFormat::DeviceFile) figures.device = ParseDeviceResults(measurement.records.results);
    const TrackView points = measurement.AllPoints();
    figures.trackLength = GeodesicTrackLength(points);
    if (!IsAreaKind(measurement.kind)) return figures;
    figures.outline = FieldOutline(points);
    const OutlineMeasures measures = GeodesicOutlineMeasures(figures.outline);
    figures.area = measures.area;
    figures.perimeter = measures.perimeter;
    figures.selfIntersecting = IsOutlineSelfIntersecting(figures.outline);
    const std::optional<double>& deviceArea = figures.device.areaSquareMetres;
    if (deviceArea && *deviceArea != 0.0) figures.areaDifference = (measures.area - *deviceArea) / *deviceArea;
    return figures;
}

}  // namespace ostrel
