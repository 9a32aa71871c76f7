// A folder of tiles laid out as {z}/{x}/{y}.png (or .jpg, .jpeg, .webp), as
// tile downloaders and renderers write them.
//
// A tile's path is made from the three numbers alone, and each step is opened
// without following symbolic links, so nothing outside the folder is read;
// a tile that is not a regular file, is larger than a tile can be, or is not
// an image is no tile.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_source.hpp"
#include "outcome.hpp"
#include "tile.hpp"

namespace ostrel {

class TileFolder {
public:
    // Looks at the folder's zoom levels (the folders named 0 to 30) and finds
    // a first tile. A failure, naming the path, when the path is not a
    // folder or holds no tile laid out that way.
    static Result<std::unique_ptr<TileFolder>> Open(const std::string& path, MapSource* source);
    ~TileFolder();
    TileFolder(const TileFolder&) = delete;
    TileFolder& operator=(const TileFolder&) = delete;

    std::optional<Tile> Read(const TileKey& key) const;

private:
    explicit TileFolder(int folder) : m_folder(folder) {}
    int m_folder;                          // descriptor of the folder itself
    std::vector<std::string> m_extensions;  // the first tile's extension first
};

}  // namespace ostrel
