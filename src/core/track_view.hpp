// Every point of a measurement, in order, seen without a copy.
//
// For a device file these are the table's points. A log from another receiver
// may hold many more than the table's 3,600: the table (the map and the
// plot) then holds a simplified copy, while the figures and the exports take
// every point through this view.
#pragma once

#include <cstddef>

#include "measurement.hpp"

namespace ostrel {

class TrackView {
public:
    TrackView() = default;
    TrackView(const TrackPoint* points, std::size_t count) : m_points(points), m_count(count) {}
    // The table's first `count` points (a count outside 0..capacity taken as
    // its nearest bound). Implicit: a table is a track.
    TrackView(const TrackTable& table)  // NOLINT(google-explicit-constructor)
        : m_points(table.points),
          m_count(table.count < 0 ? 0 : table.count > kTrackCapacity ? kTrackCapacity : static_cast<std::size_t>(table.count)) {}

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const TrackPoint& operator[](std::size_t i) const { return m_points[i]; }
    const TrackPoint* begin() const { return m_points; }
    const TrackPoint* end() const { return m_points + m_count; }

private:
    const TrackPoint* m_points = nullptr;
    std::size_t m_count = 0;
};

}  // namespace ostrel
