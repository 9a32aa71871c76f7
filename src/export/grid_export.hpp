// A measurement's field handed to CAD, GIS and the land office, each in the
// file its program reads without questions, all in the national grid
// (grid_field.hpp):
//   - DXF for CAD (dxf_export.hpp): the field, its corners named, the walk and
//     the figures, on layers of their own;
//   - Shapefile for GIS (shapefile_export.hpp): the field as a polygon with
//     its figures, its .prj and .cpg, and the walk in OUT_track.shp;
//   - the CASS point file (cass_export.hpp): one line a corner;
//   - the boundary-point exchange file land offices import (jzd_export.hpp).
// Beside each goes its note (GridNoteText): the grid, the zone, and what a
// name could not keep.
#pragma once

#include <string>
#include <vector>

#include "loaded_measurement.hpp"
#include "measurement_field.hpp"
#include "outcome.hpp"
#include "track_export.hpp"

namespace ostrel {

// The files of one grid export to `path` (IsGridFormat(format)), the file at
// `path` last, its note first: for a walk with no field, the walk alone where
// the format has a place for it (DXF, Shapefile), else a failure that says why
// (CASS, the exchange file), nothing named to be written.
Result<std::vector<ExportedFile>> GridExportFiles(const LoadedMeasurement& measurement, const MeasurementField& field,
                                                  ExportFormat format, const std::string& path);

}  // namespace ostrel
