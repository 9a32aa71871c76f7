// The archive window's list without the window: every row read so far, and
// the rows shown, as indices into them, filtered and sorted. A change of the
// filter or the order recomputes only the indices, from figures each row
// worked out once (archive_row.hpp), so that 20,000 rows are filtered
// between two keystrokes and 100,000 scroll as 100 do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive_row.hpp"

namespace ostrel {

// The list's columns, left to right.
enum class ArchiveColumn { Date, Kind, AreaM2, AreaMu, Length, VsDevice, Edited, File, Count };

// The column's heading: "日期", "类型", "面积(平方米)", ...
const char* ArchiveColumnHeading(ArchiveColumn column);

// What the list shows of a row in a column: the stamp as the summary has it,
// the kind in Chinese, figures as the summary wrote them, "是" or "" for an
// edit, the file's path.
std::string ArchiveCellText(const ArchiveRow& row, ArchiveColumn column);

struct ArchiveFilter {
    std::string name;                // text within the file's name, any case (ASCII); "" for every name
    std::optional<std::int32_t> fromDay;  // the first day shown (DaysFromCivil, clock_time.hpp), none for no limit
    std::optional<std::int32_t> toDay;    // the last day shown
    std::string kind;                // the summary's kind name; "" for every kind
};

// Whether the row passes: a date range leaves out rows without a stamp.
bool PassesFilter(const ArchiveRow& row, const ArchiveFilter& filter);

class ArchiveList {
public:
    // Adds rows after those there; the rows shown are recomputed.
    void Add(std::vector<ArchiveRow> rows);

    // Shows the rows that pass, in the order asked for.
    void SetFilter(ArchiveFilter filter);
    const ArchiveFilter& Filter() const { return m_filter; }

    // Orders the rows shown by a column: numbers by their value, dates by
    // their time, texts by their bytes; the same column again reverses. Rows
    // equal in the column, and rows with an empty cell (last, either way),
    // keep the order they were read in.
    void SortBy(ArchiveColumn column, bool ascending);
    // The column clicked: by it ascending, or reversed when it already orders.
    void ClickColumn(ArchiveColumn column);
    ArchiveColumn SortColumn() const { return m_sortColumn; }
    bool Ascending() const { return m_ascending; }

    std::size_t RowCount() const { return m_rows.size(); }
    const ArchiveRow& Row(std::size_t index) const { return m_rows[index]; }

    // The rows shown, first to last, as indices into the rows.
    std::size_t ShownCount() const { return m_shown.size(); }
    std::size_t RowOfShown(std::size_t shownIndex) const { return m_shown[shownIndex]; }
    const ArchiveRow& Shown(std::size_t shownIndex) const { return m_rows[m_shown[shownIndex]]; }
    const std::vector<std::size_t>& ShownRows() const { return m_shown; }

    // The kinds among the rows, in the order of kMeasurementKinds, any other after.
    std::vector<std::string> Kinds() const;

private:
    void Recompute();

    std::vector<ArchiveRow> m_rows;
    std::vector<std::size_t> m_shown;
    ArchiveFilter m_filter;
    ArchiveColumn m_sortColumn = ArchiveColumn::Date;
    bool m_ascending = true;
};

}  // namespace ostrel
