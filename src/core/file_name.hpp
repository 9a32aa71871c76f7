// A path's file name and its extension, and the names of formats as users
// type them: on the command line, in a save dialog, at the end of a name.
//
// Users write ".KML", "--format GeoJSON" or "-o Summary.CSV" as readily as
// the lower-case forms, so every such name is compared here, ignoring the
// case of ASCII letters; other bytes (a Chinese name, say) must match as they
// stand.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace ostrel {

// The file-name part of a path: what follows its last '/' (the whole path
// when it holds none).
std::string_view FileNameOf(std::string_view path);

// The extension of the path's file name: what follows its last '.', without
// the dot; empty when the name holds no dot. A name that is all extension
// (".kml") has one.
std::string_view ExtensionOf(std::string_view path);

// The user's edit of a measurement's field lives beside its file, as
// FILE + kFieldEditSuffix; one that could not be used is put aside as that +
// kSetAsideSuffix. True for either name: each belongs to its measurement and
// is no measurement of its own.
constexpr std::string_view kFieldEditSuffix = ".ostrel.json";
constexpr std::string_view kSetAsideSuffix = ".broken";
bool IsFieldEditFileName(std::string_view fileName);

// True when the two texts are equal once ASCII letters are taken in one case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The value a table gives for `name`, compared ignoring case; none for a name
// the table does not hold. Tables are small: they are searched in order.
template <typename Value, std::size_t N>
std::optional<Value> ValueNamed(const std::pair<std::string_view, Value> (&table)[N], std::string_view name) {
    for (const auto& [known, value] : table) {
        if (EqualsIgnoringCase(name, known)) return value;
    }
    return std::nullopt;
}

}  // namespace ostrel
