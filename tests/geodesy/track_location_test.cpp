// Where a measurement lies: its box and its centre, checked on the ground in
// metres.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>

#include <optional>
#include <string>
#include <vector>

#include "field_plane.hpp"
#include "track_location.hpp"

namespace ostrel {
namespace {

using testing::FieldPlane;
using testing::Track;

struct Metres {
    double x, y;  // east, north
};

constexpr double kRoot2 = 1.4142135623730951;

TEST(TrackLocation, CentreOfFieldsAndTracks) {
    const FieldPlane plane(30.52, 114.31);
    struct {
        const char* why;
        std::vector<Metres> points;
        bool areaKind;
        Metres centre;
    } const cases[] = {
        {"a rectangle, closed as the device closes it: its middle",
         {{150, 70}, {250, 70}, {250, 130}, {150, 130}, {150, 70}}, true, {200, 100}},
        {"an L-shaped field: the centroid of its area, not of its corners",
         {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, true, {25.0 / 3.0, 25.0 / 3.0}},
        {"a track: each stretch weighs by its length", {{0, 0}, {30, 0}, {30, 10}}, false, {18.75, 1.25}},
        {"the same points as a field of two cancelling loops: the track's centre instead",
         {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true, {10.0 * (kRoot2 + 1.0) / (2.0 * kRoot2 + 1.0), 5.0}},
        {"a field of two points encloses nothing: the line's middle", {{0, 0}, {40, 0}}, true, {20, 0}},
        {"a track that never moves: its point", {{7, 3}, {7, 3}, {7, 3}}, false, {7, 3}},
        {"one point", {{-5, 12}}, true, {-5, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<TrackPoint> points;
        for (const Metres& m : c.points) points.push_back(plane.At(m.x, m.y));
        const auto table = Track(points);
        const std::vector<GeoPosition> outline = c.areaKind ? FieldOutline(*table) : std::vector<GeoPosition>{};
        const std::optional<GeoPosition> centre = MeasurementCentroid(*table, outline);
        ASSERT_TRUE(centre.has_value());
        const TrackPoint expected = plane.At(c.centre.x, c.centre.y);
        double off = 0.0;
        GeographicLib::Geodesic::WGS84().Inverse(centre->latitude, centre->longitude, expected.latitude,
                                                 expected.longitude, off);
        EXPECT_LT(off, 1e-3) << "metres from the true centre";
    }
    const auto none = Track({});
    EXPECT_FALSE(MeasurementCentroid(*none, {}).has_value());
}

TEST(TrackLocation, BoxOfThePoints) {
    const auto table = Track({{114.3, 30.5, 0}, {114.1, 30.7, 0}, {114.2, 30.6, 0}});
    const std::optional<GeoExtent> box = TrackExtent(*table);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->minLatitude, 30.5);
    EXPECT_EQ(box->maxLatitude, 30.7);
    EXPECT_EQ(box->minLongitude, 114.1);
    EXPECT_EQ(box->maxLongitude, 114.3);
    const auto none = Track({});
    EXPECT_FALSE(TrackExtent(*none).has_value());
}

}  // namespace
}  // namespace ostrel
