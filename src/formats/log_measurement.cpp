/*
 * Turns one track of a foreign log into a complete measurement: stamp, point times, figures, kind,
 * drawing table and results text. TakeLogTrack runs the whole path, and each step feeds the next:
 * the clock gives the stamp, the points give the geodesic figures, the figures give the kind, and
 * the kind decides how the table is simplified. Facts gathered on the way are handed to
 * WriteLogResults at the end. The points live in the measurement itself and the helpers work on
 * them in place, so the figures have to be taken before FillTable, which may empty the point list.
 */
#include "log_measurement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "field_geometry.hpp"
#include "log_results.hpp"
#include "plane_projection.hpp"
#include "track_simplification.hpp"

namespace ostrel {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// The guard for UtcSeconds: a fix can have no time at all, or a time of day without a date.
bool IsDated(const LogFix& fix) { return fix.time && fix.time->date; }

// Seconds since 1970-01-01 00:00:00 UTC of a dated fix time, its fraction
// of a second cut off (a leap second reads as the first of the next minute).
std::int64_t UtcSeconds(const UtcTime& time) {
    // Dereferenced unchecked, so callers test IsDated first.
    const CalendarDate& date = *time.date;
    return static_cast<std::int64_t>(DaysFromCivil(date.year, date.month, date.day)) * kSecondsPerDay +
           time.hour * 3600 + time.minute * 60 + static_cast<std::int64_t>(std::floor(time.second));
}

// The clock reading of a count of seconds since 1970-01-01 00:00:00.
LocalDateTime ClockReading(std::int64_t seconds) {
    std::int64_t days = seconds / kSecondsPerDay;
    std::int64_t ofDay = seconds % kSecondsPerDay;
    // Division truncates toward zero, so a moment before 1970 leaves a negative remainder: -1
    // gives day 0 and -1 s, corrected here to day -1 and 86399 s, which is 1969-12-31 23:59:59.
    if (ofDay < 0) {
        ofDay += kSecondsPerDay;
        --days;
    }
    const CivilDate date = CivilFromDays(static_cast<long>(days));
    const int s = static_cast<int>(ofDay);
    return LocalDateTime{date.year, date.month, date.day, s / 3600, s / 60 % 60, s % 60};
}

// How far the desktop's clock (TZ, read afresh) ran ahead of UTC at that moment.
int DesktopUtcOffsetMinutes(std::int64_t utcSeconds) {
    // localtime_r is not required to look at TZ itself, so a changed zone might otherwise go
    // unnoticed.
    tzset();
    const std::time_t moment = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return 0;
    // tm_gmtoff is in seconds east of UTC: 28800 becomes 480. Callers add back these whole
    // minutes, so the stamp and the stated offset agree.
    return static_cast<int>(local.tm_gmtoff / 60);
}

// The larger allowance wins: up to 250 m of track it is the fixed 5 m, beyond that 2 %, so a 1000
// m track may end 20 m from its start.
MeasurementKind KindOf(bool closedOutline, std::size_t points, double trackLength, double startToEnd) {
    if (closedOutline) return MeasurementKind::Area;
    const bool endsWhereItBegan = startToEnd <= std::max(kClosingMetres, kClosingShare * trackLength);
    return points >= 3 && endsWhereItBegan ? MeasurementKind::Area : MeasurementKind::Distance;
}

// The table's index of each segment start: the first point kept at or after
// it, where points before it are kept too.
std::vector<std::size_t> TableSegmentStarts(const std::vector<std::size_t>& kept,
                                            const std::vector<std::size_t>& segmentStarts) {
    std::vector<std::size_t> starts;
    for (const std::size_t start : segmentStarts) {
        const std::size_t at = static_cast<std::size_t>(std::lower_bound(kept.begin(), kept.end(), start) - kept.begin());
        // With kept {0, 4, 5, 9} a start at 5 gives index 2. Dropped are starts with no kept point
        // before them or none after, and a start that lands on the same index as the one before,
        // its segment having lost all its points; comparing with the last entry suffices because
        // the starts ascend.
        if (at == 0 || at >= kept.size() || (!starts.empty() && starts.back() == at)) continue;
        starts.push_back(at);
    }
    return starts;
}

// The points of the table: all of them when they fit, else the simplified
// track, which keeps the points on either side of each gap (as many as a
// quarter of the table holds); the largest offset of a point left out, metres.
double FillTable(LoadedMeasurement& measurement) {
    TrackTable& table = measurement.records.table;
    std::vector<TrackPoint>& points = measurement.logPoints;
    const std::vector<std::size_t>& segmentStarts = measurement.segmentStarts;
    if (points.size() <= static_cast<std::size_t>(kTrackCapacity)) {
        std::copy(points.begin(), points.end(), table.points);
        table.count = static_cast<std::int32_t>(points.size());
        points.clear();  // every point is in the table
        measurement.tableSegmentStarts = segmentStarts;
        return 0.0;
    }
    const auto [west, east] = std::minmax_element(
        points.begin(), points.end(), [](const TrackPoint& a, const TrackPoint& b) { return a.longitude < b.longitude; });
    const int zone = ThreeDegreeZone((west->longitude + east->longitude) / 2.0);
    std::vector<PlanePoint> plane(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GaussKruegerCoordinates coordinates = ProjectToGaussKrueger(points[i], zone);
        plane[i] = PlanePoint{coordinates.northing, coordinates.easting};
    }
    std::vector<std::size_t> edges;  // the last point before each gap and the first after
    for (const std::size_t start : segmentStarts) {
        // Each gap costs two points. With a capacity of 1000 the first 125 gaps would be reserved;
        // later ones keep their edges only if the simplification picks them.
        if (edges.size() + 2 > static_cast<std::size_t>(kTrackCapacity) / 4) break;
        // Needs every start to be at least 1, or the index would wrap.
        edges.push_back(start - 1);
        edges.push_back(start);
    }
    const TrackShape shape = measurement.kind == MeasurementKind::Area ? TrackShape::Ring : TrackShape::Open;
    // The edges' share is taken off beforehand, so that the merged list still fits the table.
    Simplification simplified = SimplifyToCount(plane, kTrackCapacity - edges.size(), shape);
    std::vector<std::size_t>& kept = simplified.kept;
    if (!edges.empty()) {
        kept.insert(kept.end(), edges.begin(), edges.end());
        // The table must follow track order, and both unique and the lower_bound in
        // TableSegmentStarts need sorted indices. An edge the simplification had also kept is
        // dropped as a duplicate, so the table may end up slightly short of full.
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    }
    table.count = static_cast<std::int32_t>(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) table.points[i] = points[kept[i]];
    measurement.tableSegmentStarts = TableSegmentStarts(kept, segmentStarts);
    return simplified.largestOffset;
}

// The segments' own lengths, added (no gap walked), and the gaps between them.
void WalkSegments(TrackView all, const std::vector<std::size_t>& segmentStarts, TrackFigures& figures) {
    if (segmentStarts.empty()) return;
    double length = 0.0;
    std::size_t begin = 0;
    // One pass more than there are starts: 10 points with starts {4, 7} give segments 0-3, 4-6 and
    // 7-9, and gaps 3 to 4 and 6 to 7.
    for (std::size_t s = 0; s <= segmentStarts.size(); ++s) {
        const std::size_t end = s < segmentStarts.size() ? segmentStarts[s] : all.size();
        length += GeodesicTrackLength(TrackView(all.begin() + begin, end - begin));
        if (s < segmentStarts.size()) {
            const double gap = GeodesicStraightDistance(TrackView(all.begin() + end - 1, 2));
            figures.longestGap = std::max(figures.longestGap, gap);
            ++figures.gaps;
        }
        begin = end;
    }
    // Replaces the length measured straight through the gaps; area, perimeter and straight
    // distance stay as they were.
    figures.trackLength = length;
}

}  // namespace

