// One map tile: where it lies in the Web Mercator tile pyramid, and its image.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// Zoom level z, column x (west to east) and row y (north to south) of the
// XYZ scheme that slippy maps use; at zoom z both x and y run 0 .. 2^z - 1.
// MBTiles files store rows south to north (TMS); their reader turns them.
struct TileKey {
    int z = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const TileKey& other) const { return z == other.z && x == other.x && y == other.y; }
    bool operator<(const TileKey& other) const {
        if (z != other.z) return z < other.z;
        if (x != other.x) return x < other.x;
        return y < other.y;
    }
};

// The deepest zoom any source may declare: 2^30 columns still fit an int64
// comfortably, and no tile service goes near it (the deepest common ones stop
// at 22 to 24).
constexpr int kDeepestZoom = 30;

// True when x and y lie inside the pyramid at z (0 <= z <= kDeepestZoom).
bool IsInsidePyramid(const TileKey& key);

// A tile's image: its bytes as the store holds them and their MIME type
// ("image/png", "image/jpeg", "image/webp", "image/gif").
struct Tile {
    std::string bytes;
    std::string mimeType;
};

// The largest tile body accepted from any store. A 256-pixel tile is rarely
// over 100 kB; anything past this is not a tile.
constexpr std::size_t kMaxTileBytes = 2 * 1024 * 1024;

}  // namespace ostrel
