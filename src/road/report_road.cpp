#include "report_road.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "output_file.hpp"
#include "report_of_measurement.hpp"
#include "report_pdf.hpp"
#include "summary_walk.hpp"
#include "track_reference.hpp"

namespace ostrel {
namespace {

void Tell(const ReportRequest& request, ReportStep step, std::size_t done, std::size_t total) {
    if (request.progress) request.progress(step, done, total);
}

void Skip(const ReportRequest& request, const std::string& path, std::string reason) {
    if (request.skipped) request.skipped(Failure{path, 0, std::move(reason)});
}

// The pages of one file: each track asked for, its field worked out here
// once (the page's table, map and area all take this one), from one reading
// of the file. `only` names one track; 0 takes them all.
void AddPages(const ReportRequest& request, const std::string& path, int only, LoadedMeasurement& scratch,
              std::vector<ReportMeasurement>& measurements) {
    MeasurementPlan plan = PlanMeasurement(path);
    if (!plan.HoldsMeasurement()) return Skip(request, path, DescribeLoadFailure(plan.failure));
    // The bytes are hashed as they are read, so that an edit saved for
    // another file's walk is not applied (field_edit_file.hpp).
    ReadOptions reading;
    reading.sha256 = true;
    reading.track = std::max(1, only);
    for (;;) {
        const LoadState state = ReadMeasurement(plan, scratch, reading);
        if (state.status != LoadStatus::Loaded) return Skip(request, path, DescribeLoadFailure(state));
        if (scratch.HoldsOnlyWaypoints()) {
            return Skip(request, path, "only waypoints (" + std::to_string(scratch.waypoints) + "), no track or route");
        }
        measurements.push_back(ReportOfMeasurement(scratch, FieldOfMeasurement(scratch)));
        if (only > 0 || reading.track >= scratch.trackCount) return;
        ++reading.track;
    }
}

}  // namespace

ReportRoadResult WriteFieldReport(const ReportRequest& request) {
    ReportRoadResult result;
    // The report file itself, found again in a folder being reported (a
    // second run into the same folder), is no measurement.
    // "FILE#N" names one track of FILE; a path named as it is gives every track.
    std::map<std::string, int> tracksNamed;
    std::vector<std::string> paths;
    for (const std::string& operand : request.paths) {
        const TrackReference reference = ParseTrackReference(operand);
        if (reference.track > 0 && !tracksNamed.count(reference.path)) tracksNamed[reference.path] = reference.track;
        if (reference.track == 0) tracksNamed[reference.path] = 0;
        paths.push_back(reference.path);
    }
    SummaryWalk walk(paths, {request.output});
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
        } else {
            const auto named = tracksNamed.find(entry.path);
            AddPages(request, entry.path, named != tracksNamed.end() ? named->second : 0, *scratch, measurements);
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
