#include "map_library.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// A definition file is small; anything larger is not one.
constexpr std::uintmax_t kMaxDefinitionBytes = 64 * 1024;

std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallbackUnderHome;
}

// The *.json files of a folder by file name; a missing folder has none.
void CollectDefinitions(const std::string& folder, std::map<std::string, fs::path>* files) {
    std::error_code failure;
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        const fs::path& path = it->path();
        if (path.extension() == ".json") (*files)[path.filename().string()] = path;
    }
}

// The text of a definition file, or why it cannot be one (the reason alone).
Result<std::string> ReadSmallFile(const fs::path& path) {
    std::error_code failure;
    if (!fs::is_regular_file(path, failure)) return Failure{{}, 0, "not a regular file"};
    if (fs::file_size(path, failure) > kMaxDefinitionBytes) {
        return Failure{{}, 0, "too large for a map source definition (over 64 kB)"};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in) return Failure{{}, 0, "cannot be read"};
    return content.str();
}

// The definition read from the file at `path`, or its fault naming the file.
Result<MapSource> ReadDefinition(const fs::path& path) {
    const Result<std::string> text = ReadSmallFile(path);
    Result<MapSource> source = text ? ParseMapSourceDefinition(*text, SourceIdFromName(path.stem().string()))
                                    : Result<MapSource>(text.outcome());
    if (!source) return Failure{path.string(), 0, source.failure().reason};
    return source;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

MapFolders UserMapFolders(const std::string& shippedFolder) {
    const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config") + "/ostrel";
    MapFolders folders;
    folders.shipped = shippedFolder;
    folders.definitions = config + "/maps";
    folders.addedMaps = XdgFolder("XDG_DATA_HOME", ".local/share") + "/ostrel/maps";
    folders.cache = XdgFolder("XDG_CACHE_HOME", ".cache") + "/ostrel/tiles";
    folders.settings = config + "/settings.json";
    return folders;
}

std::vector<Failure> LoadMapSources(TileStore& store, const MapFolders& folders, const MapSettings& settings) {
    std::vector<Failure> skipped;
    std::map<std::string, fs::path> definitions;
    CollectDefinitions(folders.shipped, &definitions);
    CollectDefinitions(folders.definitions, &definitions);
    for (const auto& [fileName, path] : definitions) {
        Result<MapSource> source = ReadDefinition(path);
        if (!source) {
            skipped.push_back(source.failure());
            continue;
        }
        source->path = path.string();
        if (!source->keyName.empty()) {
            const auto key = settings.keys.find(source->keyName);
            if (key != settings.keys.end()) source->key = key->second;
        }
        store.AddSource(std::move(*source));
    }

    std::vector<fs::path> added;
    std::error_code failure;
    for (fs::directory_iterator it(folders.addedMaps, failure), end; !failure && it != end; it.increment(failure)) {
        added.push_back(it->path());
    }
    std::sort(added.begin(), added.end());
    for (const fs::path& path : added) {
        // Only what could be a map: MBTiles files and folders. Anything else
        // a user keeps there (notes, downloads in progress) is not a fault.
        if (!fs::is_directory(path, failure) && path.extension() != ".mbtiles") continue;
        if (const Result<std::string> added = store.AddLocalMap(path.string()); !added) {
            skipped.push_back(added.failure());
        }
    }
    return skipped;
}

std::string FindSourceNamed(const TileStore& store, const std::string& name) {
    const std::vector<MapSource> sources = store.Sources();
    for (const MapSource& source : sources) {
        if (source.id == name) return source.id;
    }
    for (const MapSource& source : sources) {
        if (SameIgnoringCase(source.name, name)) return source.id;
    }
    return {};
}

std::string DefaultMapSource(const TileStore& store, const std::string& remembered) {
    if (!remembered.empty()) {
        if (const std::optional<MapSource> source = store.Source(remembered); source && source->IsUsable()) {
            return remembered;
        }
    }
    std::string first;
    for (const MapSource& source : store.Sources()) {
        if (!source.IsUsable()) continue;
        if (source.kind == MapKind::Street) return source.id;
        if (first.empty()) first = source.id;
    }
    return first;
}

}  // namespace ostrel
