/*
 * Refuses a target that is not CSV before anything is opened, then adds the shown rows' records to
 * one SummaryText, committed only once every row has been accepted.
 */
#include "archive_export.hpp"

#include "summary_text.hpp"

namespace ostrel {

Outcome ExportListedRows(const ArchiveList& list, const std::string& path) {
    if (SummaryFormatOfPath(path) != SummaryFormat::Csv) {
        return Failure{path, 0, "the archive's rows are written as CSV (.csv)"};
    }
    SummaryText text(SummaryFormat::Csv);
    if (Outcome opened = text.Open(path); !opened) return opened;
    for (const std::size_t row : list.ShownRows()) {
        if (Outcome added = text.Add(list.Row(row).Record()); !added) return added;
    }
    return text.Commit();
}

}  // namespace ostrel
