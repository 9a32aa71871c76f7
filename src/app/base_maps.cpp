#include "base_maps.hpp"

#include <cstdio>
#include <filesystem>

#include "program_folder.hpp"
#include "page_sources.hpp"

namespace ostrel {
namespace {

bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
    }
    return true;
}

}  // namespace

BaseMaps& BaseMaps::Process() {
    static BaseMaps maps(UserMapFolders(ExecutableFolder() + "res/maps"));
    return maps;
}

BaseMaps::BaseMaps(const MapFolders& folders) : m_folders(folders) {
    std::string problem;
    m_settings = ReadMapSettings(folders.settings, &problem);
    if (!problem.empty()) m_notices.push_back(problem);
    TileStoreOptions options;
    options.cacheFolder = folders.cache;
    options.cacheCapBytes = m_settings.tileCacheBytes;
    m_store = std::make_unique<TileStore>(options);
    LoadMapSources(*m_store, folders, m_settings, &m_notices);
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

bool BaseMaps::ChooseAtStart(const std::string& pathOrName, std::string* error) {
    std::error_code failure;
    const bool isPath = std::filesystem::exists(pathOrName, failure) || pathOrName.find('/') != std::string::npos ||
                        EndsWithIgnoringCase(pathOrName, ".mbtiles");
    if (isPath) {
        if (std::optional<std::string> id = AddMap(pathOrName, error)) {
            m_startChoice = *id;
            return true;
        }
    } else {
        const std::string id = FindSourceNamed(*m_store, pathOrName);
        const std::optional<MapSource> source = m_store->Source(id);
        if (source && source->IsUsable()) {
            m_startChoice = id;
            return true;
        }
        *error = source ? "the map source \"" + pathOrName + "\" needs a key (" + source->keyName +
                              ") in the \"keys\" of " + m_folders.settings
                        : "no map source is called \"" + pathOrName + "\"";
    }
    m_notices.push_back(*error);
    return false;
}

std::optional<std::string> BaseMaps::AddMap(const std::string& path, std::string* error) {
    std::string reason;
    std::optional<std::string> id = m_store->AddLocalMap(path, &reason);
    if (!id) *error = path + ": " + reason;
    return id;
}

void BaseMaps::RememberChoice(const std::string& id) {
    const std::optional<MapSource> source = m_store->Source(id);
    if (!source || id == m_settings.map) return;
    std::string error;
    if (RememberMapChoice(m_folders.settings, id, &error)) {
        m_settings.map = id;
    } else {
        std::fprintf(stderr, "ostrel: the map choice was not kept: %s\n", error.c_str());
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

bool BaseMaps::LooksLikeMap(const std::string& path) {
    std::error_code failure;
    return EndsWithIgnoringCase(path, ".mbtiles") || std::filesystem::is_directory(path, failure);
}

}  // namespace ostrel
