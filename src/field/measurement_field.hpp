// The field of a loaded measurement, as every road that shows one works it
// out: fitted to its walk, with the user's edit beside its file applied
// (field_edit_file.hpp).
#pragma once

#include "field_edit.hpp"
#include "field_edit_file.hpp"
#include "fitted_field.hpp"
#include "loaded_measurement.hpp"

namespace ostrel {

// The measurement's walk: every point of AllPoints(), their times where it
// has one for each (seconds from the first), what its receiver said of each,
// and an outline for the kinds that measure a field (IsAreaKind).
Walk WalkOf(const LoadedMeasurement& measurement);

// The field fitted to the walk alone, no edit looked for.
FittedField FitMeasurementField(const LoadedMeasurement& measurement);

struct MeasurementField {
    FittedField field;      // as the roads show it: the edit applied where one holds
    FieldEditRead edit;     // what lay beside the file
    CornerChanges changes;  // where the edit placed corners by hand

    bool Edited() const { return edit.state == EditFileState::Applied; }
};

// The field with the edit beside the measurement's file, which is compared
// with the measurement's hash where it has one (LoadedMeasurement::sha256).
// A measurement with no path has no edit. A log's waypoints taken as a
// field's corners (LoadedMeasurement::fromWaypoints) are that field's
// corners, as placed by hand, until an edit beside the file says otherwise.
MeasurementField FieldOfMeasurement(const LoadedMeasurement& measurement);

}  // namespace ostrel
