// Gathers the geometries GDAL reads from a log into the one track of a
// LogTrack: every line one after the other, or, when the file holds no line,
// the first polygon's outer ring.
#pragma once

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "log_track.hpp"

namespace ostrel {

// The positions of a line or ring, in WGS 84 longitude and latitude.
class CurvePositions {
public:
    // The first `count` positions of `curve`, converted with `conversion`
    // where one is given. A position it cannot convert becomes NaN, and so
    // unreadable; PROJ's complaints about it are no failure of the file and
    // are kept from GDAL's messages.
    void Take(const OGRSimpleCurve& curve, int count, OGRCoordinateTransformation* conversion);

    std::size_t size() const { return m_longitudes.size(); }
    double longitude(std::size_t i) const { return m_longitudes[i]; }
    double latitude(std::size_t i) const { return m_latitudes[i]; }

private:
    std::vector<double> m_longitudes;
    std::vector<double> m_latitudes;
    std::vector<int> m_converted;
};

class TrackCollector {
public:
    // The conversion to WGS 84 of the positions that follow, or none.
    void ConvertWith(OGRCoordinateTransformation* conversion) { m_conversion = conversion; }

    // A GPX route or track point: it follows the earlier ones.
    void AddPoint(double longitude, double latitude, std::optional<UtcTime> time);

    // A KML or GeoJSON line, with the time of each position where it has
    // them (`times` as long as the line). A line with the same positions as
    // an earlier one is taken once (the times it adds kept): KML writers give
    // a track both as gx:Track and as LineString for older viewers, and
    // walking it twice would double every figure.
    void AddLine(const OGRLineString& line, const std::vector<std::optional<UtcTime>>* times);

    // A polygon: its outer ring is kept if it is the first, without its
    // closing point (one equal to its first).
    void AddPolygon(const OGRPolygon& polygon);

    // Moves the fixes into `track` (the lines', or the outline's with
    // `closedOutline` set), and adds the positions left out to
    // `track.skipped.unreadable`.
    void MoveTo(LogTrack& track);

private:
    using Fixes = std::vector<LogFix>;

    static void Add(Fixes& fixes, int& unreadable, double longitude, double latitude,
                    std::optional<UtcTime> time);

    OGRCoordinateTransformation* m_conversion = nullptr;
    CurvePositions m_positions;
    Fixes m_lineFixes;
    int m_lineUnreadable = 0;
    bool m_haveLine = false;
    // Each line taken so far: the key of its positions -> (first fix, count).
    std::unordered_multimap<std::size_t, std::pair<std::size_t, std::size_t>> m_lines;
    Fixes m_scratch;
    Fixes m_outline;
    int m_outlineUnreadable = 0;
    bool m_haveOutline = false;
};

}  // namespace ostrel
