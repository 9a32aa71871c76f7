// One measurement of the archive window's list, made once from its summary
// row on the thread that reads the archive: the row's cells as the summary
// gives them (for the export of the rows listed), and what the list filters
// and sorts on, worked out once so that a keystroke in the filter box only
// compares numbers and bytes.
//
// The shape kept for the map is small whatever the walk's length: the fitted
// field's ring where there is one, else the walked outline, brought down to
// at most kArchiveRingPoints points; a measurement without either (a track)
// is shown as its centroid.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch_summary.hpp"
#include "field_geometry.hpp"

namespace ostrel {

// The most points of a ring sent to the map for one field.
inline constexpr std::size_t kArchiveRingPoints = 64;

// A stamp with no time in it sorts after every other (and an absent figure
// is NaN): empty cells go last, whichever way a column is sorted.
inline constexpr std::int64_t kNoStamp = INT64_MIN;

class ArchiveRow {
public:
    ArchiveRow() = default;

    // The row of a measurement read (SummaryRecord::IsRead), its shapes
    // simplified when the record carries them.
    explicit ArchiveRow(const SummaryRecord& record);

    // The cell as the summary has it; "" for a column the row has not.
    std::string_view Cell(SummaryColumnIndex column) const;

    // The summary's row again, for writing the rows listed (no shapes).
    SummaryRecord Record() const;

    // The figures the list shows and sorts by: NaN where the cell is empty.
    double areaM2 = 0.0;    // the fitted field's where it has one, else the walk's
    double areaMu = 0.0;
    double lengthM = 0.0;   // area kinds: the perimeter (the field's, else the walk's); others the track's length
    double vsDevice = 0.0;  // percent
    std::int64_t stampSeconds = kNoStamp;  // UTC seconds since 1970
    std::int32_t stampDay = INT32_MIN;     // the stamp's calendar day, in its own zone (DaysFromCivil)
    bool edited = false;
    bool areaKind = false;
    // The track of the file this row is of; 1 for a file of one track.
    int track = 1;
    std::string kind;       // the summary's kind name ("Area", ...)
    std::string lowerName;  // the file's name (its last path component), ASCII letters lower-cased

    // WGS-84; empty when the measurement has no ring.
    std::vector<GeoPosition> ring;
    bool hasCentre = false;
    GeoPosition centre;

private:
    std::string m_cells;  // every cell, each followed by '\0'
    std::array<std::uint32_t, kSummaryColumnCount + 1> m_starts{};
};

// "面积", "车载", "长宽", "距离" for the summary's kind names; the name
// itself for any other.
std::string KindShownAs(std::string_view kindName);

// Seconds since 1970 (UTC) of an ISO 8601 stamp "YYYY-MM-DDThh:mm:ss" with
// "Z" or "+hh:mm"/"-hh:mm", and the calendar day of its date part; false for
// any other text.
bool ParseStamp(std::string_view text, std::int64_t* seconds, std::int32_t* day);

// Points of `ring` kept for the map: at most `maxPoints` (Douglas-Peucker
// by count, in a local plane), the order kept.
std::vector<GeoPosition> SimplifiedRing(const std::vector<GeoPosition>& ring, std::size_t maxPoints);

}  // namespace ostrel
