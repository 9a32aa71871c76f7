// A field report laid out page by page, to be drawn on any cairo context: a
// PDF surface (WriteReportPdf), or the context a print dialog hands out.
//
// One measurement takes one page, or more when its corner table does not fit
// (a fitted field's corners, or the points of a walk that is not one):
// the table then continues on the next page, and the datum and the lines for
// signatures close its last page. Pages are numbered over the whole report.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <vector>

#include "corner_table.hpp"
#include "report_base_map.hpp"
#include "report_measurement.hpp"
#include "report_paper.hpp"

namespace ostrel {

struct ReportOptions {
    ReportPaper paper = ReportPaper::A4;
    // Metres, printed above the table of a walk that is not fitted; a fitted
    // field's tolerance is its own.
    double cornerTolerance = kDefaultCornerTolerance;
};

// What one page shows.
struct ReportPagePlan {
    std::size_t measurement = 0;  // index into the measurements
    bool first = false;           // the measurement's first page: title, figures, map
    std::size_t firstRow = 0;     // the corner rows on this page
    std::size_t rowCount = 0;
    bool closing = false;         // the datum and the signature lines
};

class ReportDocument {
public:
    // Lays out the pages. The measurements are read again when pages are
    // drawn and must outlive the document.
    ReportDocument(const std::vector<ReportMeasurement>& measurements, const ReportOptions& options);

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const ReportPagePlan& Page(int index) const { return m_pages[static_cast<std::size_t>(index)]; }
    const CornerTable& Corners(std::size_t measurement) const { return m_tables[measurement]; }
    PaperSize Paper() const { return PaperSizeInPoints(m_options.paper); }

    // Draws page `index` (from 0) on `cr`, whose unit is the point with the
    // origin at the sheet's top-left corner (a print context set to points
    // and to the full page). Tiles come from `baseMap` when given; without
    // it, or where it has no tile, the map has a plain background and a
    // graticule. Leaves the context's state as it found it.
    void DrawPage(cairo_t* cr, int index, ReportBaseMap* baseMap) const;

private:
    const std::vector<ReportMeasurement>& m_measurements;
    ReportOptions m_options;
    std::vector<CornerTable> m_tables;
    std::vector<ReportPagePlan> m_pages;
};

}  // namespace ostrel
