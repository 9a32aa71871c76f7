// Standard Gauss-Krueger coordinates against PROJ's transverse Mercator in
// the standard form of the point's 3-degree zone:
//   +proj=tmerc +lon_0=<3 n> +k=1 +x_0=<n * 1e6 + 500000> +ellps=WGS84
#include "plane_projection.hpp"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace ostrel {
namespace {

class ProjStandardZone {
public:
    explicit ProjStandardZone(int zone) : m_context(proj_context_create()) {
        const std::string definition = "+proj=tmerc +lat_0=0 +lon_0=" + std::to_string(3 * zone) +
                                       " +k=1 +x_0=" + std::to_string(zone * 1000000 + 500000) +
                                       " +y_0=0 +ellps=WGS84";
        m_projection = proj_create(m_context, definition.c_str());
    }
    ~ProjStandardZone() {
        proj_destroy(m_projection);
        proj_context_destroy(m_context);
    }
    bool valid() const { return m_projection != nullptr; }
    // Northing, easting.
    std::pair<double, double> Forward(double latitude, double longitude) const {
        const PJ_COORD out =
            proj_trans(m_projection, PJ_FWD, proj_coord(proj_torad(longitude), proj_torad(latitude), 0, 0));
        return {out.enu.n, out.enu.e};
    }

private:
    PJ_CONTEXT* m_context;
    PJ* m_projection = nullptr;
};

struct StandardCase {
    const char* why;
    double latitude, longitude;
    int zone;
};

const StandardCase kStandardCases[] = {
    {"on the central meridian of zone 38", 22.5, 114.0, 38},
    {"the sample field near Wuhan", 30.52, 114.31, 38},
    {"last longitude of zone 38: 1.5 degrees east of its meridian", 22.5, 115.4999999, 38},
    {"first longitude of zone 39: 1.5 degrees west of its meridian", 22.5, 115.5, 39},
    {"west of a meridian, far north (Mohe)", 53.5, 121.6, 41},
    {"far west (Kashgar), near a zone edge", 39.5, 73.5, 25},
    {"far south (Sanya)", 18.25, 109.5, 37},
    {"on the equator", 0.0, 100.4, 33},
    {"southern hemisphere: the northing is negative", -33.9, 151.2, 50},
    {"zone 1 takes (-1.5, 4.5): longitude 0 lies 3 degrees from its meridian", 51.48, 0.0, 1},
};

TEST(GaussKruegerAgreement, StandardZoneMatchesProj) {
    for (const StandardCase& c : kStandardCases) {
        SCOPED_TRACE(c.why);
        const GaussKruegerCoordinates ours = ProjectToGaussKrueger(TrackPoint{c.longitude, c.latitude, 0});
        EXPECT_EQ(ours.zone, c.zone);
        EXPECT_EQ(ours.centralMeridian, 3.0 * c.zone);
        const ProjStandardZone proj(c.zone);
        ASSERT_TRUE(proj.valid());
        const auto [northing, easting] = proj.Forward(c.latitude, c.longitude);
        // Within 1.5 degrees of the meridian the series hold 1e-4 m; zone 1's
        // wider reach west of 1.5 E holds the looser 1e-3 m.
        const double tolerance = std::fabs(c.longitude - ours.centralMeridian) <= 1.5 ? 1e-4 : 1e-3;
        EXPECT_NEAR(ours.northing, northing, tolerance);
        EXPECT_NEAR(ours.easting, easting, tolerance);
    }
}

// A field given in one zone may reach over the zone edge: up to 3 degrees
// from the meridian the series stay within a millimetre.
TEST(GaussKruegerAgreement, GivenZoneUpToThreeDegreesFromItsMeridian) {
    const ProjStandardZone proj(38);
    ASSERT_TRUE(proj.valid());
    double worst = 0.0;
    for (double latitude = 18.0; latitude <= 54.0; latitude += 4.0) {
        for (double longitude = 111.0; longitude <= 117.0; longitude += 0.25) {
            const GaussKruegerCoordinates ours = ProjectToGaussKrueger(TrackPoint{longitude, latitude, 0}, 38);
            const auto [northing, easting] = proj.Forward(latitude, longitude);
            worst = std::fmax(worst, std::fmax(std::fabs(ours.northing - northing), std::fabs(ours.easting - easting)));
            if (std::fabs(longitude - 114.0) <= 1.5) {
                EXPECT_NEAR(ours.northing, northing, 1e-4) << latitude << " " << longitude;
                EXPECT_NEAR(ours.easting, easting, 1e-4) << latitude << " " << longitude;
            }
        }
    }
    EXPECT_LT(worst, 1e-3);
    char text[64];
    std::snprintf(text, sizeof text, "%.2e m", worst);
    RecordProperty("worst_difference_3_degrees", text);
}

// The report's standard coordinates and the plot's reduced ones come from one
// series: the northing is the same number, the easting the same digits less
// 38,000,000 m.
TEST(GaussKruegerAgreement, DigitsAgreeWithThePlot) {
    for (const StandardCase& c : kStandardCases) {
        SCOPED_TRACE(c.why);
        const TrackPoint point{c.longitude, c.latitude, 0};
        const GaussKruegerCoordinates standard = ProjectToGaussKrueger(point);
        const PlanePoint plot = ProjectToPlane(point);
        EXPECT_EQ(standard.northing, plot.northing);
        char a[64], b[64];
        std::snprintf(a, sizeof a, "%.3f", standard.easting - 38000000.0);
        std::snprintf(b, sizeof b, "%.3f", plot.easting);
        EXPECT_STREQ(a, b);
    }
}

}  // namespace
}  // namespace ostrel
