/*
 * Keeps the rows in reading order and derives from them a list of indices, the rows shown. Adding
 * rows, changing the filter or changing the order each end in Recompute, which filters from
 * scratch, moves rows with an empty sort cell to the end and sorts the rest. Cell texts come from
 * the summary's own strings, while sorting uses the numbers stored in the row, so the display
 * format has no effect on the order.
 */
#include "archive_list.hpp"

#include <algorithm>
#include <cmath>

#include "measurement.hpp"

namespace ostrel {
namespace {

// Indexed by ArchiveColumn, so the order must match the enum; the assertion below catches a wrong
// count but not two headings swapped.
constexpr const char* kHeadings[] = {"日期", "类型", "面积(平方米)", "面积(亩)", "长度(米)", "与设备差(%)", "已修改", "文件"};
static_assert(std::size(kHeadings) == static_cast<std::size_t>(ArchiveColumn::Count));

// The cell a figure's column shows, as the summary wrote it.
std::string_view FigureCell(const ArchiveRow& row, ArchiveColumn column) {
    // The first cell that is not empty wins, so the order of the columns passed is their
    // preference: the field's figure before the plain one.
    const auto first = [&row](std::initializer_list<SummaryColumnIndex> columns) {
        for (const SummaryColumnIndex c : columns) {
            if (!row.Cell(c).empty()) return row.Cell(c);
        }
        return std::string_view();
    };
    switch (column) {
        case ArchiveColumn::AreaM2: return first({kFieldAreaM2Column, kAreaM2Column});
        case ArchiveColumn::AreaMu: return first({kFieldAreaMuColumn, kAreaMuColumn});
        case ArchiveColumn::Length:
            // One column serves two lengths: the perimeter for an area, the track's length for
            // anything else.
            return row.areaKind ? first({kFieldPerimeterColumn, kPerimeterColumn}) : row.Cell(kTrackLengthColumn);
        case ArchiveColumn::VsDevice: return row.Cell(kAreaVsDeviceColumn);
        default: return {};
    }
}

double FigureOf(const ArchiveRow& row, ArchiveColumn column) {
    switch (column) {
        case ArchiveColumn::AreaM2: return row.areaM2;
        case ArchiveColumn::AreaMu: return row.areaMu;
        case ArchiveColumn::Length: return row.lengthM;
        case ArchiveColumn::VsDevice: return row.vsDevice;
        default: return 0.0;
    }
}

// A kind missing from the table gets the table's length as its rank, one past the last known kind,
// so unknown kinds sort after the known ones.
int KindRank(const std::string& kind) {
    int rank = 0;
    for (const MeasurementKindNames& known : kMeasurementKinds) {
        if (kind == known.name) return rank;
        ++rank;
    }
    return rank;
}

}  // namespace

const char* ArchiveColumnHeading(ArchiveColumn column) {
    const auto at = static_cast<std::size_t>(column);
    return at < std::size(kHeadings) ? kHeadings[at] : "";
}

std::string ArchiveCellText(const ArchiveRow& row, ArchiveColumn column) {
    switch (column) {
        case ArchiveColumn::Date: {
            // "2015-04-09 20:25:00+08:00": read as a date and a time, its zone kept.
            std::string stamp(row.Cell(kStampColumn));
            // Index 10 is the place just after YYYY-MM-DD; a shorter or empty stamp is shown
            // unchanged.
            if (stamp.size() > 10 && stamp[10] == 'T') stamp[10] = ' ';
            return stamp;
        }
        case ArchiveColumn::Kind: return KindShownAs(row.kind);
        case ArchiveColumn::Edited: return row.edited ? "是" : "";
        case ArchiveColumn::File: {
            // A later track of a log of several as the commands name it: FILE#N.
            std::string file(row.Cell(kFileColumn));
            if (row.track > 1) file += "#" + std::to_string(row.track);
            return file;
        }
        default: return std::string(FigureCell(row, column));
    }
}

bool PassesFilter(const ArchiveRow& row, const ArchiveFilter& filter) {
    if (!filter.kind.empty() && row.kind != filter.kind) return false;
    if (filter.fromDay || filter.toDay) {
        if (row.stampSeconds == kNoStamp) return false;
        if (filter.fromDay && row.stampDay < *filter.fromDay) return false;
        if (filter.toDay && row.stampDay > *filter.toDay) return false;
    }
    // The filter's text is compared as it stands: SetFilter has lowered it, and a direct caller
    // must do so too.
    return filter.name.empty() || row.lowerName.find(filter.name) != std::string::npos;
}

void ArchiveList::Add(std::vector<ArchiveRow> rows) {
    if (rows.empty()) return;
    if (m_rows.empty()) {
        m_rows = std::move(rows);
    } else {
        m_rows.reserve(m_rows.size() + rows.size());
        for (ArchiveRow& row : rows) m_rows.push_back(std::move(row));
    }
    // Each call filters and sorts all rows again, so one large batch costs less than many small
    // ones.
    Recompute();
}

void ArchiveList::SetFilter(ArchiveFilter filter) {
    // Only A to Z change; the bytes of UTF-8 characters beyond ASCII lie outside that range and
    // stay intact.
    for (char& c : filter.name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    m_filter = std::move(filter);
    Recompute();
}

void ArchiveList::SortBy(ArchiveColumn column, bool ascending) {
    m_sortColumn = column;
    m_ascending = ascending;
    Recompute();
}

void ArchiveList::ClickColumn(ArchiveColumn column) {
    // A new list is already ordered by ascending date, so a first click on the date column turns
    // it descending.
    SortBy(column, column == m_sortColumn ? !m_ascending : true);
}

// Goes over all rows, not only those shown, so the current filter does not shorten the result.
std::vector<std::string> ArchiveList::Kinds() const {
    std::vector<std::string> kinds;
    for (const ArchiveRow& row : m_rows) {
        if (std::find(kinds.begin(), kinds.end(), row.kind) == kinds.end()) kinds.push_back(row.kind);
    }
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const std::string& a, const std::string& b) { return KindRank(a) < KindRank(b); });
    return kinds;
}

