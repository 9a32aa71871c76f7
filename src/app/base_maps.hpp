// The base maps of this run of the program: the tile store with every map
// source loaded (map_library.hpp), the source shown at start, the notices
// the page shows about sources that could not be used, and the user's choice
// remembered in the settings file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_library.hpp"
#include "outcome.hpp"
#include "tile_store.hpp"

namespace ostrel {

class BaseMaps {
public:
    // The process's base maps, loaded on first use from the shipped sources
    // beside the program (res/maps) and the user's XDG folders.
    static BaseMaps& Process();

    explicit BaseMaps(const MapFolders& folders);

    TileStore& Store() { return *m_store; }
    const MapFolders& Folders() const { return m_folders; }

    // The source shown when the page starts: the one picked on the command
    // line, else the one remembered, else the first usable street map.
    std::string Chosen() const;

    // `ostrel --map PATH|NAME`, by the rule of map_choice.hpp: a source by
    // its id or name, else an MBTiles file or tile folder added. A failure
    // (its line also kept as a notice for the page) when neither works.
    Outcome ChooseAtStart(const std::string& pathOrName);

    // A map file dropped on the window: the source's id, or a failure
    // naming the file.
    Result<std::string> AddMap(const std::string& path);

    // The page switched to a source: kept in the settings file for the next
    // run. Unknown ids are ignored.
    void RememberChoice(const std::string& id);

    // Lines for the page's notice: each source file that was skipped.
    const std::vector<std::string>& Notices() const { return m_notices; }

    // One of those lines as the page shows it: a Chinese lead before the
    // file and its reason (which standard error has as it stands).
    static std::string PageNotice(const std::string& line);

    // map-sources.js for the page.
    std::string SourcesScript() const;

    // Whether a dropped path is meant as a map (a .mbtiles file or a folder)
    // rather than a measurement (LooksLikeLocalMap).
    static bool LooksLikeMap(const std::string& path);

private:
    MapFolders m_folders;
    MapSettings m_settings;
    std::unique_ptr<TileStore> m_store;
    std::string m_startChoice;
    std::vector<std::string> m_notices;
};

}  // namespace ostrel
