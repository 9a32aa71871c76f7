// What the map page says the user did to the field: one message per action,
// posted as the text "field-edit:" and a JSON object,
//     {"verb": "move", "revision": 7, "corner": 2, "at": [30.5272, 114.3209]}
// positions WGS-84 [latitude, longitude], boxes [south, west, north, east].
//
// The page is outside input: every message is read as data and checked
// before anything is done with it. Its verb is one of a fixed list, its
// revision a whole number, its corners whole numbers under kMostSides + 1,
// its positions finite numbers within the Earth's degrees, its box the right
// way round, and its text at most kMostEditMessageBytes. Anything else is no
// message, with the reason why (for the trace). Whether a corner exists is
// for the edit to say (field_edit_session.hpp), which knows the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "field_geometry.hpp"

namespace ostrel {

constexpr std::size_t kMostEditMessageBytes = 4096;
constexpr const char kFieldEditMessagePrefix[] = "field-edit:";

enum class EditVerb {
    PreviewMove,  // a corner being dragged: show its figures, change nothing
    PreviewAdd,   // a new corner being dragged out of a side
    Move,
    Add,
    Remove,
    LeaveOut,     // the walk's fixes in a box left out, or taken back
    Undo,
    Redo,
    Context,      // the user asked for the menu: the corner under the mouse, the view
};

struct GeoBox {
    double south = 0.0;
    double west = 0.0;
    double north = 0.0;
    double east = 0.0;

    bool Holds(double latitude, double longitude) const {
        return south <= latitude && latitude <= north && west <= longitude && longitude <= east;
    }
};

struct EditMessage {
    EditVerb verb = EditVerb::Undo;
    std::uint64_t revision = 0;  // of the field the page showed
    // Move, Remove, PreviewMove: the corner; Add, PreviewAdd: the corner the
    // new one comes after; Context: the corner asked about, if any.
    std::optional<std::size_t> corner;
    GeoPosition at;              // Move, Add and their previews
    GeoBox box;                  // LeaveOut; Context: the view
};

struct EditMessageRead {
    std::optional<EditMessage> message;
    std::string whyNot;  // when there is none: why, in English
};

// True for a page message meant for the edit (the prefix), which
// ReadEditMessage then reads.
bool IsEditMessage(std::string_view text);

EditMessageRead ReadEditMessage(std::string_view text);

}  // namespace ostrel