void ArchiveList::Recompute() {
    m_shown.clear();
    m_shown.reserve(m_rows.size());
    // Indices go in ascending, which is the reading order that the stable steps below preserve
    // among equals.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (PassesFilter(m_rows[i], m_filter)) m_shown.push_back(i);
    }
    // Empty cells are put last first, then the rest ordered; a stable sort
    // keeps the reading order among equals.
    const ArchiveColumn column = m_sortColumn;
    const bool up = m_ascending;
    // A NaN compares false with everything and would break the ordering std::stable_sort requires,
    // so such rows are set apart first.
    const auto empty = [this, column](std::size_t i) {
        const ArchiveRow& row = m_rows[i];
        switch (column) {
            case ArchiveColumn::Date: return row.stampSeconds == kNoStamp;
            case ArchiveColumn::AreaM2:
            case ArchiveColumn::AreaMu:
            case ArchiveColumn::Length:
            case ArchiveColumn::VsDevice: return std::isnan(FigureOf(row, column));
            default: return false;
        }
    };
    // `filled` marks the end of the rows with a value; both sorts stop there, which keeps the
    // empty ones last in either direction.
    const auto filled = std::stable_partition(m_shown.begin(), m_shown.end(), [&](std::size_t i) { return !empty(i); });
    const auto before = [this, column](std::size_t a, std::size_t b) {
        const ArchiveRow& x = m_rows[a];
        const ArchiveRow& y = m_rows[b];
        switch (column) {
            case ArchiveColumn::Date: return x.stampSeconds < y.stampSeconds;
            case ArchiveColumn::Kind: return KindRank(x.kind) < KindRank(y.kind) ||
                                             (KindRank(x.kind) == KindRank(y.kind) && x.kind < y.kind);
            case ArchiveColumn::Edited: return x.edited < y.edited;
            case ArchiveColumn::File:
                return x.Cell(kFileColumn) != y.Cell(kFileColumn) ? x.Cell(kFileColumn) < y.Cell(kFileColumn)
                                                                  : x.track < y.track;
            default: return FigureOf(x, column) < FigureOf(y, column);
        }
    };
    if (up) {
        std::stable_sort(m_shown.begin(), filled, before);
    } else {
        // Descending swaps the arguments rather than negating the result: a negated comparison
        // would call equal rows each before the other, which the sort forbids. Rows 3 and 7 with
        // the same area thus stay 3, 7 both ways.
        std::stable_sort(m_shown.begin(), filled, [&before](std::size_t a, std::size_t b) { return before(b, a); });
    }
}

}  // namespace ostrel
