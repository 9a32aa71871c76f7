#include "report_map.hpp"

#include <cstdio>
#include <filesystem>

#include "cli_support.hpp"
#include "map_library.hpp"
#include "program_folder.hpp"

namespace ostrel::cli {
namespace {

// The window's shipped map sources (res/maps beside it), as seen from
// ostrel-cli's own folder: in an install, and in the build tree.
std::string ShippedMapsFolder() {
    const std::string folder = ExecutableFolder();
    for (const char* relative : {OSTREL_SHIPPED_MAPS_INSTALLED, OSTREL_SHIPPED_MAPS_IN_BUILD}) {
        std::error_code failure;
        const std::string candidate = folder + relative;
        if (!folder.empty() && std::filesystem::is_directory(candidate, failure)) return candidate;
    }
    return {};
}

std::string SourceNames(const TileStore& store) {
    std::string names;
    for (const MapSource& source : store.Sources()) {
        if (!source.IsUsable()) continue;
        names += (names.empty() ? "" : ", ") + source.id;
    }
    return names.empty() ? "none is defined" : names;
}

}  // namespace

ReportMap::ReportMap() = default;
ReportMap::~ReportMap() = default;

int ReportMap::Choose(const std::string& wanted, std::string* error) {
    m_map.reset();
    if (wanted == "none") return kExitOk;
    const MapFolders folders = UserMapFolders(ShippedMapsFolder());
    std::string problem;
    const MapSettings settings = ReadMapSettings(folders.settings, &problem);
    if (!problem.empty()) Fail(kExitOk, problem);
    TileStoreOptions options;
    options.cacheFolder = folders.cache;
    options.cacheCapBytes = settings.tileCacheBytes;
    m_store = std::make_unique<TileStore>(options);
    std::vector<std::string> problems;
    LoadMapSources(*m_store, folders, settings, &problems);
    for (const std::string& line : problems) Fail(kExitOk, line);

    std::string id;
    if (wanted.empty()) {
        id = DefaultMapSource(*m_store, settings.map);
        if (id.empty()) return kExitOk;
    } else {
        id = FindSourceNamed(*m_store, wanted);
        std::error_code failure;
        if (id.empty() && std::filesystem::exists(wanted, failure)) {
            std::string reason;
            const std::optional<std::string> added = m_store->AddLocalMap(wanted, &reason);
            if (!added) {
                *error = wanted + ": " + reason;
                return kExitFailure;
            }
            id = *added;
        }
        if (id.empty()) {
            *error = "no map source is called \"" + wanted + "\" (" + SourceNames(*m_store) + ")";
            return kExitUsage;
        }
    }
    const std::optional<MapSource> source = m_store->Source(id);
    if (!source->IsUsable()) {
        *error = "the map source \"" + wanted + "\" needs a key (" + source->keyName + ") in the \"keys\" of " +
                 folders.settings;
        return kExitUsage;
    }
    m_map = std::make_unique<StoreBaseMap>(*m_store, *source,
                                          wanted.empty() ? TileSupply::HeldOnly : TileSupply::MayDownload);
    return kExitOk;
}

}  // namespace ostrel::cli
