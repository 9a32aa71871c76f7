// A walk as the fitter takes it: the fixes in the order walked, each with
// its time and, where the log says, how good the receiver thought it.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "fix_quality.hpp"
#include "track_view.hpp"

namespace ostrel {

// A fix is left out when its receiver marks it as no fix or as estimated
// (dead reckoning, GGA quality 6), when fewer than kFewestSatellites
// satellites made it, or when its HDOP is beyond kMostHdop: at HDOP 5 a
// receiver of 1 m accuracy under an open sky scatters by 5 m. A count of no
// satellites, or an HDOP of 0, says nothing: programs that convert logs
// write them where they know none (a fix has at least three satellites, and
// no fix a dilution of nothing).
constexpr int kFewestSatellites = 4;
constexpr double kMostHdop = 5.0;

bool IsPoorFix(const FixQuality& quality);

struct Walk {
    TrackView points;  // WGS-84, in the order walked
    // Seconds of each point from any fixed moment, non-decreasing; empty
    // when the points have no times (they are then taken one second apart).
    std::vector<double> seconds;
    // One for each point, or empty when the source says nothing of them.
    std::vector<FixQuality> quality;
    // The walk goes round a field and ends where it began: a field's outline,
    // to be fitted with straight sides. Otherwise an open track.
    bool outline = false;
    // The fixes the user left out by hand (an edit of the field): indices of
    // points, ascending; the cleaning takes them for no fixes at all.
    std::vector<std::size_t> leftOut;
    // Where each segment after the first begins (indices of points,
    // ascending): the stretch from the point before was not walked, and the
    // cleaning does not look across it for spikes.
    std::vector<std::size_t> segmentStarts;
};

}  // namespace ostrel
