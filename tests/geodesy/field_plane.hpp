// Test positions laid out in metres on the ground, for the geodesy tests.
#pragma once

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/TransverseMercator.hpp>

#include <memory>
#include <vector>

#include "measurement.hpp"

namespace ostrel::testing {

// Positions laid out in metres in a transverse Mercator plane with scale one
// on its central meridian through (lat0, lon0), brought back to degrees. Over
// a field of some tens of metres the plane's scale differs from one by less
// than 1e-10, so the plane's lengths and areas are the truth on the ground.
class FieldPlane {
public:
    FieldPlane(double lat0, double lon0)
        : m_tm(GeographicLib::Constants::WGS84_a(), GeographicLib::Constants::WGS84_f(), 1.0), m_lon0(lon0) {
        double x = 0.0;
        m_tm.Forward(m_lon0, lat0, m_lon0, x, m_y0);
    }
    // x metres east and y metres north of the origin.
    TrackPoint At(double x, double y) const {
        double lat = 0.0, lon = 0.0;
        m_tm.Reverse(m_lon0, x, m_y0 + y, lat, lon);
        return TrackPoint{lon, lat, 0};
    }

private:
    GeographicLib::TransverseMercator m_tm;
    double m_lon0;
    double m_y0 = 0.0;
};

inline std::unique_ptr<TrackTable> Track(const std::vector<TrackPoint>& points) {
    auto table = std::make_unique<TrackTable>();
    for (const TrackPoint& p : points) table->points[table->count++] = p;
    return table;
}

}  // namespace ostrel::testing
