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
    TrackView(const TrackPoint* points, std::size_t count) : points_(points), count_(count) {}
    // The table's first `count` points (a count outside 0..capacity taken as
    // its nearest bound). Implicit: a table is a track.
    TrackView(const TrackTable& table)  // NOLINT(google-explicit-constructor)
        : points_(table.points),
          count_(table.count < 0 ? 0 : table.count > kTrackCapacity ? kTrackCapacity : static_cast<std::size_t>(table.count)) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const TrackPoint& operator[](std::size_t i) const { return points_[i]; }
    const TrackPoint* begin() const { return points_; }
    const TrackPoint* end() const { return points_ + count_; }

private:
    const TrackPoint* points_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace ostrel
