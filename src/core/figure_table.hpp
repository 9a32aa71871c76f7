// The figures Ostrel writes about a measurement, one row each: the name the
// machine outputs give it, its unit, and the decimals it is written with.
// The summary's rows, the exports' properties and descriptions, the field
// report and a log's results text all take a figure's text from here, so the
// same quantity reads the same to the digit wherever it is written.
//
// A value is given in its row's unit (an area in mu for area_mu, the
// difference in percent): the conversions are area_units.hpp's, made by the
// caller. The table only writes.
//
// Decimals follow what a figure can hold, never more: our geodesic area to
// 0.01 m² is already finer than any walk with a GNSS receiver (0.5 m of noise
// at each of 161 points round a 320 m field leaves its area uncertain by
// about 13 m², and by up to 160 m² when the errors lean one way), and at
// 0.01 m² and 0.01 m our figures and the device's own result lines
// ("面积: 6001.45平方米", "曲线: 320.13m") compare digit for digit. The
// other units keep four decimals, a step of 0.07 m² (mu), 1 m² (ha) or
// 0.4 m² (acre); the difference from the device's area three (0.001 % of a
// 6,000 m² field is 0.06 m²). The fitted field's area and its interval
// have one decimal, as its interval (a metre or more for any walk) leaves
// nothing below a tenth of a square metre to tell; its mu two (a step of
// 6.7 m², below any interval a walk gives), its perimeter one. The device's own figures are written as read:
// the shortest text that reads back as the value its line gave ("9.00亩"
// reads "9"), neither rounded nor padded.
//
// An absent figure (an area of a track, a difference without a device area)
// is no number. A text people read shows kAbsentFigure in its place, the
// same mark for every figure, so a reader learns one sign for "none" (or it
// leaves the figure's line out, as the exports' descriptions do for a
// track). Machine outputs write absence as their format does, since a reader
// types a field by it: an empty CSV cell, JSON null, a KML field left out. A
// value that is not finite (a difference from a device area so small that
// the quotient overflows) is absent too, never "inf".
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ostrel {

// Every figure, in the order of kFigureTable.
enum class Figure : std::size_t {
    DeviceAreaM2,         // the device's own results, as its lines give them
    DeviceAreaMu,
    DeviceAreaHa,         // the device's m² in ha and acres, worked out by us
    DeviceAreaAcre,
    DeviceLength,
    DeviceStraight,
    AreaM2,               // our geodesic figures on the WGS-84 ellipsoid
    AreaMu,
    AreaHa,
    AreaAcre,
    Perimeter,
    TrackLength,
    Straight,             // first point to last
    AreaVsDevicePercent,  // 100 * (area - device area) / device area
    FieldAreaM2,          // the fitted field's (src/field): its geodesic area,
    FieldArea95,          // the half-width of the area's 95% interval,
    FieldAreaMu,
    FieldPerimeter,
    FieldTolerance,       // the bends within it taken as the receiver's
    FieldCorners,         // counts
    PointsRemoved,
    PointsMerged,
    CleanedLength,        // an open track's, spikes and standing left out
    Count
};

// The decimals of a figure written as read: the shortest text that reads
// back as exactly the value.
inline constexpr int kAsRead = -1;

struct FigureDefinition {
    Figure figure;
    const char* name;  // as machine outputs write it (the summary's column, the exports' property)
    const char* unit;  // of the value given and of its text
    int decimals;      // after the point, or kAsRead
};

inline constexpr FigureDefinition kFigureTable[] = {
    {Figure::DeviceAreaM2, "device_area_m2", "m²", kAsRead},
    {Figure::DeviceAreaMu, "device_area_mu", "mu", kAsRead},
    {Figure::DeviceAreaHa, "device_area_ha", "ha", 4},
    {Figure::DeviceAreaAcre, "device_area_acre", "acre", 4},
    {Figure::DeviceLength, "device_length_m", "m", kAsRead},
    {Figure::DeviceStraight, "device_straight_m", "m", kAsRead},
    {Figure::AreaM2, "area_m2", "m²", 2},
    {Figure::AreaMu, "area_mu", "mu", 4},
    {Figure::AreaHa, "area_ha", "ha", 4},
    {Figure::AreaAcre, "area_acre", "acre", 4},
    {Figure::Perimeter, "perimeter_m", "m", 2},
    {Figure::TrackLength, "track_length_m", "m", 2},
    {Figure::Straight, "straight_m", "m", 2},  // the report's and a log's; no machine output has it yet
    {Figure::AreaVsDevicePercent, "area_vs_device_percent", "%", 3},
    {Figure::FieldAreaM2, "field_area_m2", "m²", 1},
    {Figure::FieldArea95, "field_area_m2_95", "m²", 1},
    {Figure::FieldAreaMu, "field_area_mu", "mu", 2},
    {Figure::FieldPerimeter, "field_perimeter_m", "m", 1},
    {Figure::FieldTolerance, "field_tolerance_m", "m", 2},
    {Figure::FieldCorners, "field_corners", "", 0},
    {Figure::PointsRemoved, "points_removed", "", 0},
    {Figure::PointsMerged, "points_merged", "", 0},
    {Figure::CleanedLength, "cleaned_length_m", "m", 2},
};

constexpr bool FigureTableIsInOrder() {
    if (sizeof kFigureTable / sizeof kFigureTable[0] != static_cast<std::size_t>(Figure::Count)) return false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(Figure::Count); ++i) {
        if (static_cast<std::size_t>(kFigureTable[i].figure) != i) return false;
    }
    return true;
}
static_assert(FigureTableIsInOrder(), "one row per figure, in the order of Figure");

constexpr const FigureDefinition& DefinitionOf(Figure figure) {
    return kFigureTable[static_cast<std::size_t>(figure)];
}
constexpr const char* FigureName(Figure figure) { return DefinitionOf(figure).name; }

// What a text people read shows for an absent figure.
inline constexpr const char* kAbsentFigure = "—";

// The figure's text, a point as separator whatever the locale; none when the
// value is absent or not finite.
std::optional<std::string> FigureText(Figure figure, std::optional<double> value);

// The same for a text people read: kAbsentFigure where FigureText gives none.
std::string ShownFigure(Figure figure, std::optional<double> value);

}  // namespace ostrel
