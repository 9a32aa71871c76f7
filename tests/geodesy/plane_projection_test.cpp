#include "plane_projection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace ostrel {
namespace {

std::string Metres(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

struct ProjectionCase {
    const char* why;
    double latitude, longitude;
    const char* northing;  // "%.3f"
    const char* easting;
};

const ProjectionCase kProjectionCases[] = {
    {"on the central meridian of zone 38: the meridian arc alone", 22.5, 114.0, "2489167.311", "500000.000"},
    {"east of the central meridian", 30.0, 115.0, "3320534.437", "596488.748"},
    {"first longitude of zone 39, projected in its own zone", 22.5, 115.5, nullptr, "1345643.071"},
    {"last longitude of zone 38", 22.5, 115.4999, nullptr, "654346.637"},
};

TEST(PlaneProjection, ReproducesTheDeviceDigits) {
    for (const ProjectionCase& c : kProjectionCases) {
        SCOPED_TRACE(c.why);
        const PlanePoint p = ProjectToPlane(TrackPoint{c.longitude, c.latitude, 0});
        if (c.northing) {
            EXPECT_EQ(Metres(p.northing), c.northing);
        }
        EXPECT_EQ(Metres(p.easting), c.easting);
    }
}

TEST(PlaneProjection, CentralMeridianEastingIsExact) {
    EXPECT_EQ(ProjectToPlane(TrackPoint{114.0, 22.5, 0}).easting, 500000.0);
}

// The zone number is cut toward zero, so zone 1 reaches down past 0 E; the
// zone shows as the millions of the easting (plus 37.5 million).
TEST(PlaneProjection, ZonesAreCutTowardZero) {
    struct {
        double longitude;
        long zone;
    } const cases[] = {{0.0, 1}, {-1.4, 1}, {4.4999, 1}, {4.5, 2}, {-1.5, 0}, {114.0, 38}, {115.5, 39}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.longitude);
        const PlanePoint p = ProjectToPlane(TrackPoint{c.longitude, 0.0, 0});
        EXPECT_EQ(std::lround((p.easting + 37.5e6) / 1e6), c.zone);
    }
}

TEST(PlaneProjection, TimeKeyIsNotRead) {
    const PlanePoint a = ProjectToPlane(TrackPoint{114.3, 30.5, 0});
    const PlanePoint b = ProjectToPlane(TrackPoint{114.3, 30.5, 202500});
    EXPECT_EQ(a.northing, b.northing);
    EXPECT_EQ(a.easting, b.easting);
}

}  // namespace
}  // namespace ostrel
