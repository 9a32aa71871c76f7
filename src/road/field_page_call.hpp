// The map page's call that draws a measurement's field over its walk, after
// the three calls of the walk itself: OstrelShowField with one argument, a
// JSON text the page reads as data,
//     {"fitted": true, "corners": [[lat, lon], ...], "removed": [[lat, lon], ...]}
// corners J1, J2, ... in order (none when the walk was not fitted), removed
// the fixes the cleaning left out that have a place, both BD-09 as the walk's
// points are (six decimals), at most kMostRemovedMarks of them, evenly taken.
#pragma once

#include "fitted_field.hpp"
#include "loaded_measurement.hpp"
#include "page_document.hpp"

namespace ostrel {

constexpr std::size_t kMostRemovedMarks = 2000;

PageCall FieldPageCall(const FittedField& field, const LoadedMeasurement& measurement);

}  // namespace ostrel
