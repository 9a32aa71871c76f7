// The field report of the window's measurement, through the desktop's print
// dialog (GTK's GtkPrintOperation): the pages ReportDocument lays out, drawn
// on the cairo context the dialog hands out, so that its "Print to File"
// writes the PDF `ostrel-cli report` writes.
#pragma once

#include "loaded_measurement.hpp"

class wxWindow;

namespace ostrel {

// "报告..." and Ctrl+P. Opens the print dialog, modal over `parent`, for the
// report of `measurement`; before any import (nothing loaded) it says plainly
// that there is nothing to report yet. The base tiles are those of the map
// the window shows, as far as this computer holds them: printing starts no
// download. The paper is A4 unless the dialog's page setup picks another
// (A3 and Letter are laid out for; any other sheet gets the A4 page scaled
// to fit). "Print to File" suggests the measurement's own name and folder.
void PrintMeasurementReport(wxWindow* parent, const LoadedMeasurement& measurement);

}  // namespace ostrel
