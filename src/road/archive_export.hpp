// The archive window's 导出所列: the rows listed, in the list's order,
// written as `summary` writes its rows (summary_text.hpp): a CSV with the
// .csvt and .prj beside it, all of it in place or none.
#pragma once

#include <string>

#include "archive_list.hpp"
#include "outcome.hpp"

namespace ostrel {

// Writes the rows shown to `path` (.csv, any case). A failure naming the path
// for another extension, and with the errno of the write for a file that
// could not be written; nothing is left at the path then.
Outcome ExportListedRows(const ArchiveList& list, const std::string& path);

}  // namespace ostrel
