#include "import_road.hpp"

#include <cstdio>
#include <vector>

#include "fixed_text.hpp"
#include "map_datum.hpp"
#include "measurement_file.hpp"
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

}  // namespace

ImportOutcome RunImport(const std::string& FilePathName, const DocumentSource& documentDispatch,
                        ImportDisplays& displays, Measurement& measurement) {
    const std::string_view FileName = FileNameOf(FilePathName);
    if (!ClassifyMeasurementName(FileName)) return ImportOutcome::NameRefused;
    if (!ParseMeasurementStamp(FileName, measurement.stamp)) return ImportOutcome::NameRefused;
    StartMeasurement(measurement);

    CWebPage web;
    web.AttachDocument(documentDispatch ? documentDispatch() : nullptr);
    web.RunPageFunction("BDMap_Rst", IsVehicleName(FileName) ? "1" : "0");

    std::FILE* fgps = OpenMeasurementFile(FilePathName);
    if (fgps == nullptr) {
        OSTREL_TRACE("root@quarra: can't open src file...\r\n");
        return ImportOutcome::CannotOpen;
    }
    OSTREL_TRACE("root@quarra: open src file ok...\r\n");
    ReadMeasurementFile(fgps, measurement);
    std::fclose(fgps);

    web.RunPageFunctions(PointCalls(measurement.table));
    web.RunPageFunction("BSMap_Stack2PolyLine");
    displays.DrawTrackPlot(measurement);
    return ImportOutcome::Read;
}

}  // namespace ostrel
