// The report's base map from the tile store: one of its sources, with the
// tiles the store holds, and downloads only where they are allowed.
//
// A report draws a few dozen tiles a page and many pages at once; asking a
// tile server for all of them is the burst of downloads its terms forbid. So
// by default a page takes only what the store holds already (its MBTiles
// files and tile folders, the disk cache), and a download is made only when
// the caller allows it and the source allows its tiles to be kept: the
// downloaded tiles then go into the disk cache, and the next report of the
// same fields asks the server for nothing new.
#pragma once

#include "map_source.hpp"
#include "report_base_map.hpp"
#include "tile_store.hpp"

namespace ostrel {

enum class TileSupply {
    HeldOnly,        // local stores and the disk cache: never a download
    MayDownload,     // missing tiles fetched, where the source allows storing them
};

class StoreBaseMap : public ReportBaseMap {
public:
    // `source` must be one of the store's; the store must outlive this.
    StoreBaseMap(TileStore& store, MapSource source, TileSupply supply);

    std::optional<ReportTile> Tile(int z, int x, int y) override;
    std::string Attribution() const override { return m_source.attribution; }
    ReportTileDatum Datum() const override;
    int MinZoom() const override { return m_source.minZoom; }
    int MaxZoom() const override { return m_source.maxZoom; }

    // Whether missing tiles are downloaded: MayDownload, for an online
    // source whose tiles may be kept.
    bool Downloads() const { return m_downloads; }

private:
    TileStore& m_store;
    MapSource m_source;
    bool m_downloads;
};

}  // namespace ostrel
