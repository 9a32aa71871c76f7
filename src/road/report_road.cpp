#include "report_road.hpp"

#include <memory>
#include <utility>

#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "output_file.hpp"
#include "report_of_measurement.hpp"
#include "report_pdf.hpp"
#include "summary_walk.hpp"

namespace ostrel {
namespace {

void Tell(const ReportRequest& request, ReportStep step, std::size_t done, std::size_t total) {
    if (request.progress) request.progress(step, done, total);
}

// The bytes are hashed as they are read, so that an edit saved for another
// file's walk is not applied (field_edit_file.hpp).
const ReadOptions kReportReading = [] {
    ReadOptions options;
    options.sha256 = true;
    return options;
}();

void Skip(const ReportRequest& request, const std::string& path, std::string reason) {
    if (request.skipped) request.skipped(Failure{path, 0, std::move(reason)});
}

}  // namespace

ReportRoadResult WriteFieldReport(const ReportRequest& request) {
    ReportRoadResult result;
    // The report file itself, found again in a folder being reported (a
    // second run into the same folder), is no measurement.
    SummaryWalk walk(request.paths, {request.output});
    if (!walk.Missing().empty()) {
        result.missing = walk.Missing();
        result.written = Failure{result.missing.front(), 0, "no such file or folder"};
        return result;
    }
    // The report holds every page's measurement until the PDF is drawn, so
    // the list of files costs nothing beside it, and gives the progress its total.
    std::vector<SummaryEntry> entries;
    for (SummaryEntry entry; walk.Next(entry);) entries.push_back(std::move(entry));

    OutputFile file(request.output);
    result.written = OpenReportFile(file);
    if (!result.written) return result;

    std::vector<ReportMeasurement> measurements;
    auto scratch = std::make_unique<LoadedMeasurement>();
    Tell(request, ReportStep::Files, 0, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SummaryEntry& entry = entries[i];
        if (!entry.problem.empty()) {
            Skip(request, entry.path, entry.problem);
        } else if (const LoadState state = LoadMeasurement(entry.path, *scratch, kReportReading);
                   state.status == LoadStatus::Loaded) {
            // Worked out here once: the page's table, map and area all take this one.
            measurements.push_back(ReportOfMeasurement(*scratch, FieldOfMeasurement(*scratch)));
        } else {
            Skip(request, entry.path, DescribeLoadFailure(state));
        }
        Tell(request, ReportStep::Files, i + 1, entries.size());
    }
    if (measurements.empty()) {
        result.written = Failure{"nothing to report", 0, "no measurement among the paths"};
        return result;
    }

    const auto pageDone = [&request](int done, int count) {
        Tell(request, ReportStep::Pages, static_cast<std::size_t>(done), static_cast<std::size_t>(count));
    };
    result.written = WriteReportPdf(file, measurements, request.options, request.baseMap, pageDone);
    if (result.written) result.written = file.Commit();
    return result;
}

}  // namespace ostrel
