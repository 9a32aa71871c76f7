#include "map_choice.hpp"

#include <cctype>
#include <filesystem>
#include <optional>

#include "map_library.hpp"

namespace ostrel {
namespace {

bool HasMBTilesExtension(const std::string& path) {
    static constexpr char kExtension[] = ".mbtiles";
    constexpr std::size_t size = sizeof kExtension - 1;
    if (path.size() < size) return false;
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(path[path.size() - size + i]);
        if (std::tolower(c) != kExtension[i]) return false;
    }
    return true;
}

bool IsPath(const std::string& value) {
    std::error_code failure;
    return value.find('/') != std::string::npos || HasMBTilesExtension(value) ||
           std::filesystem::exists(value, failure);
}

// "osm, esri-world-imagery", the sources one may name, for a name no source has.
std::string UsableSourceIds(const TileStore& store) {
    std::string ids;
    for (const MapSource& source : store.Sources()) {
        if (!source.IsUsable()) continue;
        ids += (ids.empty() ? "" : ", ") + source.id;
    }
    return ids.empty() ? "none is defined" : ids;
}

}  // namespace

Result<std::string> ChooseMapSource(TileStore& store, const std::string& pathOrName,
                                    const std::string& settingsFile) {
    const std::string id = FindSourceNamed(store, pathOrName);
    if (id.empty()) {
        if (IsPath(pathOrName)) return AddMapAt(store, pathOrName);
        return Failure{{}, 0,
                       "no map source is called \"" + pathOrName + "\" (" + UsableSourceIds(store) + ")"};
    }
    const std::optional<MapSource> source = store.Source(id);
    if (!source->IsUsable()) {
        return Failure{{}, 0,
                       "the map source \"" + pathOrName + "\" needs a key (" + source->keyName +
                           ") in the \"keys\" of " + settingsFile};
    }
    return id;
}

Result<std::string> AddMapAt(TileStore& store, const std::string& path) { return store.AddLocalMap(path); }

bool LooksLikeLocalMap(const std::string& path) {
    std::error_code failure;
    return HasMBTilesExtension(path) || std::filesystem::is_directory(path, failure);
}

}  // namespace ostrel
