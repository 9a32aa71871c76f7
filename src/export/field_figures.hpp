// The fitted field (fitted_field.hpp) as every machine output writes it: the
// summary's columns that follow the walk's own, and the properties of a
// field's export, under the same names in the same order, each figure's text
// from the figure table.
//
// What does not apply is absent (an empty text): the area, its interval, its
// mu, the perimeter and the corners of a walk that was not fitted, the
// interval of corners placed by hand (no walk can say how far those are from
// the truth), and the cleaned length of anything but an open track. What the
// cleaning took out, the field's status, whether its corners are the user's
// and what became of the user's edit beside the file every walk has.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "figure_table.hpp"
#include "fitted_field.hpp"
#include "measurement_field.hpp"

namespace ostrel {

inline constexpr SummaryColumn kFieldColumns[] = {
    {FigureName(Figure::FieldAreaM2), SummaryValueType::Real},
    {FigureName(Figure::FieldArea95), SummaryValueType::Real},
    {FigureName(Figure::FieldAreaMu), SummaryValueType::Real},
    {FigureName(Figure::FieldPerimeter), SummaryValueType::Real},
    {FigureName(Figure::FieldCorners), SummaryValueType::Integer},
    {FigureName(Figure::PointsRemoved), SummaryValueType::Integer},  // CleaningCounts::Removed
    {FigureName(Figure::PointsMerged), SummaryValueType::Integer},   // the fixes of standing runs
    {FigureName(Figure::CleanedLength), SummaryValueType::Real},
    {"field_status", SummaryValueType::Text},  // FieldStatusCode: "fitted", or why not
    {"field_by_hand", SummaryValueType::Boolean},  // the corners are the user's (FittedField::byHand)
    {"edited", SummaryValueType::Boolean},         // an edit beside the file was applied
    {"edit_status", SummaryValueType::Text},       // FieldEditRead::StatusText: "none", "applied", "ignored: ..."
};
constexpr std::size_t kFieldColumnCount = sizeof kFieldColumns / sizeof kFieldColumns[0];

// The texts of kFieldColumns for a measurement's field as the roads show it
// (FieldOfMeasurement), in their order.
std::array<std::string, kFieldColumnCount> FieldColumnTexts(const MeasurementField& shown);

// A fitted field's corners as the ring of a polygon: J1 first, then round
// counter-clockwise as seen from above (GeoJSON's right-hand rule, and the
// way the walked outlines run), not closed. Empty for a field not fitted.
std::vector<GeoPosition> FieldRing(const FittedField& field);

}  // namespace ostrel
