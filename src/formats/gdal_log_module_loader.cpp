// ReadOgrLog for the window: the reader in ostrel-gdal.so, loaded on the
// first log that needs it (gdal_log_module.hpp).
#include <string>

#include "gdal_log_module.hpp"
#include "log_track.hpp"
#include "ogr_log.hpp"
#include "program_module.hpp"

namespace ostrel {
namespace {

using ModuleReader = void (*)(const char* document, std::size_t size, SourceFormat format, LogTrack* track);

// The reader, or why it could not be loaded.
Result<ModuleReader> LoadReader() {
    const Result<std::vector<void*>> module =
        LoadProgramModule(kGdalLogModuleName, "the GPX, KML and GeoJSON reader", {kGdalLogModuleEntry});
    if (!module) return module.outcome();
    return reinterpret_cast<ModuleReader>((*module)[0]);
}

}  // namespace

void ReadOgrLog(std::string_view document, SourceFormat format, LogTrack& track) {
    static const Result<ModuleReader> reader = LoadReader();
    if (!reader) {
        track = LogTrack{};
        track.error = reader.Line();
        return;
    }
    (*reader)(document.data(), document.size(), format, &track);
}

}  // namespace ostrel
