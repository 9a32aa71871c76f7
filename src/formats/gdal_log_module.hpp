// The window reads GPX, KML and GeoJSON, and writes Shapefiles, through a
// module of its own, ostrel-gdal.so beside the program, loaded on the first
// such log or Shapefile. GDAL brings some fifty libraries that take about
// 80 ms to load and 18 MB of memory: a window that opens only the device's
// files never pays for them. The command-line tool, the tests and the
// benchmarks link the same reader and writer in, and this file is no part of
// them. The module is loaded as every module of the program is
// (program_module.hpp).
#pragma once

namespace ostrel {

// The file name of the module, in the program's folder.
inline constexpr char kGdalLogModuleName[] = "ostrel-gdal.so";

// The module's exported functions: ReadOgrLog itself, and
// WriteShapefileLayer (shapefile_layer.hpp), each looked up when the window
// first needs it.
inline constexpr char kGdalLogModuleEntry[] = "ostrel_read_ogr_log";
inline constexpr char kGdalShapefileEntry[] = "ostrel_write_shapefile";

}  // namespace ostrel
