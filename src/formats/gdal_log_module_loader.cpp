// ReadOgrLog for the window: the reader in ostrel-gdal.so, loaded on the
// first log that needs it (gdal_log_module.hpp).
#include <dlfcn.h>

#include <string>

#include "gdal_log_module.hpp"
#include "log_track.hpp"
#include "ogr_log.hpp"
#include "program_folder.hpp"

namespace ostrel {
namespace {

using ModuleReader = void (*)(int, SourceFormat, LogTrack*);

struct LoadedModule {
    ModuleReader read = nullptr;
    std::string error;  // why it could not be loaded, when `read` is null
};

// Loaded once for the process and never unloaded: GDAL keeps its drivers
// and threads for the life of the process.
LoadedModule LoadModule() {
    LoadedModule module;
    const std::string path = ExecutableFolder() + kGdalLogModuleName;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        module.error = "the GPX, KML and GeoJSON reader could not be loaded: " +
                       std::string(reason != nullptr ? reason : path);
        return module;
    }
    module.read = reinterpret_cast<ModuleReader>(dlsym(handle, kGdalLogModuleEntry));
    if (module.read == nullptr) module.error = "the GPX, KML and GeoJSON reader " + path + " is not Ostrel's";
    return module;
}

}  // namespace

void ReadOgrLog(int fd, SourceFormat format, LogTrack& track) {
    static const LoadedModule module = LoadModule();
    if (module.read == nullptr) {
        track = LogTrack{};
        track.error = module.error;
        return;
    }
    module.read(fd, format, &track);
}

}  // namespace ostrel
