// A map source: where a base map's tiles come from and how they are drawn.
//
// Online sources are data, one small JSON file each (res/maps/*.json beside
// the program, and the user's own in $XDG_CONFIG_HOME/ostrel/maps/):
//
//   {"name": "OpenStreetMap",
//    "url": "https://tile.openstreetmap.org/{z}/{x}/{y}.png",
//    "subdomains": ["a", "b"],          -- the values of {s}, when used
//    "datum": "WGS84",                   -- or "GCJ02"
//    "min_zoom": 0, "max_zoom": 19,
//    "attribution": "© OpenStreetMap contributors",
//    "attribution_url": "https://www.openstreetmap.org/copyright",
//    "kind": "street",                   -- or "imagery"
//    "cache": true,                      -- false: the terms forbid storing
//    "key_name": "tianditu"}             -- with {key}: which key it needs
//
// Only "name" and "url" are required. Local sources (an MBTiles file, a
// folder of {z}/{x}/{y} images) are made by their readers from the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.hpp"
#include "tile.hpp"

namespace ostrel {

// The datum a source's tiles are drawn in: the page takes the track's BD-09
// points back to it.
enum class TileDatum { Wgs84, Gcj02 };
enum class MapKind { Street, Imagery };
enum class SourceStore { Online, MBTiles, Folder };

std::string_view DatumName(TileDatum datum);   // "WGS84", "GCJ02"
std::string_view KindName(MapKind kind);       // "street", "imagery"

struct MapSource {
    std::string id;    // unique; letters a-z, digits, '-' and '_' (see IsSourceId)
    std::string name;  // shown in the layer switcher
    SourceStore store = SourceStore::Online;
    TileDatum datum = TileDatum::Wgs84;
    MapKind kind = MapKind::Street;
    int minZoom = 0;
    int maxZoom = 19;
    std::string attribution;     // plain text, never markup
    std::string attributionUrl;  // an http(s) link for the attribution, or empty
    bool cache = true;           // whether tiles may be kept in the disk cache

    // Online sources.
    std::string urlTemplate;
    std::vector<std::string> subdomains;
    std::string keyName;  // non-empty when the template holds {key}
    std::string key;      // the user's key for it; never shown, never logged

    // Local sources: the file or folder; online ones: their definition file.
    std::string path;

    // An online source whose template needs a key the user has not set is
    // kept (so the user can be told) but not offered.
    bool NeedsKey() const { return !keyName.empty() && key.empty(); }
    bool IsUsable() const { return !NeedsKey(); }
    bool HasZoom(int z) const { return z >= minZoom && z <= maxZoom; }
};

// Reads one source definition. `id` becomes the source's id. A failure with
// the reason alone (the caller names the file) when the text is not JSON, is
// not an object, lacks "name" or "url", or a key has a value of the wrong
// type or range: the url must be http:// or https:// and hold {z}, {x} and
// {y}; {s} needs "subdomains"; no other placeholder than {key} is known.
Result<MapSource> ParseMapSourceDefinition(std::string_view json, std::string id);

// Whether a text may serve as a source id: 1 to 64 of a-z, 0-9, '-', '_',
// starting with a letter or digit.
bool IsSourceId(std::string_view text);

// A source id made from a file name: lower-cased, every other character
// turned to '-', cut to 64; "map" when nothing usable is left.
std::string SourceIdFromName(std::string_view fileName);

// The URL of one tile of an online source: the template with {z}, {x}, {y},
// {s} (chosen by x + y, so that one tile always goes to the same host) and
// {key} (percent-encoded) filled in. Holds the key: never log it.
std::string TileUrl(const MapSource& source, const TileKey& key);

// The scheme and host of a URL ("https://tile.openstreetmap.org"), for
// messages that must not show a path or a key.
std::string UrlOrigin(std::string_view url);

}  // namespace ostrel
