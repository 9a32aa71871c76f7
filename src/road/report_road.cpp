#include "report_road.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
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
// of the file. `only` names the tracks, in order; none takes them all.
void AddPages(const ReportRequest& request, const std::string& path, const std::vector<int>& only,
              LoadedMeasurement& scratch, std::vector<ReportMeasurement>& measurements) {
    MeasurementPlan plan = PlanMeasurement(path);
    if (!plan.HoldsMeasurement()) return Skip(request, path, DescribeLoadFailure(plan.failure));
    // The bytes are hashed as they are read, so that an edit saved for
    // another file's walk is not applied (field_edit_file.hpp).
    ReadOptions reading;
    reading.sha256 = true;
    ReadTracks(plan, scratch, reading, only, [&](int track, const LoadState& state) {
        if (state.status != LoadStatus::Loaded) {
            Skip(request, only.empty() ? path : path + "#" + std::to_string(track), DescribeLoadFailure(state));
            return true;
        }
        if (scratch.HoldsOnlyWaypoints()) {
            Skip(request, path, "only waypoints (" + std::to_string(scratch.waypoints) + "), no track or route");
            return false;
        }
        measurements.push_back(ReportOfMeasurement(scratch, FieldOfMeasurement(scratch)));
        return true;
    });
}

}  // namespace

ReportRoadResult WriteFieldReport(const ReportRequest& request) {
    ReportRoadResult result;
    // The report file itself, found again in a folder being reported (a
    // second run into the same folder), is no measurement.
    // "FILE#N" names one track of FILE, in the order named; a path named as
    // it is gives every track.
    std::map<std::string, std::vector<int>> tracksNamed;
    std::set<std::string> wholeFiles;
    std::vector<std::string> paths;
    for (const std::string& operand : request.paths) {
        const TrackReference reference = ParseTrackReference(operand);
        if (reference.track > 0) {
            std::vector<int>& tracks = tracksNamed[reference.path];
            if (std::find(tracks.begin(), tracks.end(), reference.track) == tracks.end()) {
                tracks.push_back(reference.track);
            }
        } else {
            wholeFiles.insert(reference.path);
        }
        paths.push_back(reference.path);
    }
    for (const std::string& whole : wholeFiles) tracksNamed.erase(whole);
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
            AddPages(request, entry.path, named != tracksNamed.end() ? named->second : std::vector<int>(), *scratch,
                     measurements);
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
