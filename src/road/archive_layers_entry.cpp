// The GDAL module's entry for the archive window's GeoPackage
// (archive_layers.hpp); built into ostrel-gdal.so beside its other entries.
#include <string>
#include <vector>

#include "archive_layers.hpp"

// The outcome is handed back in the program's own Outcome (both are built together).
extern "C" __attribute__((visibility("default"))) void ostrel_write_archive_layers(
    const std::vector<std::string>* files, const std::string* target, const std::string* cachePath,
    ostrel::Outcome* written) {
    *written = ostrel::WriteArchiveLayers(*files, *target, *cachePath);
}
