// The import road: one measurement file, chosen by the user, drives the map
// page, the plot panel and the results area.
//
// In order: the path is planned (PlanMeasurement); for a device file a bridge
// is bound to the page's current document and the map is reset (mode "1"
// when its name holds 车载) before the file is opened and read, while a log
// of another receiver is read whole first and the map reset once it is read;
// every point of the table goes to the page as BD-09 "%lf" texts, latitude
// first, in the table's order; the page draws the polyline, and where the
// track has gaps between its segments the page is told where they are
// (OstrelTrackGaps, the table indices at which segments begin, so that it
// draws each gap dashed; a device file has none, and its calls are as they
// always were); the field is
// fitted (src/field), the user's edit beside the file applied
// (measurement_field.hpp), and the page draws it over the walk (OstrelShowField,
// field_page_call.hpp); the plot is drawn and the results text shown, then
// Ostrel's lines about the field after it. Nothing is
// reported to the user: a path refused, or a log that cannot be opened or
// read, ends the road before anything changes; a device file that is not
// loaded ends it after the map reset, leaving the plot and the results area
// as they were.
#pragma once

#include <functional>
#include <string>

#include "field_edit_file.hpp"
#include "fitted_field.hpp"
#include "loaded_measurement.hpp"
#include "page_document.hpp"

namespace ostrel {

// The two displays an import draws besides the map.
class ImportDisplays {
public:
    virtual ~ImportDisplays() = default;
    // Draws the table in the plot panel and shows the results text; called
    // once at the end of every import whose file was read.
    virtual void DrawTrackPlot(const Measurement& measurement) = 0;
    // Shows Ostrel's lines about the field after the results text
    // (field_lines.hpp); called after DrawTrackPlot. Displays that show no
    // field need not.
    virtual void ShowField(const LoadedMeasurement& measurement, const FittedField& field) {
        (void)measurement;
        (void)field;
    }
};

// Gives the document the browser shows at the moment the bridge is bound
// (null when there is none). The window's may wait, bounded, for the page to
// finish loading.
using DocumentSource = std::function<PageDocument*()>;

enum class ImportOutcome {
    // Nothing changed, nothing traced: no measurement file's name and no log
    // Ostrel reads, or a name of no device file that could not be opened or
    // read as the log it holds; `load` says which.
    Refused,
    CannotOpen,   // a device file's: map reset, records started, plot and results untouched
    Read,         // map, plot and results show the file
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Refused;
    LoadState load;  // how the loading ended, with its reason where it failed
    // Of a measurement that was read: its field as shown, with the edit
    // beside its file applied where one holds (measurement_field.hpp).
    FittedField field;
    FieldEditRead edit;
    CornerChanges changes;
};

// Which measurement of the file to show: its track (from 1), and for a log
// of loose points only whether to take them as a field's corners
// (ReadOptions).
struct ImportChoice {
    int track = 1;
    bool waypointsAsField = false;
};

// Walks the road into `measurement`, which a refused path leaves as it was.
// A track beyond the file's is refused (NoSuchTrack) before anything changes.
ImportResult RunImport(const std::string& FilePathName, const DocumentSource& documentDispatch,
                       ImportDisplays& displays, LoadedMeasurement& measurement, const ImportChoice& choice = {});

}  // namespace ostrel
