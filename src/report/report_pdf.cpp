#include "report_pdf.hpp"

#include <cairo-pdf.h>
#include <sys/stat.h>

#include <cerrno>

#include "page_text.hpp"

#ifndef OSTREL_VERSION
#define OSTREL_VERSION ""
#endif

namespace ostrel {
namespace {

// Where cairo's stream goes: the file, until a write fails; the first
// failure is kept, and the file is gone with it.
struct PdfSink {
    OutputFile& file;
    Outcome written;
};

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    PdfSink& sink = *static_cast<PdfSink*>(closure);
    if (!sink.written) return CAIRO_STATUS_WRITE_ERROR;
    sink.written = sink.file.Write(std::string_view(reinterpret_cast<const char*>(data), length));
    return sink.written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

Failure NothingToReport() { return Failure{{}, 0, "nothing to report"}; }

}  // namespace

Outcome OpenReportFile(OutputFile& file) {
    struct stat existing {};
    if (stat(file.Target().c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        return CannotWrite(file.Target(), EISDIR);
    }
    return file.Open();
}

Outcome WriteReportPdf(OutputFile& file, const std::vector<ReportMeasurement>& measurements,
                       const ReportOptions& options, ReportBaseMap* baseMap, const ReportProgress& progress) {
    if (measurements.empty()) return NothingToReport();
    const ReportDocument document(measurements, options);
    PdfSink sink{file, {}};
    const PaperSize paper = document.Paper();
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToFile, &sink, paper.width, paper.height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "土地测量报告");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, (std::string("Ostrel ") + OSTREL_VERSION).c_str());
    cairo_t* cr = cairo_create(surface);
    for (int page = 0; page < document.PageCount(); ++page) {
        const ReportPagePlan& plan = document.Page(page);
        if (plan.first) {
            const std::string link = "page=" + std::to_string(page + 1);
            cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT,
                                          AsValidUtf8(measurements[plan.measurement].fileName).c_str(), link.c_str(),
                                          static_cast<cairo_pdf_outline_flags_t>(0));
        }
        document.DrawPage(cr, page, baseMap);
        cairo_show_page(cr);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) break;
        if (progress) progress(page + 1, document.PageCount());
    }
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn == CAIRO_STATUS_SUCCESS && finished == CAIRO_STATUS_SUCCESS) return {};
    // A failed write has its own reason; cairo's own is the rest.
    if (!sink.written) return sink.written;
    return CannotWrite(file.Target(), cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished));
}

Outcome WriteReportPdf(const std::string& path, const std::vector<ReportMeasurement>& measurements,
                       const ReportOptions& options, ReportBaseMap* baseMap, const ReportProgress& progress) {
    if (measurements.empty()) return NothingToReport();
    OutputFile file(path);
    if (Outcome opened = OpenReportFile(file); !opened) return opened;
    if (Outcome drawn = WriteReportPdf(file, measurements, options, baseMap, progress); !drawn) return drawn;
    return file.Commit();
}

}  // namespace ostrel
