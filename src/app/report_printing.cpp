#include "report_printing.hpp"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base_maps.hpp"
#include "report_document.hpp"
#include "report_of_measurement.hpp"
#include "store_base_map.hpp"

namespace ostrel {
namespace {

// What one print run draws from: laid out when the dialog has settled the
// paper (begin-print), drawn page by page (draw-page).
struct PrintJob {
    std::vector<ReportMeasurement> measurements;
    std::unique_ptr<StoreBaseMap> baseMap;
    std::unique_ptr<ReportDocument> document;
    double scale = 1.0;  // for a sheet of another size than the one laid out
};

void OnBeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer data) {
    PrintJob& job = *static_cast<PrintJob*>(data);
    // The operation's unit is the point and its page the whole sheet.
    const double width = gtk_print_context_get_width(context);
    const double height = gtk_print_context_get_height(context);
    ReportOptions options;
    options.paper = ReportPaperOfSize(width, height).value_or(ReportPaper::A4);
    job.document = std::make_unique<ReportDocument>(job.measurements, options);
    const PaperSize laidOut = job.document->Paper();
    job.scale = std::min({1.0, width / laidOut.width, height / laidOut.height});
    gtk_print_operation_set_n_pages(operation, job.document->PageCount());
}

void OnDrawPage(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer data) {
    PrintJob& job = *static_cast<PrintJob*>(data);
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    cairo_save(cr);
    cairo_scale(cr, job.scale, job.scale);
    job.document->DrawPage(cr, page, job.baseMap.get());
    cairo_restore(cr);
}

// The tiles of the map the window shows, as held on this computer.
std::unique_ptr<StoreBaseMap> WindowBaseMap() {
    BaseMaps& maps = BaseMaps::Process();
    const std::optional<MapSource> source = maps.Store().Source(maps.Chosen());
    if (!source) return nullptr;
    return std::make_unique<StoreBaseMap>(maps.Store(), *source, TileSupply::HeldOnly);
}

// The dialog's choices of this run (printer, copies, the file's folder),
// offered again at the next report.
GtkPrintSettings* g_lastSettings = nullptr;

GtkPrintSettings* SettingsFor(const LoadedMeasurement& measurement) {
    GtkPrintSettings* settings = g_lastSettings ? gtk_print_settings_copy(g_lastSettings) : gtk_print_settings_new();
    // "Print to File": a PDF beside the measurement, under its name.
    std::string pdf = measurement.path;
    const std::size_t slash = pdf.rfind('/'), dot = pdf.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) pdf.erase(dot);
    pdf += ".pdf";
    gchar* absolute = g_canonicalize_filename(pdf.c_str(), nullptr);
    if (gchar* uri = g_filename_to_uri(absolute, nullptr, nullptr)) {
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        g_free(uri);
    }
    g_free(absolute);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    return settings;
}

}  // namespace

ReportPrinting PrintMeasurementReport(wxWindow* parent, const LoadedMeasurement& measurement,
                                      const MeasurementField& field) {
    using Result = ReportPrinting::Result;
    if (!measurement.IsLoaded()) return {Result::NothingToReport, {}};
    PrintJob job;
    job.measurements.push_back(ReportOfMeasurement(measurement, field));
    job.baseMap = WindowBaseMap();

    GtkPrintOperation* operation = gtk_print_operation_new();
    gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
    gtk_print_operation_set_use_full_page(operation, TRUE);
    gtk_print_operation_set_embed_page_setup(operation, TRUE);
    const std::string jobName = "土地测量报告 " + job.measurements.front().fileName;
    gtk_print_operation_set_job_name(operation, jobName.c_str());
    GtkPageSetup* a4 = gtk_page_setup_new();
    GtkPaperSize* paper = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(a4, paper);
    gtk_paper_size_free(paper);
    gtk_print_operation_set_default_page_setup(operation, a4);
    g_object_unref(a4);
    GtkPrintSettings* settings = SettingsFor(measurement);
    gtk_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    g_signal_connect(operation, "begin-print", G_CALLBACK(OnBeginPrint), &job);
    g_signal_connect(operation, "draw-page", G_CALLBACK(OnDrawPage), &job);

    GtkWidget* widget = parent ? static_cast<GtkWidget*>(parent->GetHandle()) : nullptr;
    GtkWindow* window = widget ? GTK_WINDOW(gtk_widget_get_toplevel(widget)) : nullptr;
    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, window, &error);
    ReportPrinting outcome{Result::Cancelled, {}};
    if (result == GTK_PRINT_OPERATION_RESULT_APPLY) {
        outcome.result = Result::Printed;
        if (g_lastSettings) g_object_unref(g_lastSettings);
        g_lastSettings = GTK_PRINT_SETTINGS(g_object_ref(gtk_print_operation_get_print_settings(operation)));
    } else if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
        outcome = {Result::Failed, error ? error->message : ""};
    }
    g_clear_error(&error);
    g_object_unref(operation);
    return outcome;
}

}  // namespace ostrel
