// An MBTiles file (an SQLite database of map tiles), opened read-only.
//
// The metadata table gives the map's name, image format, zoom range,
// bounds and attribution; where it lacks the zoom range the tiles table is
// asked. Rows are stored bottom-up (TMS): the row of XYZ tile (z, x, y) is
// 2^z - 1 - y. A "datum" entry of "GCJ02" marks tiles drawn in GCJ-02; all
// others are taken as WGS-84.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "map_source.hpp"
#include "outcome.hpp"
#include "tile.hpp"

struct sqlite3;

namespace ostrel {

class MBTilesFile {
public:
    // Opens the file and describes it as a map source (id left empty). A
    // failure, naming the path, for a file that cannot be opened, is not an
    // SQLite database, has no tiles table or no tiles, or holds tiles that
    // are not PNG, JPEG or WebP images (vector tiles among them).
    static Result<std::unique_ptr<MBTilesFile>> Open(const std::string& path, MapSource* source);
    ~MBTilesFile();
    MBTilesFile(const MBTilesFile&) = delete;
    MBTilesFile& operator=(const MBTilesFile&) = delete;

    // The tile at XYZ (z, x, y), or nothing when the file has none there or
    // what it has is not an image. Any thread.
    std::optional<Tile> Read(const TileKey& key);

private:
    MBTilesFile() = default;
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

}  // namespace ostrel
