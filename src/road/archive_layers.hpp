// 导出所列 as a GeoPackage: the files of the rows listed read again (through
// the archive's cache, which keeps their shapes) with their tracks, outlines
// and fitted fields, and written as `summary -o FILE.gpkg` writes its layers
// (summary_layers.hpp), in path order, whole or not at all.
//
// This is GDAL's side: the command-line tool and the tests link it, the
// window reaches it through its GDAL module, ostrel-gdal.so
// (gdal_log_module.hpp), whose third entry it is.
#pragma once

#include <string>
#include <vector>

#include "outcome.hpp"

namespace ostrel {

// The module's entry: void (const std::vector<std::string>* files, const
// std::string* target, const std::string* cachePath, Outcome* written).
inline constexpr char kArchiveLayersEntry[] = "ostrel_write_archive_layers";

// Writes the layers of `files` to `target` (.gpkg); `cachePath` "" reads
// every file again. A failure naming the target when it cannot be written,
// or when no file of `files` is a measurement any more.
Outcome WriteArchiveLayers(const std::vector<std::string>& files, const std::string& target,
                           const std::string& cachePath);

}  // namespace ostrel
