#include "field_edit.hpp"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>

#include "corner_polygon.hpp"
#include "earth_position.hpp"
#include "side_selection.hpp"

namespace ostrel {

bool FieldEdit::operator==(const FieldEdit& other) const {
    if (excluded != other.excluded || corners.has_value() != other.corners.has_value()) return false;
    if (!corners) return true;
    if (corners->size() != other.corners->size()) return false;
    for (std::size_t k = 0; k < corners->size(); ++k) {
        if ((*corners)[k].latitude != (*other.corners)[k].latitude ||
            (*corners)[k].longitude != (*other.corners)[k].longitude) {
            return false;
        }
    }
    return true;
}

CornersFault HandCornersFault(const std::vector<GeoPosition>& corners) {
    if (corners.size() < kFewestHandCorners) return CornersFault::TooFew;
    if (corners.size() > kMostSides) return CornersFault::TooMany;
    for (const GeoPosition& c : corners) {
        if (!IsPositionOnEarth(c.latitude, c.longitude)) return CornersFault::NotOnEarth;
    }
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
    for (const GeoPosition& c : corners) {
        double metres = 0.0;
        earth.Inverse(corners.front().latitude, corners.front().longitude, c.latitude, c.longitude, metres);
        if (!(metres <= kFarthestHandCornerMetres)) return CornersFault::TooFar;
    }
    if (CornersCross(corners)) return CornersFault::SidesCross;
    const double area = MeasureCornerPolygon(corners).area;
    if (!(area >= kSmallestHandArea) || !std::isfinite(area)) return CornersFault::NoArea;
    return CornersFault::None;
}

std::string CornersFaultText(CornersFault fault) {
    switch (fault) {
        case CornersFault::None: return "";
        case CornersFault::TooFew: return "fewer than " + std::to_string(kFewestHandCorners) + " corners";
        case CornersFault::TooMany: return "more than " + std::to_string(kMostSides) + " corners";
        case CornersFault::NotOnEarth: return "a corner that is no position on Earth";
        case CornersFault::TooFar: return "corners more than 100 km apart";
        case CornersFault::SidesCross: return "sides that cross";
        case CornersFault::NoArea: return "an area under a square metre";
    }
    return "";
}

Walk WithFixesLeftOut(Walk walk, const std::vector<std::size_t>& excluded) {
    walk.leftOut.clear();
    for (const std::size_t i : excluded) {
        if (i < walk.points.size()) walk.leftOut.push_back(i);
    }
    std::sort(walk.leftOut.begin(), walk.leftOut.end());
    walk.leftOut.erase(std::unique(walk.leftOut.begin(), walk.leftOut.end()), walk.leftOut.end());
    return walk;
}

FittedField ApplyHandCorners(FittedField field, const std::vector<GeoPosition>& corners) {
    if (HandCornersFault(corners) != CornersFault::None) return field;
    field.corners = InBoundaryOrder(corners);
    CornerPolygon polygon = MeasureCornerPolygon(field.corners);
    field.sideLengths = std::move(polygon.sideLengths);
    field.area = polygon.area;
    field.perimeter = polygon.perimeter;
    field.area95 = 0.0;
    field.byHand = true;
    field.cleanedLength = 0.0;
    field.status = FieldStatus::Fitted;
    return field;
}

CornerChanges CompareCorners(const std::vector<GeoPosition>& fitted, const std::vector<GeoPosition>& byHand) {
    const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
    std::vector<bool> fittedKept(fitted.size(), false);
    int kept = 0;
    for (const GeoPosition& h : byHand) {
        for (std::size_t j = 0; j < fitted.size(); ++j) {
            if (fittedKept[j]) continue;
            double metres = 0.0;
            earth.Inverse(h.latitude, h.longitude, fitted[j].latitude, fitted[j].longitude, metres);
            if (metres <= kSameCornerMetres) {
                fittedKept[j] = true;
                ++kept;
                break;
            }
        }
    }
    CornerChanges changes;
    const int handOthers = static_cast<int>(byHand.size()) - kept;
    const int fittedOthers = static_cast<int>(fitted.size()) - kept;
    changes.moved = std::min(handOthers, fittedOthers);
    changes.added = handOthers - changes.moved;
    changes.removed = fittedOthers - changes.moved;
    return changes;
}

EditedField FieldUnderEdit(const Walk& walk, const FieldEdit& edit) {
    EditedField edited;
    edited.field = FitField(edit.excluded.empty() ? walk : WithFixesLeftOut(walk, edit.excluded));
    if (edit.corners && HandCornersFault(*edit.corners) == CornersFault::None) {
        edited.changes = CompareCorners(edited.field.corners, *edit.corners);
        edited.field = ApplyHandCorners(std::move(edited.field), *edit.corners);
    }
    return edited;
}

}  // namespace ostrel
