/*
 * Checks a two-stage conversion of latitude and longitude, in degrees, against fixed results.
 * Stage one shifts a point only inside a latitude and longitude box and passes others unchanged;
 * stage two applies everywhere. The table tests compare printed digits, while the later ones check
 * exact offsets, the box's edges, aliased arguments and published values.
 */
#include "map_datum.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ostrel {
namespace {

std::string Fixed(double value) {
    char text[64];
    // Six decimals, so the table pins results to about a millionth of a degree and hides smaller
    // floating-point differences.
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}

struct DatumCase {
    const char* why;
    double latitude, longitude;
    const char* nationalLatitude;   // stage 1, "%lf"
    const char* nationalLongitude;
    const char* mapLatitude;        // both stages, "%lf"; null where not given
    const char* mapLongitude;
};

const DatumCase kDatumCases[] = {
    {"the device's own example near Wuhan", 30.0, 114.0, "29.997452", "114.005549", "30.003779", "114.011960"},
    {"on the western bound: inside, shifted", 30.0, 72.004, "29.996900", "72.007886", nullptr, nullptr},
    {"just west of the bound: passes stage 1 unchanged", 30.0, 72.0039, "30.000000", "72.003900", "30.006212", "72.010312"},
    {"origin: outside, and R = 0 in stage 2", 0.0, 0.0, "0.000000", "0.000000", "0.006000", "0.006500"},
};

TEST(MapDatum, ReproducesTheDeviceDigits) {
    for (const DatumCase& c : kDatumCases) {
        SCOPED_TRACE(c.why);
        double lat = 0.0, lon = 0.0;
        ShiftToNationalDatum(c.latitude, c.longitude, lat, lon);
        EXPECT_EQ(Fixed(lat), c.nationalLatitude);
        EXPECT_EQ(Fixed(lon), c.nationalLongitude);
        // A null must be skipped here, since comparing a std::string with a null pointer is
        // undefined.
        if (c.mapLatitude == nullptr) continue;
        ConvertToMapDatum(c.latitude, c.longitude, lat, lon);
        EXPECT_EQ(Fixed(lat), c.mapLatitude);
        EXPECT_EQ(Fixed(lon), c.mapLongitude);
    }
}

TEST(MapDatum, SeriesAtTheDeviceExample) {
    // The series take longitude first, unlike the conversions, and count from 105 E, 35 N: the
    // example point gives (9, -5).
    EXPECT_EQ(Fixed(LatitudeShiftSeries(114.0 - 105.0, 30.0 - 35.0)), "-282.504744");
    EXPECT_EQ(Fixed(LongitudeShiftSeries(114.0 - 105.0, 30.0 - 35.0)), "535.414077");
}

TEST(MapDatum, OriginGivesExactlyTheOffsets) {
    // Starting at 1.0 makes an output that is never written fail the checks.
    double lat = 1.0, lon = 1.0;
    ConvertToMapDatum(0.0, 0.0, lat, lon);
    EXPECT_EQ(lat, 0.006);
    EXPECT_EQ(lon, 0.0065);
}

TEST(MapDatum, RegionBoundsAreInside) {
    EXPECT_FALSE(IsOutsideShiftRegion(30.0, 72.004));
    EXPECT_FALSE(IsOutsideShiftRegion(30.0, 137.8347));
    EXPECT_FALSE(IsOutsideShiftRegion(0.8293, 100.0));
    EXPECT_FALSE(IsOutsideShiftRegion(55.8271, 100.0));
    // Each outside value lies just 0.0001 degrees beyond its bound.
    EXPECT_TRUE(IsOutsideShiftRegion(30.0, 72.0039));
    EXPECT_TRUE(IsOutsideShiftRegion(30.0, 137.8348));
    EXPECT_TRUE(IsOutsideShiftRegion(0.8292, 100.0));
    EXPECT_TRUE(IsOutsideShiftRegion(55.8272, 100.0));
}

TEST(MapDatum, InPlaceConversionMatchesSeparateOutputs) {
    double lat = 30.52, lon = 114.31;
    double outLat = 0.0, outLon = 0.0;
    ConvertToMapDatum(lat, lon, outLat, outLon);
    // The outputs alias the inputs, so writing one result early must not disturb the other.
    ConvertToMapDatum(lat, lon, lat, lon);
    EXPECT_EQ(lat, outLat);
    EXPECT_EQ(lon, outLon);
}

// Published results of the widely used public GCJ-02/BD-09 conversions, for
// the point (39.915 N, 116.404 E) in Beijing.
TEST(MapDatum, AgreesWithPublishedVectors) {
    double lat = 0.0, lon = 0.0;
    ShiftToNationalDatum(39.915, 116.404, lat, lon);
    EXPECT_NEAR(lat, 39.91640428150164, 1e-9);
    EXPECT_NEAR(lon, 116.41024449916938, 1e-9);
    // Stage two alone, fed the original point rather than the stage one result.
    ShiftToMapServiceDatum(39.915, 116.404, lat, lon);
    EXPECT_NEAR(lat, 39.92133699351021, 1e-9);
    EXPECT_NEAR(lon, 116.41036949371029, 1e-9);
}

}  // namespace
}  // namespace ostrel
