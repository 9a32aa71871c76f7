// Where the blocks of a report page stand, in points from the sheet's
// top-left corner. Every height is fixed, so that the pages can be counted
// before any is drawn and the same measurement always takes the same pages.
#pragma once

#include <cstddef>

#include "map_frame.hpp"
#include "report_measurement.hpp"
#include "report_paper.hpp"

namespace ostrel {

struct PageLayout {
    PaperSize paper;
    double margin = 0.0;
    double left = 0.0, right = 0.0, width = 0.0;  // the text block
    double top = 0.0;
    double bottom = 0.0;       // the lowest line of content; the footer lies below it
    double footerTop = 0.0;
    double mapHeight = 0.0;    // the map's frame

    static constexpr double kHeading = 26.0;      // "土地测量报告"
    static constexpr double kTitle = 18.0;        // file, kind, time
    static constexpr double kFigureRow = 13.0;
    static constexpr double kFigureNote = 9.0;    // how Ostrel's figures were worked out
    static constexpr double kWarningLine = 12.5;
    static constexpr double kNotice = 44.0;       // a measurement without a shape
    static constexpr double kLabelBand = 13.0;    // latitude and longitude marked beside the frame
    static constexpr double kTableHeading = 27.0;  // the heading and its note
    static constexpr double kColumnHeads = 15.0;
    static constexpr double kRow = 12.5;
    static constexpr double kClosing = 112.0;     // the datum and the signature lines
    static constexpr double kGap = 8.0;
};

PageLayout LayoutFor(ReportPaper paper);

// The blocks of a measurement's first page, top to bottom.
struct FirstPageBlocks {
    double title = 0.0;
    double figures = 0.0;
    double warnings = 0.0;
    double notice = 0.0;    // a measurement without a shape
    PageBox map;            // the frame, labels outside it
    double table = 0.0;     // the corner table's heading
};

FirstPageBlocks FirstPageBlocksFor(const PageLayout& layout, const ReportMeasurement& m);

// Where the corner table starts on a continuation page.
double ContinuationTableTop(const PageLayout& layout);

// How many rows of the corner table fit below `tableTop`, with the closing
// block under them or without it.
std::size_t RowsThatFit(const PageLayout& layout, double tableTop, bool withClosing);

}  // namespace ostrel
