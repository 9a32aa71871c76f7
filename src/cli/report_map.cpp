#include "report_map.hpp"

#include <cstdio>
#include <filesystem>

#include "cli_support.hpp"
#include "map_choice.hpp"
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

}  // namespace

ReportMap::ReportMap() = default;
ReportMap::~ReportMap() = default;

Outcome ReportMap::Choose(const std::string& wanted) {
    m_map.reset();
    if (wanted == "none") return {};
    const MapFolders folders = UserMapFolders(ShippedMapsFolder());
    const MapSettingsRead read = ReadMapSettings(folders.settings);
    if (!read.read) Fail(kExitOk, read.read.Line());
    const MapSettings& settings = read.settings;
    TileStoreOptions options;
    options.cacheFolder = folders.cache;
    options.cacheCapBytes = settings.tileCacheBytes;
    m_store = std::make_unique<TileStore>(options);
    for (const Failure& skipped : LoadMapSources(*m_store, folders, settings)) Fail(kExitOk, skipped.Line());

    std::string id;
    if (wanted.empty()) {
        id = DefaultMapSource(*m_store, settings.map);
        if (id.empty()) return {};
    } else {
        const Result<std::string> chosen = ChooseMapSource(*m_store, wanted, folders.settings);
        if (!chosen) return chosen.outcome();
        id = *chosen;
    }
    m_map = std::make_unique<StoreBaseMap>(*m_store, *m_store->Source(id),
                                          wanted.empty() ? TileSupply::HeldOnly : TileSupply::MayDownload);
    return {};
}

}  // namespace ostrel::cli
