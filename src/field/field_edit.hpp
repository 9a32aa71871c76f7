// The user's edit of a field: corners placed by hand, fixes of the walk left
// out, or both. The walk itself is never changed; the edit is applied to it
// each time the field is worked out.
//
// With fixes left out, the field is fitted again from the rest of the walk
// (with its interval, as any fitted field). With corners, those corners are
// the field: its area is that of the polygon as drawn, with no interval, for
// no walk can say how far a hand-placed corner is from the truth.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "field_walk.hpp"
#include "fitted_field.hpp"

namespace ostrel {

struct FieldEdit {
    // WGS-84, in order round the field; none: the field is fitted.
    std::optional<std::vector<GeoPosition>> corners;
    // Indices of the walk's points, ascending, each once.
    std::vector<std::size_t> excluded;

    bool Empty() const { return !corners && excluded.empty(); }
    bool operator==(const FieldEdit& other) const;
    bool operator!=(const FieldEdit& other) const { return !(*this == other); }
};

// Why corners placed by hand make no field: they make one with at least
// kFewestHandCorners and at most kMostSides corners, each a position on
// Earth within kFarthestHandCornerMetres of the first, sides that do not
// cross and an area of kSmallestHandArea at least
// (corners on one line enclose next to nothing, not nothing, on the
// ellipsoid).
constexpr std::size_t kFewestHandCorners = 3;
constexpr double kSmallestHandArea = 1.0;  // square metres
// No corner lies farther than this from the first: a field is far smaller,
// and over larger spans the plane in which the sides are checked for
// crossing no longer stands for the ellipsoid.
constexpr double kFarthestHandCornerMetres = 100000.0;
enum class CornersFault { None, TooFew, TooMany, NotOnEarth, TooFar, SidesCross, NoArea };
CornersFault HandCornersFault(const std::vector<GeoPosition>& corners);
// In English, for files and traces: "sides that cross".
std::string CornersFaultText(CornersFault fault);

// The walk with the edit's fixes left out (Walk::leftOut); indices beyond the
// walk are dropped.
Walk WithFixesLeftOut(Walk walk, const std::vector<std::size_t>& excluded);

// The fitted field with corners placed by hand in place of its own, in the
// boundary table's order (InBoundaryOrder). Corners that make no field
// (HandCornersFault) are not taken: the fitted field stands.
FittedField ApplyHandCorners(FittedField fitted, const std::vector<GeoPosition>& corners);

// How the hand-placed corners differ from the fitted ones: corners within
// kSameCornerMetres of a fitted corner are kept; of the others, as many as
// pair with a fitted corner not kept are moved, the rest of the hand
// corners added and the rest of the fitted ones removed.
// Two centimetres: far below what a receiver can tell, and above what
// writing a corner to seven decimals of a degree moves it (an edit written
// by another program).
constexpr double kSameCornerMetres = 0.02;
struct CornerChanges {
    int moved = 0;
    int added = 0;
    int removed = 0;

    bool Any() const { return moved + added + removed > 0; }
};
CornerChanges CompareCorners(const std::vector<GeoPosition>& fitted, const std::vector<GeoPosition>& byHand);

struct EditedField {
    FittedField field;      // the edit applied
    CornerChanges changes;  // hand corners against those fitted to the same fixes
};

// The walk's field under the edit: fitted to the walk with the edit's fixes
// left out, then the edit's corners in place of the fitted ones.
EditedField FieldUnderEdit(const Walk& walk, const FieldEdit& edit);

}  // namespace ostrel
