#include "track_collector.hpp"

#include <cpl_error.h>

#include <cmath>
#include <functional>

#include "earth_position.hpp"
#include "gdal_session.hpp"

namespace ostrel {
namespace {

using Fixes = std::vector<LogFix>;

std::size_t PositionsKey(Fixes::const_iterator begin, Fixes::const_iterator end) {
    std::size_t key = static_cast<std::size_t>(end - begin);
    for (auto fix = begin; fix != end; ++fix) {
        key = key * 1000003u ^ std::hash<double>()(fix->latitude);
        key = key * 1000003u ^ std::hash<double>()(fix->longitude);
    }
    return key;
}

bool SamePositions(Fixes::const_iterator begin, const Fixes& fixes) {
    for (const LogFix& fix : fixes) {
        if (begin->latitude != fix.latitude || begin->longitude != fix.longitude) return false;
        ++begin;
    }
    return true;
}

// No position on the Earth lies beyond this in any coordinate system a log
// may name: a few times 10^7 in metres or feet, 360 in degrees. GDAL's
// transformation loops without end on longitudes too large to change by
// adding 360 (1e80, say), so such a coordinate is never handed to it.
constexpr double kFarthestCoordinate = 1e9;

bool WithinReach(double coordinate) {
    return std::fabs(coordinate) <= kFarthestCoordinate;
}

}  // namespace

void CurvePositions::Take(const OGRSimpleCurve& curve, int count, OGRCoordinateTransformation* conversion) {
    m_longitudes.resize(static_cast<std::size_t>(count));
    m_latitudes.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        m_longitudes[i] = curve.getX(i);
        m_latitudes[i] = curve.getY(i);
        // Out of reach (or not a number): no position, whatever follows.
        if (!WithinReach(m_longitudes[i]) || !WithinReach(m_latitudes[i])) m_longitudes[i] = m_latitudes[i] = std::nan("");
    }
    if (conversion == nullptr || count == 0) return;
    m_converted.assign(static_cast<std::size_t>(count), FALSE);
    CPLErrorHandlerPusher quiet(DropGdalMessage);
    CPLErrorStateBackuper lastError;
    conversion->Transform(count, m_longitudes.data(), m_latitudes.data(), nullptr, m_converted.data());
    for (int i = 0; i < count; ++i) {
        if (!m_converted[i]) m_longitudes[i] = m_latitudes[i] = std::nan("");
    }
}

void TrackCollector::Add(Fixes& fixes, int& unreadable, double longitude, double latitude,
                         std::optional<UtcTime> time) {
    if (!IsPositionOnEarth(latitude, longitude)) {
        ++unreadable;
        return;
    }
    fixes.push_back(LogFix{latitude, longitude, std::move(time), {}});
}

TrackCollector::Gathered& TrackCollector::Current() {
    if (m_tracks.empty()) m_tracks.emplace_back();
    return m_tracks.back();
}

void TrackCollector::BeginTrack(std::string name) {
    FinishTrack();
    m_tracks.emplace_back().lines.name = std::move(name);
}

void TrackCollector::BeginSegment() { Current().segmentPending = true; }

void TrackCollector::AddPoint(double longitude, double latitude, std::optional<UtcTime> time) {
    Gathered& track = Current();
    track.haveLine = true;
    const std::size_t before = track.lines.fixes.size();
    Add(track.lines.fixes, track.lines.skipped.unreadable, longitude, latitude, std::move(time));
    if (track.lines.fixes.size() == before) return;  // no position: the segment begins at the next
    if (track.segmentPending && before > 0) track.lines.segmentStarts.push_back(before);
    track.segmentPending = false;
}

void TrackCollector::AddLine(const OGRLineString& line, const std::vector<std::optional<UtcTime>>* times) {
    Gathered& track = Current();
    track.haveLine = true;
    m_positions.Take(line, line.getNumPoints(), m_conversion);
    m_scratch.clear();
    int unreadable = 0;
    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        Add(m_scratch, unreadable, m_positions.longitude(i), m_positions.latitude(i),
            times != nullptr ? (*times)[i] : std::nullopt);
    }
    const std::size_t key = PositionsKey(m_scratch.begin(), m_scratch.end());
    const auto [first, last] = m_lines.equal_range(key);
    for (auto earlier = first; earlier != last; ++earlier) {
        const TakenLine& taken = earlier->second;
        Fixes& fixes = m_tracks[taken.track].lines.fixes;
        const auto begin = fixes.begin() + static_cast<std::ptrdiff_t>(taken.first);
        if (taken.count == m_scratch.size() && SamePositions(begin, m_scratch)) {
            for (std::size_t i = 0; i < m_scratch.size(); ++i) {
                if (!begin[i].time) begin[i].time = m_scratch[i].time;
            }
            return;
        }
    }
    Fixes& fixes = track.lines.fixes;
    if (!m_scratch.empty() && !fixes.empty()) track.lines.segmentStarts.push_back(fixes.size());
    m_lines.emplace(key, TakenLine{m_tracks.size() - 1, fixes.size(), m_scratch.size()});
    fixes.insert(fixes.end(), m_scratch.begin(), m_scratch.end());
    track.lines.skipped.unreadable += unreadable;
}

void TrackCollector::AddPolygon(const OGRPolygon& polygon) {
    Gathered& track = Current();
    const OGRLinearRing* ring = polygon.getExteriorRing();
    if (track.haveOutline || ring == nullptr || ring->getNumPoints() == 0) return;
    track.haveOutline = true;
    int count = ring->getNumPoints();
    if (count > 1 && ring->getX(0) == ring->getX(count - 1) && ring->getY(0) == ring->getY(count - 1))
        --count;
    m_positions.Take(*ring, count, m_conversion);
    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        Add(track.outline, track.outlineUnreadable, m_positions.longitude(i), m_positions.latitude(i), std::nullopt);
    }
}

void TrackCollector::AddWaypoint(double longitude, double latitude, std::optional<UtcTime> time) {
    double x = longitude;
    double y = latitude;
    if (!WithinReach(x) || !WithinReach(y)) {
        ++m_waypointsUnreadable;
        return;
    }
    if (m_conversion != nullptr) {
        int converted = FALSE;
        CPLErrorHandlerPusher quiet(DropGdalMessage);
        CPLErrorStateBackuper lastError;
        m_conversion->Transform(1, &x, &y, nullptr, &converted);
        if (!converted) {
            ++m_waypointsUnreadable;
            return;
        }
    }
    Add(m_waypoints, m_waypointsUnreadable, x, y, std::move(time));
}

// A track keeps its lines, or failing them its outline; the outline's
// scratch is let go either way.
void TrackCollector::FinishTrack() {
    if (m_tracks.empty()) return;
    Gathered& track = m_tracks.back();
    if (!track.haveLine && track.haveOutline) {
        track.lines.fixes = std::move(track.outline);
        track.lines.skipped.unreadable = track.outlineUnreadable;
        track.lines.closedOutline = true;
        track.haveLine = true;
    }
    track.outline = Fixes();
}

void TrackCollector::MoveTo(LogFile& file) {
    FinishTrack();
    for (Gathered& track : m_tracks) {
        if (track.lines.fixes.empty() && track.lines.skipped.unreadable == 0) continue;
        file.tracks.push_back(std::move(track.lines));
    }
    m_tracks.clear();
    m_lines.clear();
    file.waypoints = std::move(m_waypoints);
    file.waypointsUnreadable += m_waypointsUnreadable;
}

}  // namespace ostrel
