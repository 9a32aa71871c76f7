// The figure table: each figure's name, unit and decimals, the text of a
// value, and what stands for an absent one.
#include "figure_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ostrel {
namespace {

TEST(FigureTable, EachFigureHasItsNameUnitDecimalsAndText) {
    struct Case {
        Figure figure;
        const char* name;
        const char* unit;
        int decimals;
        double value;
        const char* text;
        const char* why;
    } const cases[] = {
        {Figure::DeviceAreaM2, "device_area_m2", "m²", kAsRead, 6001.45, "6001.45", "the device's, as its line gave it"},
        {Figure::DeviceAreaMu, "device_area_mu", "mu", kAsRead, 9.0, "9", "\"9.00亩\" read back: not padded"},
        {Figure::DeviceAreaHa, "device_area_ha", "ha", 4, 0.600145, "0.6001", "worked out from the device's m²"},
        {Figure::DeviceAreaAcre, "device_area_acre", "acre", 4, 1.4829905916061192, "1.4830", "rounded, not cut"},
        {Figure::DeviceLength, "device_length_m", "m", kAsRead, 320.13, "320.13", "the device's, as read"},
        {Figure::DeviceStraight, "device_straight_m", "m", kAsRead, 0.1 + 0.2, "0.30000000000000004",
         "as read is every digit the value needs, not rounded"},
        {Figure::AreaM2, "area_m2", "m²", 2, 6000.2049, "6000.20", "the device's own two decimals"},
        {Figure::AreaMu, "area_mu", "mu", 4, 9.00030735, "9.0003", "0.0001 mu is 0.07 m²"},
        {Figure::AreaHa, "area_ha", "ha", 4, 0.60002049, "0.6000", "a zero kept at the end"},
        {Figure::AreaAcre, "area_acre", "acre", 4, 1.4826828, "1.4827", "0.0001 acre is 0.4 m²"},
        {Figure::Perimeter, "perimeter_m", "m", 2, 319.996, "320.00", "rounding carries into the metres"},
        {Figure::TrackLength, "track_length_m", "m", 2, 0.0, "0.00", "nothing walked is still a figure"},
        {Figure::Straight, "straight_m", "m", 2, 1.5, "1.50", "as the device writes its 直线 line"},
        {Figure::AreaVsDevicePercent, "area_vs_device_percent", "%", 3, -0.020746652892219268, "-0.021",
         "a negative difference keeps its sign"},
        {Figure::FieldAreaM2, "field_area_m2", "m²", 1, 6000.249, "6000.2", "its interval is a metre or more"},
        {Figure::FieldArea95, "field_area_m2_95", "m²", 1, 2.06, "2.1", "the interval's half-width alike"},
        {Figure::FieldAreaMu, "field_area_mu", "mu", 2, 9.0003, "9.00", "as the device writes its mu"},
        {Figure::FieldPerimeter, "field_perimeter_m", "m", 1, 319.96, "320.0", "a decimetre"},
        {Figure::FieldTolerance, "field_tolerance_m", "m", 2, 1.054, "1.05", "three times a fix's noise"},
        {Figure::FieldCorners, "field_corners", "", 0, 4.0, "4", "a count"},
        {Figure::PointsRemoved, "points_removed", "", 0, 0.0, "0", "none is a count too"},
        {Figure::PointsMerged, "points_merged", "", 0, 37.0, "37", "a count"},
        {Figure::CleanedLength, "cleaned_length_m", "m", 2, 1234.5678, "1234.57", "as the walked length"},
    };
    static_assert(std::size(cases) == static_cast<std::size_t>(Figure::Count), "a case for every figure");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.why);
        const FigureDefinition& definition = DefinitionOf(c.figure);
        EXPECT_STREQ(definition.name, c.name);
        EXPECT_STREQ(FigureName(c.figure), c.name);
        EXPECT_STREQ(definition.unit, c.unit);
        EXPECT_EQ(definition.decimals, c.decimals);
        EXPECT_EQ(FigureText(c.figure, c.value), c.text);
        EXPECT_EQ(ShownFigure(c.figure, c.value), c.text);
        // Absent: none for the machine outputs, the one mark for people.
        EXPECT_EQ(FigureText(c.figure, std::nullopt), std::nullopt);
        EXPECT_EQ(ShownFigure(c.figure, std::nullopt), "—");
        // A value that is no number is no figure either, never "inf" or "nan".
        for (const double odd : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()}) {
            EXPECT_EQ(FigureText(c.figure, odd), std::nullopt) << odd;
            EXPECT_EQ(ShownFigure(c.figure, odd), kAbsentFigure) << odd;
        }
    }
}

}  // namespace
}  // namespace ostrel
