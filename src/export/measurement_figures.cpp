#include "measurement_figures.hpp"

namespace ostrel {

MeasurementFigures ComputeMeasurementFigures(const LoadedMeasurement& measurement) {
    MeasurementFigures figures;
    if (measurement.format == SourceFormat::DeviceFile) figures.device = ParseDeviceResults(measurement.records.results);
    const TrackView points = measurement.AllPoints();
    // A log's loader worked its figures out already, for its results text.
    const std::optional<TrackFigures>& known = measurement.figures;
    figures.trackLength = known ? known->trackLength : GeodesicTrackLength(points);
    if (known) {
        figures.gaps = known->gaps;
        figures.longestGap = known->longestGap;
    }
    if (!IsAreaKind(measurement.kind)) return figures;
    figures.outline = known ? FieldOutline(points, known->counterClockwise) : FieldOutline(points);
    const OutlineMeasures measures =
        known ? OutlineMeasures{known->area, known->perimeter} : GeodesicOutlineMeasures(figures.outline);
    figures.area = measures.area;
    figures.perimeter = measures.perimeter;
    figures.selfIntersecting = IsOutlineSelfIntersecting(figures.outline);
    const std::optional<double>& deviceArea = figures.device.areaSquareMetres;
    if (deviceArea && *deviceArea != 0.0) figures.areaVsDevice = (measures.area - *deviceArea) / *deviceArea;
    return figures;
}

}  // namespace ostrel
