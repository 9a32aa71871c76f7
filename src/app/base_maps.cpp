#include "base_maps.hpp"

#include <cstdio>

#include "map_choice.hpp"
#include "program_folder.hpp"
#include "page_sources.hpp"

namespace ostrel {

BaseMaps& BaseMaps::Process() {
    static BaseMaps maps(UserMapFolders(ExecutableFolder() + "res/maps"));
    return maps;
}

BaseMaps::BaseMaps(const MapFolders& folders) : m_folders(folders) {
    const MapSettingsRead read = ReadMapSettings(folders.settings);
    m_settings = read.settings;
    if (!read.read) m_notices.push_back(read.read.Line());
    TileStoreOptions options;
    options.cacheFolder = folders.cache;
    options.cacheCapBytes = m_settings.tileCacheBytes;
    m_store = std::make_unique<TileStore>(options);
    for (const Failure& skipped : LoadMapSources(*m_store, folders, m_settings)) m_notices.push_back(skipped.Line());
    // Each skipped file is one line where the user started the program.
    for (const std::string& notice : m_notices) std::fprintf(stderr, "ostrel: %s\n", notice.c_str());
}

std::string BaseMaps::Chosen() const {
    if (!m_startChoice.empty()) {
        if (const std::optional<MapSource> source = m_store->Source(m_startChoice); source && source->IsUsable()) {
            return m_startChoice;
        }
    }
    return DefaultMapSource(*m_store, m_settings.map);
}

Outcome BaseMaps::ChooseAtStart(const std::string& pathOrName) {
    const Result<std::string> id = ChooseMapSource(*m_store, pathOrName, m_folders.settings);
    if (!id) {
        m_notices.push_back(id.Line());
        return id.outcome();
    }
    m_startChoice = *id;
    return {};
}

Result<std::string> BaseMaps::AddMap(const std::string& path) { return AddMapAt(*m_store, path); }

void BaseMaps::RememberChoice(const std::string& id) {
    const std::optional<MapSource> source = m_store->Source(id);
    if (!source || id == m_settings.map) return;
    if (const Outcome kept = RememberMapChoice(m_folders.settings, id); kept) {
        m_settings.map = id;
    } else {
        std::fprintf(stderr, "ostrel: the map choice was not kept: %s\n", kept.Line().c_str());
    }
}

std::string BaseMaps::PageNotice(const std::string& line) {
    return "无法使用的地图：" + line;
}

std::string BaseMaps::SourcesScript() const {
    std::vector<std::string> shown;
    for (const std::string& notice : m_notices) shown.push_back(PageNotice(notice));
    return MapSourcesScript(m_store->Sources(), Chosen(), shown);
}

bool BaseMaps::LooksLikeMap(const std::string& path) { return LooksLikeLocalMap(path); }

}  // namespace ostrel
