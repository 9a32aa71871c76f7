#include "import_road.hpp"

#include <vector>

#include "field_page_call.hpp"
#include "fixed_text.hpp"
#include "load_measurement.hpp"
#include "map_datum.hpp"
#include "measurement_field.hpp"
#include "trace.hpp"
#include "web_page.hpp"

namespace ostrel {
namespace {

// The points in table order as BDMap_PopPoints calls, latitude first. The
// page receives them in one delivery where its document can take that.
std::vector<PageCall> PointCalls(const TrackTable& table) {
    std::vector<PageCall> calls(static_cast<size_t>(table.count));
    char latstr[kFixedTextSize];
    char lonstr[kFixedTextSize];
    for (int j = 0; j < table.count; ++j) {
        double m_latitude = 0.0;
        double m_longitude = 0.0;
        ConvertToMapDatum(table.points[j].latitude, table.points[j].longitude, m_latitude, m_longitude);
        FormatFixed6(m_latitude, latstr);
        FormatFixed6(m_longitude, lonstr);
        PageCall& call = calls[static_cast<size_t>(j)];
        call.name = "BDMap_PopPoints";
        call.arguments = {latstr, lonstr};
    }
    return calls;
}

// The bytes are hashed as they are read, so that an edit saved for another
// file's walk is known (field_edit_file.hpp).
ReadOptions ImportReading(const ImportChoice& choice) {
    ReadOptions options;
    options.sha256 = true;
    options.track = choice.track;
    options.waypointsAsField = choice.waypointsAsField;
    return options;
}

// "3,120": the table indices at which the track's segments begin.
std::string GapList(const std::vector<std::size_t>& starts) {
    std::string list;
    for (const std::size_t start : starts) {
        if (!list.empty()) list += ',';
        list += std::to_string(start);
    }
    return list;
}

}  // namespace

ImportResult RunImport(const std::string& FilePathName, const DocumentSource& documentDispatch,
                       ImportDisplays& displays, LoadedMeasurement& measurement, const ImportChoice& choice) {
    MeasurementPlan plan = PlanMeasurement(FilePathName);
    if (!plan.HoldsMeasurement()) return ImportResult{ImportOutcome::Refused, plan.failure, {}, {}, {}};
    if (plan.IsDeviceFile() && choice.track > 1) {
        return ImportResult{ImportOutcome::Refused, LoadState{LoadStatus::NoSuchTrack, 0, "the file holds 1 track"},
                            {}, {}, {}};
    }

    CWebPage web;
    const auto resetMap = [&] {
        web.AttachDocument(documentDispatch ? documentDispatch() : nullptr);
        web.RunPageFunction("BDMap_Rst", plan.vehicleMap ? "1" : "0");
    };
    LoadState load;
    if (plan.IsDeviceFile()) {
        // Before the file is opened: a file that cannot be opened still
        // leaves the map reset.
        resetMap();
        load = ReadMeasurement(plan, measurement, ImportReading(choice));
        if (load.status != LoadStatus::Loaded) {
            OSTREL_TRACE("root@quarra: can't open src file...\r\n");
            return ImportResult{ImportOutcome::CannotOpen, load, {}, {}, {}};
        }
    } else {
        // A log is shown only once it has been read whole: one that cannot be
        // read changes nothing.
        load = ReadMeasurement(plan, measurement, ImportReading(choice));
        if (load.status != LoadStatus::Loaded) return ImportResult{ImportOutcome::Refused, load, {}, {}, {}};
        resetMap();
    }
    OSTREL_TRACE("root@quarra: open src file ok...\r\n");

    web.RunPageFunctions(PointCalls(measurement.records.table));
    web.RunPageFunction("BSMap_Stack2PolyLine");
    if (!measurement.tableSegmentStarts.empty()) {
        web.RunPageFunction("OstrelTrackGaps", GapList(measurement.tableSegmentStarts));
    }
    MeasurementField field = FieldOfMeasurement(measurement);
    ImportResult result{ImportOutcome::Read, load, std::move(field.field), std::move(field.edit), field.changes};
    web.RunPageFunctions({FieldPageCall(result.field, measurement)});
    displays.DrawTrackPlot(measurement.records);
    displays.ShowField(measurement, result.field);
    return result;
}

}  // namespace ostrel
