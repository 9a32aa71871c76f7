// The report record of a loaded measurement, the one way every road (the
// command line, the window's printing, the tests) fills a page: the same
// figures as the summary and the exports, the same points, the same words
// for what was left out, and the same fitted field.
#pragma once

#include "fitted_field.hpp"
#include "loaded_measurement.hpp"
#include "report_measurement.hpp"

namespace ostrel {

// For a measurement that was loaded (IsLoaded) and the field fitted to it
// (FitMeasurementField), for a caller that has fitted it already. Every
// point of it is drawn and tabled (AllPoints: a long log's every fix, not
// the map's simplified copy); the figures are ComputeMeasurementFigures', so
// a device's result lines are taken only from a device file. A log from
// another receiver is named as such, with its kind; a stamp that is no valid
// time is said to be unknown; a clock other than Beijing time carries its
// offset.
ReportMeasurement ReportOfMeasurement(const LoadedMeasurement& measurement, FittedField field);

// The same, fitting the field here.
ReportMeasurement ReportOfMeasurement(const LoadedMeasurement& measurement);

}  // namespace ostrel
