// Sums over stretches of a walked ring, so that the total-least-squares line
// of any stretch, and the squared distances of its points from any line, take
// the same few operations whatever its length.
#pragma once

#include <cstddef>
#include <vector>

#include "field_plane.hpp"

namespace ostrel {

// A straight line in the plane: through `centre`, along the unit vector
// `direction`; `normal` is the direction turned a quarter to the left.
struct PlaneLine {
    PlaneXY centre;
    PlaneXY direction{1.0, 0.0};
    PlaneXY normal{0.0, 1.0};
};

// The count, sums and sums of products of the coordinates of some points,
// taken about the ring's own mean so that they keep their digits.
struct Moments {
    double count = 0.0;
    double sx = 0.0, sy = 0.0;
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
};

class RingMoments {
public:
    explicit RingMoments(const std::vector<PlaneXY>& points);

    std::size_t size() const { return m_size; }

    // The points from `from` to `to`, both included, going round the ring:
    // `to` may be below `from` (the stretch then passes the ring's last point)
    // and may be given as `to + size()`.
    Moments Of(std::size_t from, std::size_t to) const;

    // The line that the points of `moments` lie nearest to in the sense of
    // total least squares (through their mean, along their scatter's major
    // axis), in the plane's own coordinates. Needs two points or more.
    PlaneLine FitLine(const Moments& moments) const;

    // The sum of the squared distances of the points of `moments` from `line`.
    double SquaredDistances(const Moments& moments, const PlaneLine& line) const;

    PlaneXY Origin() const { return m_origin; }

private:
    std::size_t m_size = 0;
    PlaneXY m_origin;
    // Running sums over the ring walked twice, so that a stretch past the
    // last point is one difference.
    std::vector<Moments> m_running;
};

}  // namespace ostrel
