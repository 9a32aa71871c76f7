#include "field_figures.hpp"

#include <optional>

#include "area_units.hpp"

namespace ostrel {

std::array<std::string, kFieldColumnCount> FieldColumnTexts(const MeasurementField& shown) {
    const FittedField& field = shown.field;
    const auto text = [](Figure figure, std::optional<double> value) { return FigureText(figure, value).value_or(""); };
    const CleaningCounts& cleaning = field.cleaning;
    std::optional<double> area, area95, mu, perimeter, corners, cleanedLength;
    if (field.IsFitted()) {
        area = field.area;
        if (!field.byHand) area95 = field.area95;
        mu = SquareMetresToMu(field.area);
        perimeter = field.perimeter;
        corners = static_cast<double>(field.corners.size());
    }
    if (field.status == FieldStatus::OpenTrack) cleanedLength = field.cleanedLength;
    return {
        text(Figure::FieldAreaM2, area),
        text(Figure::FieldArea95, area95),
        text(Figure::FieldAreaMu, mu),
        text(Figure::FieldPerimeter, perimeter),
        text(Figure::FieldCorners, corners),
        text(Figure::PointsRemoved, cleaning.Removed()),
        text(Figure::PointsMerged, cleaning.standingFixes),
        text(Figure::CleanedLength, cleanedLength),
        FieldStatusCode(field.status),
        field.byHand ? "true" : "false",
        shown.Edited() ? "true" : "false",
        shown.edit.StatusText(),
    };
}

std::vector<GeoPosition> FieldRing(const FittedField& field) {
    if (!field.IsFitted() || field.corners.empty()) return {};
    // The corners are numbered clockwise: J1, then back the other way round.
    std::vector<GeoPosition> ring;
    ring.reserve(field.corners.size());
    ring.push_back(field.corners.front());
    ring.insert(ring.end(), field.corners.rbegin(), field.corners.rend() - 1);
    return ring;
}

}  // namespace ostrel
