// The field of a loaded measurement, as every road that shows one fits it.
#pragma once

#include "fitted_field.hpp"
#include "loaded_measurement.hpp"

namespace ostrel {

// The measurement's walk: every point of AllPoints(), their times where it
// has one for each (seconds from the first), what its receiver said of each,
// and an outline for the kinds that measure a field (IsAreaKind).
Walk WalkOf(const LoadedMeasurement& measurement);

FittedField FitMeasurementField(const LoadedMeasurement& measurement);

}  // namespace ostrel
