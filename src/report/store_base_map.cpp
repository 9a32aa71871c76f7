#include "store_base_map.hpp"

#include <utility>

namespace ostrel {

StoreBaseMap::StoreBaseMap(TileStore& store, MapSource source, TileSupply supply)
    : m_store(store),
      m_source(std::move(source)),
      m_downloads(supply == TileSupply::MayDownload && m_source.store == SourceStore::Online && m_source.cache) {}

std::optional<ReportTile> StoreBaseMap::Tile(int z, int x, int y) {
    const TileKey key{z, x, y};
    if (!IsInsidePyramid(key)) return std::nullopt;
    std::optional<ostrel::Tile> tile = m_downloads ? m_store.Fetch(m_source.id, key) : m_store.Cached(m_source.id, key);
    if (!tile) return std::nullopt;
    return ReportTile{std::move(tile->bytes), std::move(tile->mimeType)};
}

ReportTileDatum StoreBaseMap::Datum() const {
    return m_source.datum == TileDatum::Gcj02 ? ReportTileDatum::Gcj02 : ReportTileDatum::Wgs84;
}

}  // namespace ostrel
