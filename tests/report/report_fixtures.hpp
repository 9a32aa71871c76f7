// Measurements for the report's tests: device files read the way an import
// reads them, and fields of our own making written as device files, so that
// the summary and the report can be set side by side.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "measurement.hpp"
#include "report_base_map.hpp"
#include "report_measurement.hpp"

namespace ostrel::testing {

// The samples shipped with the program.
std::vector<std::string> SamplePaths();

// The report record of a file the loader reads, as every caller makes it
// (ReportOfMeasurement); throws when the file is not loaded.
ReportMeasurement ReportOfFile(const std::string& path);

// A position in the plane of Gauss-Krueger zone `zone` (standard form, the
// easting with its zone prefix) back to WGS-84, by exact transverse Mercator.
TrackPoint FromGaussKrueger(int zone, double northing, double easting);

// Points every `step` metres along the sides of a polygon or polyline given
// by corners in the plane of zone 38 (northing, easting), moved by a GPS-like
// error that the same walk number repeats: a slowly wandering bias of at most
// `bias` metres plus a jitter of at most `jitter` metres on each axis.
struct PlaneCorner {
    double northing;
    double easting;
};
std::vector<TrackPoint> WalkedInZone38(const std::vector<PlaneCorner>& corners, bool closed, double step, double bias,
                                       double jitter, unsigned walkNumber);

// Writes a device file (GBK name and text, CRLF) with a data line per point
// and the given result lines, and gives its path.
std::string WriteDeviceFile(const std::string& folder, const std::string& kindWord, const std::string& stampText,
                            const std::vector<TrackPoint>& points, const std::vector<std::string>& resultLines);

// Three fields of our own making in zone 38, written into `folder` as the
// device writes its files, with result lines of the device's: an L-shape, a
// long thin strip lying at 30 degrees to the grid, and a walk that crosses
// itself (a bow tie). Their paths, in that order.
std::vector<std::string> FieldsOfOurOwn(const std::string& folder);

// A base map that answers from a set of tiles in memory and counts the asks.
class TilesInMemory : public ReportBaseMap {
public:
    TilesInMemory(ReportTileDatum datum, int minZoom, int maxZoom, std::string attribution)
        : m_datum(datum), m_minZoom(minZoom), m_maxZoom(maxZoom), m_attribution(std::move(attribution)) {}
    void Put(int z, int x, int y, std::string bytes, std::string mime) { m_tiles[{z, x, y}] = {std::move(bytes), std::move(mime)}; }
    std::optional<ReportTile> Tile(int z, int x, int y) override {
        asked.push_back({z, x, y});
        const auto found = m_tiles.find({z, x, y});
        if (found == m_tiles.end()) return std::nullopt;
        return found->second;
    }
    std::string Attribution() const override { return m_attribution; }
    ReportTileDatum Datum() const override { return m_datum; }
    int MinZoom() const override { return m_minZoom; }
    int MaxZoom() const override { return m_maxZoom; }

    std::vector<std::tuple<int, int, int>> asked;

private:
    ReportTileDatum m_datum;
    int m_minZoom, m_maxZoom;
    std::string m_attribution;
    std::map<std::tuple<int, int, int>, ReportTile> m_tiles;
};

// A solid tile image of the given size and colour, encoded as "png" or "jpeg".
std::string SolidImage(const std::string& format, int width, int height, unsigned rgb);

}  // namespace ostrel::testing
