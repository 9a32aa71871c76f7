// The program's own URI scheme, ostrel://, registered with WebKit: it serves
// the map page and its files from the page's folder (a fixed list of names,
// scheme_address.hpp) and the page's tiles from the tile store.
//
// Every page file goes out with its MIME type and the page's own
// Content-Security-Policy as a response header; anything not on the list
// gets 404. Tiles are answered on the store's threads and handed back to the
// web view on the main loop; a tile no store can give gets 404, which the
// page shows as "No base map".
#pragma once

#include <functional>
#include <string>

#include "tile.hpp"
#include "tile_store.hpp"

namespace ostrel {

struct SchemeContent {
    std::string pageFolder;  // with its trailing '/'
    // Asks for a tile (TileStore::Request); may be empty: then every tile
    // is 404.
    std::function<void(std::string source, TileKey key, TileStore::Answer done)> requestTile;
    std::function<std::string()> mapSources;  // the text of map-sources.js
};

// Registers the scheme with the default web context, once: WebKit gives a
// view the schemes registered before the view was made, so this comes
// before the first web view (ConfigureWebContext calls it). Until content is
// served, everything is 404.
void RegisterAppScheme();

// What the scheme serves from now on (main thread). The content's store
// must outlive the web views that use it.
void ServeAppScheme(SchemeContent content);

}  // namespace ostrel
