// The field report of the window's measurement, through the desktop's print
// dialog (GTK's GtkPrintOperation): the pages ReportDocument lays out, drawn
// on the cairo context the dialog hands out, so that its "Print to File"
// writes the PDF `ostrel-cli report` writes.
#pragma once

#include <string>

#include "loaded_measurement.hpp"
#include "measurement_field.hpp"

class wxWindow;

namespace ostrel {

// How a report asked for ended. The window words what the user is told
// (window_notices.hpp): no box stops the work.
struct ReportPrinting {
    enum class Result {
        Printed,          // the dialog's job was handed on
        Cancelled,        // the user closed the dialog
        NothingToReport,  // no measurement loaded: none imported yet, or the last failed
        Failed,           // the print operation failed; `error` holds GTK's message
    };
    Result result = Result::Printed;
    std::string error;
};

// "报告..." and Ctrl+P. Opens the print dialog, modal over `parent`, for the
// report of `measurement`; with nothing loaded it opens nothing. The base
// tiles are those of the map the window shows, as far as this computer holds
// them: printing starts no download. The paper is A4 unless the dialog's page
// setup picks another (A3 and Letter are laid out for; any other sheet gets
// the A4 page scaled to fit). "Print to File" suggests the measurement's own
// name and folder.
// `field` is the measurement's field as the window shows it, the user's edit
// applied.
ReportPrinting PrintMeasurementReport(wxWindow* parent, const LoadedMeasurement& measurement,
                                      const MeasurementField& field);

}  // namespace ostrel
