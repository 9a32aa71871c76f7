// The base map a user names: "--map PATH|NAME" of the window program and of
// `ostrel-cli report`, read by one rule.
//
// The value is, in this order:
//   1. a source's id, or its name with ASCII case ignored ("osm", "Esri
//      World Imagery"): that source;
//   2. a path: whatever exists there (a file or a folder, relative to the
//      working folder), or a value that can only be meant as a path, as it
//      holds a '/' or ends in ".mbtiles" (any case): the MBTiles file or tile
//      folder there, added to the store;
//   3. else no source is called so.
// A source's name comes first, so that what `--map osm` means does not hang
// on the folder one happens to stand in; a file of the same name is named
// with a '/' ("./osm"). A value that can only be a path is told as one when
// nothing is there ("fields/farm.mbtiles: no such file or folder"), never as
// a map source nobody defined.
#pragma once

#include <string>

#include "outcome.hpp"
#include "tile_store.hpp"

namespace ostrel {

// The id of the source `pathOrName` stands for. A failure says why none:
//   - the name's fault, with an empty `what`: no source is called so (the
//     usable sources' ids are listed), or the source needs a key, named with
//     the settings file it goes in (`settingsFile`);
//   - the file's fault, with the path as `what`: the store's reason why it
//     is no map ("not an SQLite database", "no such file or folder").
Result<std::string> ChooseMapSource(TileStore& store, const std::string& pathOrName,
                                    const std::string& settingsFile);

// Adds the MBTiles file or tile folder at `path` (one added before gives the
// same source again): its id, or the path as `what` with the store's reason.
Result<std::string> AddMapAt(TileStore& store, const std::string& path);

// Whether a path opened or dropped is meant as a map rather than a
// measurement: an MBTiles file by its extension (any case), or a folder.
bool LooksLikeLocalMap(const std::string& path);

}  // namespace ostrel