// No segment starts are given here, so the length that sets the closing allowance runs across any
// gap.
MeasurementKind LogMeasurementKind(bool closedOutline, TrackView points) {
    const TrackFigures figures = GeodesicTrackFigures(points);
    return KindOf(closedOutline, points.size(), figures.trackLength, figures.straightDistance);
}

void TakeLogTrack(const std::string& path, SourceFormat format, const LogTrack& track,
                  LoadedMeasurement& measurement) {
    const std::vector<LogFix>& fixes = track.fixes;
    LogResultsFacts facts;
    facts.format = format;
    const auto firstDated = std::find_if(fixes.begin(), fixes.end(), IsDated);
    MeasurementStamp stamp;
    if (firstDated != fixes.end()) {
        const std::int64_t seconds = UtcSeconds(*firstDated->time);
        facts.clock = LogClock::Dated;
        facts.utcOffsetMinutes = DesktopUtcOffsetMinutes(seconds);
        // 00:00:05 UTC with an offset of 480 minutes becomes 08:00:05.
        stamp = ClockReading(seconds + facts.utcOffsetMinutes * 60);
        facts.stamp = stamp;
    } else if (std::any_of(fixes.begin(), fixes.end(), [](const LogFix& fix) { return fix.time.has_value(); })) {
        facts.clock = LogClock::TimeOfDayOnly;
    }

    // Distance is a placeholder until the figures are known.
    BeginLoad(measurement, path, format, MeasurementKind::Distance, stamp);
    measurement.utcOffsetMinutes = facts.utcOffsetMinutes;
    // Every point carries the stamp's time as HHMMSS, 08:00:05 as 80005; the fixes' own times go
    // to pointTimes.
    const std::int32_t timeKey = stamp.hour * 10000 + stamp.minute * 100 + stamp.second;
    std::vector<TrackPoint>& points = measurement.logPoints;
    points.resize(fixes.size());
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        points[i] = TrackPoint{fixes[i].longitude, fixes[i].latitude, timeKey};
    }
    if (facts.clock == LogClock::Dated) {
        const std::int64_t offsetSeconds = facts.utcOffsetMinutes * 60;
        measurement.pointTimes.resize(fixes.size());
        for (std::size_t i = 0; i < fixes.size(); ++i) {
            if (IsDated(fixes[i])) {
                measurement.pointTimes[i] = ClockReading(UtcSeconds(*fixes[i].time) + offsetSeconds);
            } else {
                // resize leaves elements already present untouched, so an undated fix is cleared
                // explicitly.
                measurement.pointTimes[i].reset();
            }
        }
    }

    // Filled only when at least one fix reports a quality, and then for all fixes, so that indices
    // match the points.
    if (std::any_of(fixes.begin(), fixes.end(), [](const LogFix& fix) { return fix.quality.Said(); })) {
        measurement.pointQuality.resize(fixes.size());
        for (std::size_t i = 0; i < fixes.size(); ++i) measurement.pointQuality[i] = fixes[i].quality;
    }

    const TrackView all(points.data(), points.size());
    measurement.segmentStarts = track.segmentStarts;
    // A reference into the measurement, so WalkSegments corrects the stored figures directly,
    // before they are copied into the facts.
    TrackFigures& figures = measurement.figures.emplace(GeodesicTrackFigures(all));
    WalkSegments(all, measurement.segmentStarts, figures);
    facts.points = all.size();
    facts.trackLength = figures.trackLength;
    facts.straightDistance = figures.straightDistance;
    facts.area = figures.area;
    facts.perimeter = figures.perimeter;
    facts.gaps = figures.gaps;
    facts.longestGap = figures.longestGap;
    // Uses the length without gaps: 1000 m walked plus a 500 m gap allows 20 m to close, not 30.
    facts.kind = KindOf(track.closedOutline, all.size(), figures.trackLength, figures.straightDistance);
    // Set before FillTable, which reads it to choose between ring and open track.
    measurement.kind = facts.kind;

    facts.leftOut.badChecksums = track.skipped.badChecksums;
    facts.leftOut.noFix = track.skipped.noFix;
    facts.leftOut.unreadable = track.skipped.unreadable;
    measurement.leftOut = facts.leftOut;

    // May clear the points that `all` looks at; nothing may read that view after this.
    facts.largestOffset = FillTable(measurement);
    facts.drawnPoints = static_cast<std::size_t>(measurement.records.table.count);
    WriteLogResults(facts, measurement.records.results);
    measurement.state = LoadState{LoadStatus::Loaded, 0, {}};
}

}  // namespace ostrel
