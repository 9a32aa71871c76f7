// What the field report says about one measurement: a plain record that the
// caller fills from whatever it loaded (a device file, a foreign log), so the
// report knows nothing of files or readers.
//
// Figures are given as numbers and printed by the report with the figure
// table's decimals (figure_table.hpp), as the summary prints them, so that
// the page and the summary agree to the digit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "field_edit.hpp"
#include "field_edit_file.hpp"
#include "fitted_field.hpp"
#include "loaded_measurement.hpp"
#include "measurement.hpp"

namespace ostrel {

// The device's own results, as its result lines give them. Absent where the
// file has no such line.
struct ReportDeviceFigures {
    std::optional<double> areaSquareMetres;
    std::optional<double> areaMu;
    std::optional<double> trackLength;       // metres, along the track
    std::optional<double> straightDistance;  // metres, first point to last
};

// Ostrel's figures of the walk as measured, on the WGS-84 ellipsoid
// (geodesics): its points joined in order, the ring closed for an area kind.
// The area, the perimeter and the difference belong to the area kinds; mu,
// hectares and acres are derived from the area by the report.
struct ReportGeodesicFigures {
    std::optional<double> areaSquareMetres;
    std::optional<double> perimeter;  // metres, closing side included
    double trackLength = 0.0;         // metres, along the track, not closed
    std::optional<double> straightDistance;  // metres, first point to last
    // (our area - device area) / device area, a fraction; printed in percent,
    // as the summary's area_vs_device_percent.
    std::optional<double> areaVsDevice;
};

struct ReportWarnings {
    bool outlineCrossesItself = false;
    // What the reading left out, by reason; none of it is drawn or counted.
    LeftOut leftOut;
    // The log's format ("GPX", "NMEA 0183", ...) when the points come from a
    // foreign log rather than the device; empty for a device file.
    std::string foreignLog;
};

// What the user's edit of the field did, as the page tells it: the corners
// moved, added and removed by hand (against those fitted to the same fixes),
// the fixes left out by hand (FittedField::cleaning.leftOut), and when it was
// saved; or why an edit beside the file was not used.
struct ReportFieldEdit {
    EditFileState state = EditFileState::None;
    bool handCorners = false;  // the field's corners are the user's
    CornerChanges changes;
    std::string saved;         // as the edit gives it; may be empty
    EditFault fault = EditFault::None;  // when ignored
};

struct ReportMeasurement {
    std::string fileName;  // UTF-8, as the user knows the file
    std::string kindWord;  // 面积, 车载, 长宽, 距离, or the foreign log's own word
    std::string timeText;  // the time of the measurement, as it is to be read
    bool isAreaKind = false;  // the track is the outline of a field
    ReportDeviceFigures device;
    ReportGeodesicFigures ours;
    ReportWarnings warnings;
    std::vector<TrackPoint> points;  // WGS-84 degrees as measured, in the order walked
    // The field of those points as the roads show it (FieldOfMeasurement:
    // the user's edit applied where it holds): its corners are the table's
    // and its area stands beside the device's and the walk's. A record made
    // by hand that leaves it as it is has a walk not fitted.
    FittedField field;
    ReportFieldEdit edit;
};

}  // namespace ostrel
