#include "store_base_map.hpp"

#include <utility>

namespace ostrel {

StoreBaseMap::StoreBaseMap(TileStore& store, MapSource source, TileSupply supply)
    : store_(store),
      source_(std::move(source)),
      downloads_(supply == TileSupply::MayDownload && source_.store == SourceStore::Online && source_.cache) {}

std::optional<ReportTile> StoreBaseMap::Tile(int z, int x, int y) {
    const TileKey key{z, x, y};
    if (!IsInsidePyramid(key)) return std::nullopt;
    std::optional<ostrel::Tile> tile = downloads_ ? store_.Fetch(source_.id, key) : store_.Cached(source_.id, key);
    if (!tile) return std::nullopt;
    return ReportTile{std::move(tile->bytes), std::move(tile->mimeType)};
}

ReportTileDatum StoreBaseMap::Datum() const {
    return source_.datum == TileDatum::Gcj02 ? ReportTileDatum::Gcj02 : ReportTileDatum::Wgs84;
}

}  // namespace ostrel
