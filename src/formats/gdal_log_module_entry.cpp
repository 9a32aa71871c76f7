// The functions the GDAL module gives its program (gdal_log_module.hpp).
#include <cstddef>
#include <string_view>

#include "gdal_log_module.hpp"
#include "log_track.hpp"
#include "ogr_log.hpp"
#include "shapefile_layer.hpp"
#include "source_format.hpp"

extern "C" __attribute__((visibility("default"))) void ostrel_read_ogr_log(const char* document, std::size_t size,
                                                                            ostrel::SourceFormat format,
                                                                            ostrel::LogFile* file) {
    ostrel::ReadOgrLog(std::string_view(document, size), format, *file);
}

// The outcome is handed back in the program's own Result, which is made
// here with the program's type (both are built together).
extern "C" __attribute__((visibility("default"))) void ostrel_write_shapefile(
    const ostrel::ShapefileLayer* layer, ostrel::Result<std::vector<ostrel::ShapefilePart>>* files) {
    *files = ostrel::WriteShapefileLayer(*layer);
}
