/*
 * Fits straight sides to a ring split at given vertices and ranks the results. Fit works in two
 * passes: whole sides give rough corners, then points near those are trimmed and the final lines,
 * corners, validity and residual follow. Relocate turns the corners of one fit into the vertices
 * of the next, and Better decides which fit is kept. Indices wrap modulo the ring's size, and the
 * vertices must be distinct and increasing.
 */
#include "side_model.hpp"

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace {

double Distance(const PlaneXY& a, const PlaneXY& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// How far, beyond its clearance, a corner may lie from its vertex's point.
double CornerReach(double clearance) { return 2.5 * clearance + 2.0; }

}  // namespace

// The points are held by reference while their sums are taken once, so the vector must outlive
// this object and stay unchanged.
RingSides::RingSides(const std::vector<PlaneXY>& points, double cornerClearance)
    : m_points(points), m_moments(points), m_clearance(cornerClearance) {}

PlaneXY RingSides::Corner(const PlaneLine& before, const PlaneLine& after, std::size_t vertex, bool* hairpin) const {
    const double cross = before.direction.x * after.direction.y - before.direction.y * after.direction.x;
    const double dot = before.direction.x * after.direction.x + before.direction.y * after.direction.y;
    const PlaneXY& q = m_points[vertex];
    // The cross product of unit directions is the sine of their angle, small near both 0 and 180
    // degrees; the sign of dot tells the two apart.
    if (std::fabs(cross) < std::sin(kParallelSides * M_PI / 180.0)) {
        // Sides that turn back on each other meet nowhere near the walk.
        if (dot < 0.0) *hairpin = true;
        const double along = (q.x - before.centre.x) * before.direction.x + (q.y - before.centre.y) * before.direction.y;
        return {before.centre.x + before.direction.x * along, before.centre.y + before.direction.y * along};
    }
    // before.centre + s before.direction = after.centre + u after.direction
    const double dx = after.centre.x - before.centre.x, dy = after.centre.y - before.centre.y;
    // Crossing both sides of the equation with after.direction removes u; the test above keeps the
    // divisor from nearing zero.
    const double s = (dx * after.direction.y - dy * after.direction.x) / cross;
    return {before.centre.x + before.direction.x * s, before.centre.y + before.direction.y * s};
}

SideModel RingSides::Fit(const std::vector<std::size_t>& vertices) const {
    SideModel model;
    model.vertices = vertices;
    const std::size_t K = vertices.size(), n = m_points.size();
    if (K < 3 || n < 3) return model;
    const auto next = [&](std::size_t k) { return (k + 1) % K; };
    // With 10 points, from vertex 8 to vertex 1 is (1 + 10 - 8) % 10 = 3 steps. Distinct vertices
    // make this at least 1, so span(k) - 1 cannot wrap below zero.
    const auto span = [&](std::size_t k) { return (vertices[next(k)] + n - vertices[k]) % n; };

    std::vector<PlaneLine> rough(K);
    for (std::size_t k = 0; k < K; ++k) rough[k] = m_moments.FitLine(m_moments.Of(vertices[k], vertices[next(k)]));
    // Each line along the walk, from its side's first vertex to its last.
    const auto orient = [&](PlaneLine& line, std::size_t k) {
        const PlaneXY& a = m_points[vertices[k]];
        const PlaneXY& b = m_points[vertices[next(k)]];
        // A fitted axis may point either way along its side. Corner needs the walk's sense to
        // recognise a hairpin, and flipping both vectors keeps the normal to the left.
        if ((b.x - a.x) * line.direction.x + (b.y - a.y) * line.direction.y < 0.0) {
            line.direction = {-line.direction.x, -line.direction.y};
            line.normal = {-line.normal.x, -line.normal.y};
        }
    };
    for (std::size_t k = 0; k < K; ++k) orient(rough[k], k);
    bool hairpin = false;
    std::vector<PlaneXY> roughCorners(K);
    for (std::size_t k = 0; k < K; ++k) roughCorners[k] = Corner(rough[(k + K - 1) % K], rough[k], vertices[k], &hairpin);

    model.lines.resize(K);
    model.fitFirst.resize(K);
    model.fitLast.resize(K);
    for (std::size_t k = 0; k < K; ++k) {
        std::size_t first = (vertices[k] + 1) % n, last = (vertices[next(k)] + n - 1) % n;
        std::size_t count = span(k) - 1;
        // A short side keeps three quarters of its points: a line through a few
        // fixes of its middle would turn any way.
        const std::size_t most = count / 8;
        // Each end loses at most an eighth: of 40 inner points, 5 may go at either end, and of
        // fewer than 8 none. Cutting stops at the first point outside the clearance.
        for (std::size_t cut = 0; cut < most && Distance(m_points[first], roughCorners[k]) <= m_clearance; ++cut) {
            first = (first + 1) % n, --count;
        }
        for (std::size_t cut = 0; cut < most && Distance(m_points[last], roughCorners[next(k)]) <= m_clearance; ++cut) {
            last = (last + n - 1) % n, --count;
        }
        // Between adjacent vertices 4 and 5, first is 5 and last is 4, which Of would read as the
        // whole ring; the two vertices themselves define the line instead.
        if (count < 2) first = vertices[k], last = vertices[next(k)];
        model.fitFirst[k] = first;
        model.fitLast[k] = last;
        model.lines[k] = m_moments.FitLine(m_moments.Of(first, last));
        orient(model.lines[k], k);
    }

    model.corners.resize(K);
    // Only the final lines decide validity, so a hairpin seen among the rough ones is forgotten.
    hairpin = false;
    model.valid = true;
    for (std::size_t k = 0; k < K; ++k) {
        model.corners[k] = Corner(model.lines[(k + K - 1) % K], model.lines[k], vertices[k], &hairpin);
        // A clearance of 3 m allows 9.5 m. The negated comparison also rejects a corner that is
        // not a number.
        if (!(Distance(model.corners[k], m_points[vertices[k]]) <= CornerReach(m_clearance))) model.valid = false;
    }
    if (hairpin) model.valid = false;
    for (std::size_t k = 0; k < K; ++k) {
        // Adjacent vertices have no points between them, and the range below would wrap round the
        // ring. Trimmed points do count in the sum, so trimming cannot make a model look better.
        if (span(k) < 2) continue;
        model.squaredResiduals += m_moments.SquaredDistances(
            m_moments.Of((vertices[k] + 1) % n, (vertices[next(k)] + n - 1) % n), model.lines[k]);
    }
    return model;
}

SideModel RingSides::Relocate(const SideModel& model, int rounds) const {
    SideModel best = model, current = model;
    const std::size_t n = m_points.size();
    for (int round = 0; round < rounds; ++round) {
        const std::vector<std::size_t>& v = current.vertices;
        const std::size_t K = v.size();
        if (K < 3 || current.corners.size() != K) break;
        std::vector<std::size_t> moved(K);
        for (std::size_t k = 0; k < K; ++k) {
            const std::size_t from = v[(k + K - 1) % K], to = v[(k + 1) % K];
            std::size_t nearest = v[k];
            const PlaneXY& c = current.corners[k];
            const auto squared = [&](const PlaneXY& p) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y); };
            double nearestDistance = squared(m_points[v[k]]);
            // The search stays strictly between the neighbouring vertices, and on a tie the vertex
            // keeps its place.
            for (std::size_t i = (from + 1) % n; i != to; i = (i + 1) % n) {
                const double d = squared(m_points[i]);
                if (d < nearestDistance) nearestDistance = d, nearest = i;
            }
            moved[k] = nearest;
        }
        // A vertex may move past the ring's first point, and two neighbours may choose the same
        // point, so order and distinctness are restored before fitting; the model can lose sides
        // here.
        std::sort(moved.begin(), moved.end());
        moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
        if (moved.size() < 3 || moved == v) break;
        // The next round starts from this fit even if it is worse, while best keeps the best one
        // so far.
        current = Fit(moved);
        if (Better(current, best)) best = current;
    }
    return best;
}

bool Better(const SideModel& a, const SideModel& b) {
    // Validity outranks any residual; equal models give false, so Relocate keeps the earlier one.
    if (a.valid != b.valid) return a.valid;
    return a.squaredResiduals < b.squaredResiduals;
}

}  // namespace ostrel
