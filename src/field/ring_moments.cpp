/*
 * Builds prefix sums of a ring of points once, so that line fits and residuals over its stretches
 * need no second pass over the points. The constructor shifts the points to their mean and
 * accumulates, and Of subtracts two entries. FitLine and SquaredDistances work on that difference
 * and convert between shifted and plane coordinates, so a Moments value only makes sense with the
 * object that produced it.
 */
#include "ring_moments.hpp"

#include <cmath>

namespace ostrel {

RingMoments::RingMoments(const std::vector<PlaneXY>& points) : m_size(points.size()) {
    for (const PlaneXY& p : points) {
        m_origin.x += p.x;
        m_origin.y += p.y;
    }
    if (m_size > 0) {
        m_origin.x /= static_cast<double>(m_size);
        m_origin.y /= static_cast<double>(m_size);
    }
    // Entry i sums the first i points of the doubled ring, so entry 0 stays zero.
    m_running.resize(2 * m_size + 1);
    for (std::size_t i = 0; i < 2 * m_size; ++i) {
        const PlaneXY& p = points[i % m_size];
        const double x = p.x - m_origin.x, y = p.y - m_origin.y;
        Moments next = m_running[i];
        next.count += 1.0;
        next.sx += x;
        next.sy += y;
        next.sxx += x * x;
        next.syy += y * y;
        next.sxy += x * y;
        m_running[i + 1] = next;
    }
}

Moments RingMoments::Of(std::size_t from, std::size_t to) const {
    // With 10 points, 8 to 1 becomes 8 to 11, and entry 12 less entry 8 leaves points 8, 9, 0 and
    // 1.
    if (to < from) to += m_size;
    const Moments& a = m_running[from];
    const Moments& b = m_running[to + 1];
    return Moments{b.count - a.count, b.sx - a.sx, b.sy - a.sy, b.sxx - a.sxx, b.syy - a.syy, b.sxy - a.sxy};
}

PlaneLine RingMoments::FitLine(const Moments& m) const {
    PlaneLine line;
    if (m.count <= 0.0) return line;
    const double mx = m.sx / m.count, my = m.sy / m.count;
    const double cxx = m.sxx - m.sx * mx, cyy = m.syy - m.sy * my, cxy = m.sxy - m.sx * my;
    // The scatter's major axis: the eigenvector of its larger eigenvalue,
    // from whichever of the two forms of it keeps more digits.
    const double half = (cxx - cyy) / 2.0;
    const double larger = (cxx + cyy) / 2.0 + std::sqrt(half * half + cxy * cxy);
    double dx = larger - cyy, dy = cxy;
    // For cxx = 1, cyy = 4, cxy = 0 the first form is (0, 0), while this one gives (0, 3), the y
    // axis.
    if (std::fabs(larger - cxx) > std::fabs(dx)) dx = cxy, dy = larger - cxx;
    const double length = std::sqrt(dx * dx + dy * dy);
    line.centre = {mx + m_origin.x, my + m_origin.y};
    // A single point, or scatter equal in every direction, has no major axis, so the x axis stands
    // in.
    line.direction = length > 0.0 ? PlaneXY{dx / length, dy / length} : PlaneXY{1.0, 0.0};
    line.normal = {-line.direction.y, line.direction.x};
    return line;
}

double RingMoments::SquaredDistances(const Moments& m, const PlaneLine& line) const {
    if (m.count <= 0.0) return 0.0;
    // sum ((p - c) . n)^2 with p and c about the origin: n^T (S - s c^T - c s^T + N c c^T) n.
    const double cx = line.centre.x - m_origin.x, cy = line.centre.y - m_origin.y;
    const double nx = line.normal.x, ny = line.normal.y;
    const double sum_p_n2 = nx * nx * m.sxx + 2.0 * nx * ny * m.sxy + ny * ny * m.syy;
    const double sum_p_n = nx * m.sx + ny * m.sy;
    const double c_n = nx * cx + ny * cy;
    const double total = sum_p_n2 - 2.0 * c_n * sum_p_n + m.count * c_n * c_n;
    // Rounding can leave a tiny negative sum when the points lie on the line.
    return total > 0.0 ? total : 0.0;
}

}  // namespace ostrel
