// The writers of the grid formats (grid_export.hpp), one a file of its own:
// each takes the field and the walk in the grid and gives the file's bytes,
// and adds to `replaced` a line for each thing the format could not hold as
// it was (a name's comma, a character outside GBK) and what stands for it.
#pragma once

#include <string>
#include <vector>

#include "grid_field.hpp"
#include "outcome.hpp"
#include "track_export.hpp"

namespace ostrel {

// dxf_export.cpp: the whole DXF file.
std::string WriteDxf(const GridField& grid, std::vector<std::string>& replaced);

// shapefile_export.cpp: OUT.shp, .shx, .dbf, .prj, .cpg of the field (or of
// the walk alone, where none was fitted) and OUT_track.* of the walk.
Result<std::vector<ExportedFile>> WriteShapefiles(const GridField& grid, const std::string& path,
                                                  std::vector<std::string>& replaced);

// cass_export.cpp: the CASS point file; a failure for a walk with no field.
Result<std::string> WriteCass(const GridField& grid, std::vector<std::string>& replaced);

// jzd_export.cpp: the boundary-point exchange file, GBK; a failure for a
// walk with no field.
Result<std::string> WriteJzd(const GridField& grid, std::vector<std::string>& replaced);

}  // namespace ostrel
