// Where the map sources come from, and loading them all into a tile store.
//
//   <program>/res/maps/*.json          the sources that ship with Ostrel
//   $XDG_CONFIG_HOME/ostrel/maps/*.json the user's own (same form; a file with
//                                       the name of a shipped one replaces it)
//   $XDG_DATA_HOME/ostrel/maps/         added maps: *.mbtiles files and tile
//                                       folders
//   $XDG_CACHE_HOME/ostrel/tiles/       the disk caches
//   $XDG_CONFIG_HOME/ostrel/settings.json  map_settings.hpp
//
// The XDG folders default to ~/.config, ~/.cache and ~/.local/share.
#pragma once

#include <string>
#include <vector>

#include "map_settings.hpp"
#include "outcome.hpp"
#include "tile_store.hpp"

namespace ostrel {

struct MapFolders {
    std::string shipped;      // res/maps beside the program
    std::string definitions;  // the user's source definitions
    std::string addedMaps;    // MBTiles files and tile folders
    std::string cache;        // tile caches
    std::string settings;     // the settings file
};

// The folders for a program whose shipped sources are in `shippedFolder`,
// from the environment's XDG variables (a relative one is ignored, as the
// XDG rules say) and HOME.
MapFolders UserMapFolders(const std::string& shippedFolder);

// Adds every source to the store, in this order: the shipped and the user's
// definitions (sorted by file name), then the added maps. The keys of the
// settings are given to the sources that need them. A file that cannot be
// used is skipped, the others still load; the files skipped are given back,
// each a failure naming the file ("<path>: <reason>"). Source ids are the
// definitions' file names.
std::vector<Failure> LoadMapSources(TileStore& store, const MapFolders& folders, const MapSettings& settings);

// The source a user named: by id, or by name ignoring ASCII case. Empty
// when none is called so.
std::string FindSourceNamed(const TileStore& store, const std::string& name);

// The source shown when none was picked for this run: `remembered` (the
// settings' "map") when it is a usable source, else the first usable street
// map, else the first usable source; empty when none is usable.
std::string DefaultMapSource(const TileStore& store, const std::string& remembered);

}  // namespace ostrel
