// The report road: from the paths a user named to one PDF file in place.
// The files are found as the summary finds them (SummaryWalk: the same
// order, the same files skipped), the output is started before anything is
// read (a bad path is told at once), each file is loaded (a page per track
// of a log; "FILE#N" for its N-th alone), its field worked
// out with the user's edit beside it (FieldOfMeasurement) and made a page
// (ReportOfMeasurement), and the pages
// are drawn and committed. The road never prints: it tells the caller of
// each file skipped and of its progress, and gives back how it ended.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "outcome.hpp"
#include "report_base_map.hpp"
#include "report_document.hpp"

namespace ostrel {

enum class ReportStep {
    Files,  // a file loaded, or skipped
    Pages,  // a page drawn
};

struct ReportRequest {
    std::vector<std::string> paths;  // files and folders
    std::string output;              // the PDF file
    ReportOptions options;
    ReportBaseMap* baseMap = nullptr;  // null: a graticule on a plain background
    // A file that gives no page: the failure names it, with the reason (a
    // folder that cannot be listed, DescribeLoadFailure); the report goes on
    // without it.
    std::function<void(const Failure& skipped)> skipped;
    // How many files are done of how many, once before the first and after
    // each; then how many pages, after each.
    std::function<void(ReportStep step, std::size_t done, std::size_t total)> progress;
};

struct ReportRoadResult {
    // The operands that do not exist; when there is one, nothing was read
    // or written.
    std::vector<std::string> missing;
    // Done when the report is in place. Else why not: an operand does not
    // exist (the first is named), the output cannot be written ("PATH:
    // cannot write: ..."), or no file among the paths is a measurement.
    // Nothing is left at the output's place then, and what stood there
    // stays as it was.
    Outcome written;
};

ReportRoadResult WriteFieldReport(const ReportRequest& request);

}  // namespace ostrel
