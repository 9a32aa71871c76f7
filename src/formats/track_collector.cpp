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
    longitudes_.resize(static_cast<std::size_t>(count));
    latitudes_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        longitudes_[i] = curve.getX(i);
        latitudes_[i] = curve.getY(i);
        // Out of reach (or not a number): no position, whatever follows.
        if (!WithinReach(longitudes_[i]) || !WithinReach(latitudes_[i])) longitudes_[i] = latitudes_[i] = std::nan("");
    }
    if (conversion == nullptr || count == 0) return;
    converted_.assign(static_cast<std::size_t>(count), FALSE);
    CPLErrorHandlerPusher quiet(DropGdalMessage);
    CPLErrorStateBackuper lastError;
    conversion->Transform(count, longitudes_.data(), latitudes_.data(), nullptr, converted_.data());
    for (int i = 0; i < count; ++i) {
        if (!converted_[i]) longitudes_[i] = latitudes_[i] = std::nan("");
    }
}

void TrackCollector::Add(Fixes& fixes, int& unreadable, double longitude, double latitude,
                         std::optional<UtcTime> time) {
    if (!IsPositionOnEarth(latitude, longitude)) {
        ++unreadable;
        return;
    }
    fixes.push_back(LogFix{latitude, longitude, std::move(time)});
}

void TrackCollector::AddPoint(double longitude, double latitude, std::optional<UtcTime> time) {
    haveLine_ = true;
    Add(lineFixes_, lineUnreadable_, longitude, latitude, std::move(time));
}

void TrackCollector::AddLine(const OGRLineString& line, const std::vector<std::optional<UtcTime>>* times) {
    haveLine_ = true;
    positions_.Take(line, line.getNumPoints(), conversion_);
    scratch_.clear();
    int unreadable = 0;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        Add(scratch_, unreadable, positions_.longitude(i), positions_.latitude(i),
            times != nullptr ? (*times)[i] : std::nullopt);
    }
    const std::size_t key = PositionsKey(scratch_.begin(), scratch_.end());
    const auto [first, last] = lines_.equal_range(key);
    for (auto earlier = first; earlier != last; ++earlier) {
        const auto begin = lineFixes_.begin() + static_cast<std::ptrdiff_t>(earlier->second.first);
        if (earlier->second.second == scratch_.size() && SamePositions(begin, scratch_)) {
            for (std::size_t i = 0; i < scratch_.size(); ++i) {
                if (!begin[i].time) begin[i].time = scratch_[i].time;
            }
            return;
        }
    }
    lines_.emplace(key, std::make_pair(lineFixes_.size(), scratch_.size()));
    lineFixes_.insert(lineFixes_.end(), scratch_.begin(), scratch_.end());
    lineUnreadable_ += unreadable;
}

void TrackCollector::AddPolygon(const OGRPolygon& polygon) {
    const OGRLinearRing* ring = polygon.getExteriorRing();
    if (haveOutline_ || ring == nullptr || ring->getNumPoints() == 0) return;
    haveOutline_ = true;
    int count = ring->getNumPoints();
    if (count > 1 && ring->getX(0) == ring->getX(count - 1) && ring->getY(0) == ring->getY(count - 1))
        --count;
    positions_.Take(*ring, count, conversion_);
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        Add(outline_, outlineUnreadable_, positions_.longitude(i), positions_.latitude(i), std::nullopt);
    }
}

void TrackCollector::MoveTo(LogTrack& track) {
    if (haveLine_) {
        track.fixes = std::move(lineFixes_);
        track.skipped.unreadable += lineUnreadable_;
    } else if (haveOutline_) {
        track.fixes = std::move(outline_);
        track.skipped.unreadable += outlineUnreadable_;
        track.closedOutline = true;
    }
}

}  // namespace ostrel
