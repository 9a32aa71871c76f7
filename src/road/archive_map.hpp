// The archive on the main window's map: the fields listed, drawn at once by
// the page's OstrelShowArchive, and the page's word that one was clicked.
//
// The call's one argument is a JSON text, {"fields": [F, ...]}, one F per
// row listed and in the list's order, so that a field's place in the array
// is the row's place in the list: {"ring": [[lat, lon], ...]} (WGS-84
// degrees, at most kArchiveRingPoints points, not closed) for a field with a
// ring, {"at": [lat, lon]} for one with only its centroid, null for a row
// with neither. The page answers a click with "archive-open:" and
// {"index": N}, the field's place in that array.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "archive_list.hpp"
#include "page_document.hpp"

namespace ostrel {

inline constexpr const char kArchiveOpenMessagePrefix[] = "archive-open:";
inline constexpr const char kShowArchiveFunction[] = "OstrelShowArchive";

// The call that shows the rows listed.
PageCall ShowArchiveCall(const ArchiveList& list);

// Whether a page message is about the archive (its prefix).
bool IsArchiveMessage(std::string_view message);

// The place in the list that an "archive-open:" message names: a whole
// number below `shownCount`, read as data; none for anything else (another
// prefix, text that is not JSON, a number out of range, a fraction, keys
// other than "index").
std::optional<std::size_t> ArchiveOpenIndex(std::string_view message, std::size_t shownCount);

}  // namespace ostrel
