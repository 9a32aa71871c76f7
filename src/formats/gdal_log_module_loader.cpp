// ReadOgrLog and WriteShapefileLayer for the window: the reader and the
// writer in ostrel-gdal.so, loaded on the first log or Shapefile that needs
// them (gdal_log_module.hpp).
#include <string>

#include "gdal_log_module.hpp"
#include "log_track.hpp"
#include "ogr_log.hpp"
#include "program_module.hpp"
#include "shapefile_layer.hpp"

namespace ostrel {
namespace {

using ModuleReader = void (*)(const char* document, std::size_t size, SourceFormat format, LogFile* file);
using ModuleShapefileWriter = void (*)(const ShapefileLayer* layer, Result<std::vector<ShapefilePart>>* files);

// The module's entry `entry`, or why it could not be loaded.
template <typename Entry>
Result<Entry> LoadEntry(const char* entry, const char* description) {
    const Result<std::vector<void*>> module = LoadProgramModule(kGdalLogModuleName, description, {entry});
    if (!module) return module.outcome();
    return reinterpret_cast<Entry>((*module)[0]);
}

}  // namespace

void ReadOgrLog(std::string_view document, SourceFormat format, LogFile& file) {
    static const Result<ModuleReader> reader =
        LoadEntry<ModuleReader>(kGdalLogModuleEntry, "the GPX, KML and GeoJSON reader");
    if (!reader) {
        file = LogFile{};
        file.error = reader.Line();
        return;
    }
    (*reader)(document.data(), document.size(), format, &file);
}

Result<std::vector<ShapefilePart>> WriteShapefileLayer(const ShapefileLayer& layer) {
    static const Result<ModuleShapefileWriter> writer =
        LoadEntry<ModuleShapefileWriter>(kGdalShapefileEntry, "the Shapefile writer");
    if (!writer) return writer.outcome();
    Result<std::vector<ShapefilePart>> files = Failure{"", 0, "the Shapefile writer gave no answer"};
    (*writer)(&layer, &files);
    return files;
}

}  // namespace ostrel
