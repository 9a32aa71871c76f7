// The user's map settings: $XDG_CONFIG_HOME/ostrel/settings.json.
//
//   {"map": "osm",                         -- the base map shown last
//    "keys": {"tianditu": "<your key>"},    -- keys of sources that need one
//    "tile_cache_mb": 500}                  -- the cap of each source's cache
//
// The program writes only "map", and keeps whatever else the file holds.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tile_cache.hpp"

namespace ostrel {

struct MapSettings {
    std::string map;
    std::map<std::string, std::string> keys;
    std::uint64_t tileCacheBytes = kDefaultTileCacheBytes;
};

// The settings in the file; defaults when it does not exist. A file that
// cannot be read as settings gives defaults and a one-line `problem`.
MapSettings ReadMapSettings(const std::string& path, std::string* problem);

// Sets "map" in the file to `id`, keeping the rest of it; the file is
// written aside (readable by the user alone: it may hold keys) and renamed
// into place. False, with the reason, when the file exists but is not
// settings (it is then left as it is) or cannot be written.
bool RememberMapChoice(const std::string& path, const std::string& id, std::string* error);

}  // namespace ostrel
