// A field report written as one PDF file: a page per measurement (more where
// its corner table runs long), numbered over the file, with an outline entry
// per measurement. Fonts are embedded as subsets of the glyphs used.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "outcome.hpp"
#include "output_file.hpp"
#include "report_base_map.hpp"
#include "report_document.hpp"
#include "report_measurement.hpp"

namespace ostrel {

// Told after each page: pages done so far, pages in all.
using ReportProgress = std::function<void(int pagesDone, int pageCount)>;

// Writes the report to `path` through a temporary file beside it, renamed
// into place only when the whole file is written: a failure (a missing or
// read-only folder, a folder at `path`, a full disk) leaves no partial file
// and any earlier file at `path` as it was. A failure names the path
// ("PATH: cannot write: REASON", with the errno where there is one), or is
// "nothing to report" alone for no measurements. `baseMap` may be null: the
// maps then have a graticule on a plain background.
Outcome WriteReportPdf(const std::string& path, const std::vector<ReportMeasurement>& measurements,
                       const ReportOptions& options, ReportBaseMap* baseMap, const ReportProgress& progress = {});

// The same in two steps, for a caller that wants a bad path refused before
// it loads what it reports: OpenReportFile starts the temporary file (a
// folder at the target is refused at once, with "Is a directory", rather
// than after every page is drawn), WriteReportPdf draws into it, and the
// caller commits it (OutputFile::Commit). After a failure nothing was
// committed, and the OutputFile removes its temporary file when it goes.
Outcome OpenReportFile(OutputFile& file);
Outcome WriteReportPdf(OutputFile& file, const std::vector<ReportMeasurement>& measurements,
                       const ReportOptions& options, ReportBaseMap* baseMap, const ReportProgress& progress = {});

}  // namespace ostrel
