// The map page's call that draws a measurement's field over its walk, after
// the three calls of the walk itself: OstrelShowField with one argument, a
// JSON text the page reads as data,
//     {"fitted": true, "corners": [[lat, lon], ...], "cornersWgs84": [[lat, lon], ...],
//      "removed": [[lat, lon], ...], "excluded": [[lat, lon], ...], "editable": true,
//      "byHand": false, "revision": 0}
// corners J1, J2, ... in order (none when the walk was not fitted), the
// same in WGS-84 to nine decimals (where edits start from), removed
// the fixes the cleaning left out that have a place and excluded those the
// user left out by hand, each at most kMostRemovedMarks of them, evenly
// taken; all BD-09 as the walk's points are (six decimals). A fitted field's
// corners can be edited on the page; byHand says the corners are the user's;
// revision is the edit's number for this state of the field, which the page
// gives back with what the user does to it (field_edit_message.hpp).
#pragma once

#include <cstdint>

#include "fitted_field.hpp"
#include "loaded_measurement.hpp"
#include "page_document.hpp"

namespace ostrel {

constexpr std::size_t kMostRemovedMarks = 2000;

PageCall FieldPageCall(const FittedField& field, const LoadedMeasurement& measurement, std::uint64_t revision = 0);

}  // namespace ostrel
