// The report record of a loaded measurement, the one way every road (the
// command line, the window's printing, the tests) fills a page: the same
// figures as the summary and the exports, the same points, the same words
// for what was left out, and the same fitted field.
#pragma once

#include "fitted_field.hpp"
#include "loaded_measurement.hpp"
#include "measurement_field.hpp"
#include "report_measurement.hpp"

namespace ostrel {

// For a measurement that was loaded (IsLoaded) and its field as the roads
// show it (FieldOfMeasurement, or the window's edit under way), for a caller
// that has worked it out already: the page says what the edit did. Every
// point of it is drawn and tabled (AllPoints: a long log's every fix, not
// the map's simplified copy); the figures are ComputeMeasurementFigures', so
// a device's result lines are taken only from a device file. A log from
// another receiver is named as such, with its kind; a stamp that is no valid
// time is said to be unknown; a clock other than Beijing time carries its
// offset.
ReportMeasurement ReportOfMeasurement(const LoadedMeasurement& measurement, const MeasurementField& field);

// The same for a field fitted to the walk alone, with no edit.
ReportMeasurement ReportOfMeasurement(const LoadedMeasurement& measurement, FittedField field);

// The same, the field worked out here (FieldOfMeasurement: the edit beside
// the file, compared with the measurement's hash where it was read with one).
ReportMeasurement ReportOfMeasurement(const LoadedMeasurement& measurement);

}  // namespace ostrel
