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

#include "outcome.hpp"
#include "tile_cache.hpp"

namespace ostrel {

struct MapSettings {
    std::string map;
    std::map<std::string, std::string> keys;
    std::uint64_t tileCacheBytes = kDefaultTileCacheBytes;
};

// What reading the settings gave: settings to go on with in any case, and
// the fault of a file that is there but not as it should be.
struct MapSettingsRead {
    // The file's settings; defaults for a file that does not exist or cannot
    // be read as settings, and for a value out of its range.
    MapSettings settings;
    // Done, or the fault, naming the file: it cannot be read, is not a JSON
    // object, or "tile_cache_mb" is not a number of megabytes.
    Outcome read;
};
MapSettingsRead ReadMapSettings(const std::string& path);

// Sets "map" in the file to `id`, keeping the rest of it; the file is
// written aside (readable by the user alone: it may hold keys) and renamed
// into place. A failure, naming the file, when the file exists but is not
// settings (it is then left as it is) or cannot be written.
Outcome RememberMapChoice(const std::string& path, const std::string& id);

}  // namespace ostrel
