#include "tile.hpp"

namespace ostrel {

bool IsInsidePyramid(const TileKey& key) {
    if (key.z < 0 || key.z > kDeepestZoom) return false;
    const std::int64_t side = std::int64_t{1} << key.z;
    return key.x >= 0 && key.x < side && key.y >= 0 && key.y < side;
}

}  // namespace ostrel
