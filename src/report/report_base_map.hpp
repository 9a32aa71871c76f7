// Where the report's map gets its base tiles: any tile store behind a small
// interface, so the report depends on no store, no network and no cache.
//
// Tiles are Web Mercator in the XYZ scheme: zoom z, column x from 180 W
// eastwards, row y from the north edge southwards, 0 <= x, y < 2^z.
#pragma once

#include <optional>
#include <string>

namespace ostrel {

// The datum the tiles are drawn in. A GCJ-02 map has the report draw the
// track shifted to GCJ-02, so that it lies on the streets of the tiles.
enum class ReportTileDatum { Wgs84, Gcj02 };

struct ReportTile {
    std::string bytes;     // the encoded image as stored (PNG, JPEG or WebP)
    std::string mimeType;  // as the store gives it; the report goes by the bytes themselves
};

class ReportBaseMap {
public:
    virtual ~ReportBaseMap() = default;

    // The tile, or none when the source cannot give it now. The report asks
    // for each tile once per page and never waits for more than the answer;
    // a store that must not start downloads answers from what it holds.
    virtual std::optional<ReportTile> Tile(int z, int x, int y) = 0;

    // The source's attribution, UTF-8, printed on the map as it stands.
    virtual std::string Attribution() const = 0;
    virtual ReportTileDatum Datum() const = 0;
    virtual int MinZoom() const = 0;
    virtual int MaxZoom() const = 0;
};

}  // namespace ostrel
