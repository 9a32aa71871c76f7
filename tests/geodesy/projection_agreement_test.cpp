// ProjectToPlane against PROJ's transverse Mercator on each point's own
// 3-degree zone (+proj=tmerc +k=1 +x_0=500000 +ellps=WGS84). The device's
// meridian arc stops at the sin 6B term, which alone moves the northing by up
// to about 3e-5 m; both axes must agree within 1e-4 m.
#include "plane_projection.hpp"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace ostrel {
namespace {

class ProjZones {
public:
    ProjZones() : m_context(proj_context_create()) {}
    ~ProjZones() {
        for (auto& zone : m_zones) proj_destroy(zone.second);
        proj_context_destroy(m_context);
    }
    PJ* Zone(int n) {
        auto found = m_zones.find(n);
        if (found != m_zones.end()) return found->second;
        const std::string definition = "+proj=tmerc +lat_0=0 +lon_0=" + std::to_string(3 * n) +
                                       " +k=1 +x_0=500000 +y_0=0 +ellps=WGS84";
        PJ* zone = proj_create(m_context, definition.c_str());
        m_zones[n] = zone;
        return zone;
    }

private:
    PJ_CONTEXT* m_context;
    std::map<int, PJ*> m_zones;
};

TEST(ProjectionAgreement, MatchesProjOverChinaAndNearZoneEdges) {
    ProjZones proj;
    int compared = 0;
    double worstNorthing = 0.0, worstEasting = 0.0;
    for (double latitude = 18.0; latitude <= 54.0; latitude += 1.2) {
        for (double base = 73.5; base <= 135.0; base += 3.0) {
            // The zone edge lies at base (3n - 1.5): take points on both sides of it.
            for (double offset : {-1.4999, -0.9, -0.3, 0.0, 0.0001, 0.7, 1.3, 1.4999}) {
                const double longitude = base + offset;
                const TrackPoint point{longitude, latitude, 0};
                const PlanePoint ours = ProjectToPlane(point);
                const int n = static_cast<int>((longitude - 1.5) / 3.0) + 1;
                PJ* zone = proj.Zone(n);
                ASSERT_NE(zone, nullptr);
                const PJ_COORD in = proj_coord(proj_torad(longitude), proj_torad(latitude), 0, 0);
                const PJ_COORD out = proj_trans(zone, PJ_FWD, in);
                const double zoneEasting = ours.easting - (n - 38) * 1e6;
                worstNorthing = std::fmax(worstNorthing, std::fabs(ours.northing - out.enu.n));
                worstEasting = std::fmax(worstEasting, std::fabs(zoneEasting - out.enu.e));
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 1000);
    EXPECT_LT(worstNorthing, 1e-4);
    EXPECT_LT(worstEasting, 1e-4);
    char worst[96];
    std::snprintf(worst, sizeof worst, "%.2e m northing, %.2e m easting", worstNorthing, worstEasting);
    RecordProperty("worst_difference", worst);
}

}  // namespace
}  // namespace ostrel
