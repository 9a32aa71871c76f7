#include "page_layout.hpp"

#include <algorithm>
#include <cmath>

#include "report_figures.hpp"

namespace ostrel {

PageLayout LayoutFor(ReportPaper paper) {
    PageLayout layout;
    layout.paper = PaperSizeInPoints(paper);
    layout.margin = std::round(layout.paper.width * 0.06);
    layout.left = layout.margin;
    layout.right = layout.paper.width - layout.margin;
    layout.width = layout.right - layout.left;
    layout.top = layout.margin;
    layout.footerTop = layout.paper.height - layout.margin + 4.0;
    layout.bottom = layout.paper.height - layout.margin;
    layout.mapHeight = std::round(layout.paper.height * 0.36);
    return layout;
}

FirstPageBlocks FirstPageBlocksFor(const PageLayout& layout, const ReportMeasurement& m) {
    FirstPageBlocks blocks;
    double y = layout.top + PageLayout::kHeading;
    blocks.title = y;
    y += PageLayout::kTitle + PageLayout::kGap / 2.0;
    blocks.figures = y;
    const std::size_t figureRows = std::max(AreaFigureRows(m).size(), LengthFigureRows(m).size());
    y += PageLayout::kFigureRow * static_cast<double>(1 + figureRows) + PageLayout::kFigureNote + PageLayout::kGap / 2.0;
    blocks.warnings = y;
    y += PageLayout::kWarningLine * static_cast<double>(WarningLines(m).size());
    if (!HasLine(m)) {
        blocks.notice = y + PageLayout::kGap;
        y = blocks.notice + PageLayout::kNotice;
        blocks.map = PageBox{layout.left, y, 0.0, 0.0};
        blocks.table = y;
        return blocks;
    }
    y += PageLayout::kGap / 2.0;
    blocks.map = PageBox{layout.left + PageLayout::kLabelBand, y, layout.width - 2.0 * PageLayout::kLabelBand,
                         layout.mapHeight};
    y += layout.mapHeight + PageLayout::kLabelBand + PageLayout::kGap;
    blocks.table = y;
    return blocks;
}

double ContinuationTableTop(const PageLayout& layout) {
    return layout.top + PageLayout::kHeading + PageLayout::kTitle + PageLayout::kGap;
}

std::size_t RowsThatFit(const PageLayout& layout, double tableTop, bool withClosing) {
    const double room = layout.bottom - (withClosing ? PageLayout::kClosing : 0.0) - tableTop -
                        PageLayout::kTableHeading - PageLayout::kColumnHeads;
    return room <= 0.0 ? 0 : static_cast<std::size_t>(std::floor(room / PageLayout::kRow));
}

}  // namespace ostrel
