#include "report_document.hpp"

#include <algorithm>

#include "map_drawing.hpp"
#include "page_layout.hpp"
#include "page_text.hpp"
#include "report_figures.hpp"

#ifndef OSTREL_VERSION
#define OSTREL_VERSION ""
#endif

namespace ostrel {
namespace {

const TextStyle kBody{9.0, false, 0, 0, 0};
const TextStyle kBold{9.0, true, 0, 0, 0};
const TextStyle kGrey{8.0, false, 0.35, 0.35, 0.35};
const TextStyle kWarning{9.0, true, 0.7, 0.05, 0.05};

// The column widths of the corner table, as shares of the text block.
constexpr double kColumnShares[] = {0.08, 0.17, 0.18, 0.19, 0.21, 0.17};

void Rule(cairo_t* cr, double x0, double x1, double y, double width) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawHeading(PageText& text, const PageLayout& layout, bool continued) {
    text.Draw(continued ? "土地测量报告（续）" : "土地测量报告", layout.left, layout.top, layout.width,
              TextAlign::Centre, TextStyle{continued ? 12.0 : 15.0, true, 0, 0, 0});
}

void DrawTitle(cairo_t* cr, PageText& text, const PageLayout& layout, const ReportMeasurement& m, double y) {
    const double third = layout.width / 3.0;
    text.Draw("类型：" + m.kindWord, layout.left, y + 2.0, third * 0.6, TextAlign::Left, kBold);
    text.Draw("测量时间：" + m.timeText, layout.left + third * 0.6, y + 2.0, third * 1.1, TextAlign::Left, kBold);
    text.Draw("文件：" + m.fileName, layout.left + third * 1.7, y + 2.0, third * 1.3, TextAlign::Right, kBody);
    Rule(cr, layout.left, layout.right, y + PageLayout::kTitle, 0.8);
}

// The shares of the text block the two groups of figures take, and of each
// group its labels take: the areas (three columns of figures) on the left,
// the lengths (two) on the right.
constexpr double kAreaGroupShare = 0.6;
constexpr double kAreaLabelShare = 0.31;
constexpr double kLengthLabelShare = 0.4;

// One group of figures: the column heads, then a row per figure, the
// device's in plain type and Ostrel's in bold.
void DrawFigureGroup(PageText& text, const std::vector<FigureRow>& rows, bool withFitted, double x, double width,
                     double labelShare, double y) {
    const double label = width * labelShare;
    const double column = (width - label) / (withFitted ? 3.0 : 2.0);
    const auto cell = [&](int c) { return x + label + c * column; };
    text.Draw(kDeviceColumn, cell(0), y, column - 6.0, TextAlign::Right, kGrey);
    text.Draw(kWalkedColumn, cell(1), y, column - 6.0, TextAlign::Right, kGrey);
    if (withFitted) text.Draw(kFittedColumn, cell(2), y, column - 6.0, TextAlign::Right, kGrey);
    double rowY = y + PageLayout::kFigureRow;
    for (const FigureRow& row : rows) {
        text.Draw(row.label, x, rowY, label, TextAlign::Left, kBody);
        text.Draw(row.device, cell(0), rowY, column - 6.0, TextAlign::Right, kBody);
        text.Draw(row.walked, cell(1), rowY, column - 6.0, TextAlign::Right, kBold);
        if (withFitted) text.Draw(row.fitted, cell(2), rowY, column - 6.0, TextAlign::Right, kBold);
        rowY += PageLayout::kFigureRow;
    }
}

// The device's figures beside Ostrel's of the walk and, for an area, of the
// fitted field.
void DrawFigures(PageText& text, const PageLayout& layout, const ReportMeasurement& m, double y) {
    const std::vector<FigureRow> areas = AreaFigureRows(m), lengths = LengthFigureRows(m);
    if (areas.empty()) {
        DrawFigureGroup(text, lengths, false, layout.left, layout.width * (1.0 - kAreaGroupShare), kLengthLabelShare,
                        y);
    } else {
        const double areaWidth = layout.width * kAreaGroupShare;
        DrawFigureGroup(text, areas, true, layout.left, areaWidth - 12.0, kAreaLabelShare, y);
        DrawFigureGroup(text, lengths, false, layout.left + areaWidth, layout.width - areaWidth, kLengthLabelShare, y);
    }
    const double bottom =
        y + PageLayout::kFigureRow * static_cast<double>(1 + std::max(areas.size(), lengths.size())) + 2.0;
    const char* how = areas.empty() ? "按测得轨迹：所有测点依次相连；WGS-84 椭球上的测地线长度"
                      : m.field.byHand
                          ? "按测得轨迹：所有测点依次相连围成；按拟合地块：人工修改的界址点围成，无 95% 区间；均为 "
                            "WGS-84 椭球上的测地线面积与长度"
                          : "按测得轨迹：所有测点依次相连围成；按拟合地块：拟合直边交出的界址点围成，± 为 95% "
                            "区间；均为 WGS-84 椭球上的测地线面积与长度";
    text.Draw(how, layout.left, bottom, layout.width, TextAlign::Right, TextStyle{6.5, false, 0.4, 0.4, 0.4});
}

void DrawWarnings(PageText& text, const PageLayout& layout, const ReportMeasurement& m, double y) {
    for (const std::string& line : WarningLines(m)) {
        text.Draw("注意：" + line, layout.left, y, layout.width, TextAlign::Left, kWarning);
        y += PageLayout::kWarningLine;
    }
}

void DrawNotice(cairo_t* cr, PageText& text, const PageLayout& layout, const ReportMeasurement& m, double y) {
    cairo_save(cr);
    cairo_rectangle(cr, layout.left, y, layout.width, PageLayout::kNotice - PageLayout::kGap);
    cairo_set_source_rgb(cr, 0.98, 0.95, 0.9);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.6, 0.4, 0.2);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    text.Draw(NoShapeNotice(m), layout.left + 10.0, y + 10.0, layout.width - 20.0, TextAlign::Left, kBold);
}

void DrawCornerRows(cairo_t* cr, PageText& text, const PageLayout& layout, const CornerTable& table,
                    const FittedField& field, const ReportPagePlan& plan, double y, bool continued) {
    text.Draw(CornerTableHeading(table) + (continued ? "（续）" : ""), layout.left, y, layout.width, TextAlign::Left,
              kBold);
    // An outline that was not fitted says so in the warning's colour: its
    // rows are no corners. A track is never fitted, and is told so plainly.
    const bool warn = table.source == CornerSource::SimplifiedWalk && field.status != FieldStatus::OpenTrack;
    const TextStyle note = warn ? TextStyle{7.5, true, 0.7, 0.05, 0.05} : TextStyle{7.5, false, 0.2, 0.2, 0.2};
    text.Draw(CornerTableNote(table, field), layout.left, y + 13.0, layout.width, TextAlign::Left, note);
    y += PageLayout::kTableHeading;
    double columnLeft[6];
    double x = layout.left;
    for (int c = 0; c < 6; ++c) {
        columnLeft[c] = x;
        x += kColumnShares[c] * layout.width;
    }
    const auto cellAlign = [](int c) { return c == 0 ? TextAlign::Centre : TextAlign::Right; };
    const std::vector<std::string>& heads = CornerColumnHeads();
    for (int c = 0; c < 6; ++c) {
        text.Draw(heads[c], columnLeft[c], y + 1.0, kColumnShares[c] * layout.width - 6.0, cellAlign(c), kBold);
    }
    Rule(cr, layout.left, layout.right, y - 1.0, 0.8);
    y += PageLayout::kColumnHeads;
    Rule(cr, layout.left, layout.right, y - 1.5, 0.5);
    for (std::size_t r = plan.firstRow; r < plan.firstRow + plan.rowCount; ++r) {
        if ((r - plan.firstRow) % 2 == 1) {
            cairo_save(cr);
            cairo_rectangle(cr, layout.left, y - 1.0, layout.width, PageLayout::kRow);
            cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        const std::vector<std::string> cells = CornerRowCells(table, r);
        for (int c = 0; c < 6; ++c) {
            text.Draw(cells[c], columnLeft[c], y, kColumnShares[c] * layout.width - 6.0, cellAlign(c), kBody);
        }
        y += PageLayout::kRow;
    }
    Rule(cr, layout.left, layout.right, y - 1.0, 0.8);
    if (const std::string footnote = CornerTableFootnote(table); plan.closing && !footnote.empty()) {
        text.Draw(footnote, layout.left, y + 1.0, layout.width, TextAlign::Left, TextStyle{7.0, false, 0.35, 0.35, 0.35});
    }
}

void BlankLine(cairo_t* cr, PageText& text, const std::string& label, double x, double y, double width) {
    double labelWidth = 0.0, height = 0.0;
    text.Measure(label, kBody, labelWidth, height);
    text.Draw(label, x, y, labelWidth + 2.0, TextAlign::Left, kBody);
    Rule(cr, x + labelWidth + 4.0, x + width, y + 12.0, 0.5);
}

void DrawClosing(cairo_t* cr, PageText& text, const PageLayout& layout, double y) {
    const TextStyle datum{8.0, false, 0, 0, 0};
    text.Draw("坐标系：WGS-84（测量所用）；就本表用途而言，CGCS2000 与 WGS-84 只差几厘米，可视为相同。", layout.left, y,
              layout.width, TextAlign::Left, datum);
    text.Draw("平面坐标为高斯-克吕格投影 3° 带标准形式：东坐标含带号（带号 × 1 000 000 m + 500 000 m），不是轨迹图的约化东坐标。",
              layout.left, y + 11.0, layout.width, TextAlign::Left, datum);
    y += 32.0;
    const double w = layout.width;
    BlankLine(cr, text, "权利人：", layout.left, y, w * 0.6);
    y += 24.0;
    BlankLine(cr, text, "四至  东：", layout.left, y, w * 0.25);
    BlankLine(cr, text, "南：", layout.left + w * 0.27, y, w * 0.23);
    BlankLine(cr, text, "西：", layout.left + w * 0.52, y, w * 0.23);
    BlankLine(cr, text, "北：", layout.left + w * 0.77, y, w * 0.23);
    y += 24.0;
    BlankLine(cr, text, "测量人：", layout.left, y, w * 0.3);
    BlankLine(cr, text, "审核人：", layout.left + w * 0.35, y, w * 0.3);
    BlankLine(cr, text, "日期：", layout.left + w * 0.7, y, w * 0.3);
}

void DrawFooter(cairo_t* cr, PageText& text, const PageLayout& layout, const ReportMeasurement& m, int index,
                int count) {
    Rule(cr, layout.left, layout.right, layout.footerTop, 0.4);
    const std::string maker = std::string("Ostrel ") + OSTREL_VERSION;
    text.Draw(maker + " · " + m.fileName, layout.left, layout.footerTop + 3.0, layout.width * 0.7, TextAlign::Left,
              kGrey);
    text.Draw("第 " + std::to_string(index + 1) + " 页 / 共 " + std::to_string(count) + " 页",
              layout.left + layout.width * 0.7, layout.footerTop + 3.0, layout.width * 0.3, TextAlign::Right, kGrey);
}

// The pages of one measurement: the table as far as it fits, continued on
// further pages, with the closing block under its last rows.
void PlanMeasurement(std::size_t index, const ReportMeasurement& m, const CornerTable& table, const PageLayout& layout,
                     std::vector<ReportPagePlan>& pages) {
    ReportPagePlan page;
    page.measurement = index;
    page.first = true;
    if (!HasLine(m)) {
        pages.push_back(page);
        return;
    }
    const std::size_t rows = table.corners.size();
    double top = FirstPageBlocksFor(layout, m).table;
    for (;;) {
        const std::size_t remaining = rows - page.firstRow;
        if (remaining <= RowsThatFit(layout, top, true)) {
            page.rowCount = remaining;
            page.closing = true;
            pages.push_back(page);
            return;
        }
        // Leave at least one row to stand above the closing block.
        std::size_t take = std::min(RowsThatFit(layout, top, false), remaining - 1);
        if (take == 0 && !page.first) take = 1;
        page.rowCount = take;
        pages.push_back(page);
        page.first = false;
        page.firstRow += take;
        top = ContinuationTableTop(layout);
    }
}

}  // namespace

ReportDocument::ReportDocument(const std::vector<ReportMeasurement>& measurements, const ReportOptions& options)
    : m_measurements(measurements), m_options(options) {
    const PageLayout layout = LayoutFor(options.paper);
    m_tables.reserve(measurements.size());
    for (std::size_t i = 0; i < measurements.size(); ++i) {
        const ReportMeasurement& m = measurements[i];
        m_tables.push_back(HasLine(m) ? MakeCornerTable(m.field, m.points, HasArea(m), options.cornerTolerance)
                                     : CornerTable{});
        PlanMeasurement(i, m, m_tables.back(), layout, m_pages);
    }
}

void ReportDocument::DrawPage(cairo_t* cr, int index, ReportBaseMap* baseMap) const {
    const ReportPagePlan& plan = Page(index);
    const ReportMeasurement& m = m_measurements[plan.measurement];
    const CornerTable& table = m_tables[plan.measurement];
    const PageLayout layout = LayoutFor(m_options.paper);
    cairo_save(cr);
    PageText text(cr);
    DrawHeading(text, layout, !plan.first);
    double tableTop = ContinuationTableTop(layout);
    if (plan.first) {
        const FirstPageBlocks blocks = FirstPageBlocksFor(layout, m);
        DrawTitle(cr, text, layout, m, blocks.title);
        DrawFigures(text, layout, m, blocks.figures);
        DrawWarnings(text, layout, m, blocks.warnings);
        if (!HasLine(m)) {
            DrawNotice(cr, text, layout, m, blocks.notice);
        } else {
            DrawReportMap(cr, text, blocks.map, m, table, baseMap);
        }
        tableTop = blocks.table;
    } else {
        DrawTitle(cr, text, layout, m, layout.top + PageLayout::kHeading);
    }
    if (HasLine(m)) DrawCornerRows(cr, text, layout, table, m.field, plan, tableTop, !plan.first);
    if (plan.closing) {
        const double rowsBottom =
            tableTop + PageLayout::kTableHeading + PageLayout::kColumnHeads + PageLayout::kRow * plan.rowCount;
        DrawClosing(cr, text, layout, std::max(rowsBottom + PageLayout::kGap + 4.0, rowsBottom + 10.0));
    }
    DrawFooter(cr, text, layout, m, index, PageCount());
    cairo_restore(cr);
}

}  // namespace ostrel
