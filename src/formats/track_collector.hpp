// Gathers the geometries GDAL reads from a log into its tracks (LogFile):
// each track its lines one after the other as segments, or, when it holds
// no line, its first polygon's outer ring; and the loose points.
#pragma once

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <cstddef>
#include <optional>
#include <string>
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

    // Starts the next track: a GPX track or route, a KML Placemark, a
    // GeoJSON feature. The positions that follow are its own.
    void BeginTrack(std::string name);

    // Starts the next segment of the track (a GPX <trkseg>): the stretch
    // from the last position before to the first after was not walked.
    void BeginSegment();

    // A GPX route or track point: it follows the earlier ones of its segment.
    void AddPoint(double longitude, double latitude, std::optional<UtcTime> time);

    // A KML or GeoJSON line, with the time of each position where it has
    // them (`times` as long as the line): the next segment of the track. A
    // line with the same positions as an earlier one, of any track, is taken
    // once (the times it adds kept): KML writers give a track both as
    // gx:Track and as LineString for older viewers, and walking it twice
    // would double every figure.
    void AddLine(const OGRLineString& line, const std::vector<std::optional<UtcTime>>* times);

    // A polygon: its outer ring, without its closing point (one equal to its
    // first), is the track's outline when the track has no line and no
    // outline yet.
    void AddPolygon(const OGRPolygon& polygon);

    // A loose point (a GPX waypoint, a point feature).
    void AddWaypoint(double longitude, double latitude, std::optional<UtcTime> time);

    // Moves the tracks into `file` (each its lines' fixes, or its outline's
    // with `closedOutline` set; positions left out counted in its
    // `skipped.unreadable`), and the waypoints. A track with no position at
    // all is no track.
    void MoveTo(LogFile& file);

private:
    using Fixes = std::vector<LogFix>;

    // One track as it is gathered: its lines and its outline, until the
    // next begins and one of them is kept.
    struct Gathered {
        LogTrack lines;
        bool haveLine = false;
        bool segmentPending = false;  // the next position taken begins a segment, unless it is the first
        Fixes outline;
        int outlineUnreadable = 0;
        bool haveOutline = false;
    };

    static void Add(Fixes& fixes, int& unreadable, double longitude, double latitude,
                    std::optional<UtcTime> time);
    Gathered& Current();
    void FinishTrack();

    OGRCoordinateTransformation* m_conversion = nullptr;
    CurvePositions m_positions;
    std::vector<Gathered> m_tracks;
    // Each line taken so far: the key of its positions -> (track, first fix, count).
    struct TakenLine {
        std::size_t track;
        std::size_t first;
        std::size_t count;
    };
    std::unordered_multimap<std::size_t, TakenLine> m_lines;
    Fixes m_scratch;
    Fixes m_waypoints;
    int m_waypointsUnreadable = 0;
};

}  // namespace ostrel
