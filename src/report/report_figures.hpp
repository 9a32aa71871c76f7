// The words and numbers of a report page, apart from any drawing: the rows of
// figures, the warnings, the lines and cells of the corner table. The
// figures are written by the figure table (figure_table.hpp), as the summary
// and the exports write them, so a figure on the page is the figure in the
// summary; an absent one is its kAbsentFigure.
#pragma once

#include <string>
#include <vector>

#include "corner_table.hpp"
#include "figure_table.hpp"  // kAbsentFigure
#include "report_measurement.hpp"

namespace ostrel {

// The columns of the figures: the device's own results, Ostrel's of the
// walk as measured, and Ostrel's of the fitted field (the area group only).
inline constexpr const char* kDeviceColumn = "设备结果";
inline constexpr const char* kWalkedColumn = "按测得轨迹";
inline constexpr const char* kFittedColumn = "按拟合地块";

struct FigureRow {
    std::string label;   // with its unit
    std::string device;  // the device's figure, or kAbsentFigure
    std::string walked;  // Ostrel's of the walk, or kAbsentFigure
    std::string fitted;  // Ostrel's of the fitted field, or kAbsentFigure; empty in the lengths
};

// The points that make a shape: an area needs three, a line two.
bool HasArea(const ReportMeasurement& m);
bool HasLine(const ReportMeasurement& m);

// Area in its four units, the perimeter and the difference from the
// device's area, for an area kind; none for two points, which make a line.
// The fitted field's area carries its 95% interval ("5982.0 ± 2.6"), corners
// placed by hand none ("5990.4"); a field not fitted has kAbsentFigure in
// its column.
std::vector<FigureRow> AreaFigureRows(const ReportMeasurement& m);

// Length along the track and straight distance; a two-point line has its
// one length. No fitted column.
std::vector<FigureRow> LengthFigureRows(const ReportMeasurement& m);

// One line per warning, in the order: a foreign log, points beyond the
// track's capacity, points left out for other reasons (each reason with its
// count), an outline that crosses itself, the user's edit of the field
// (FieldEditLine).
std::vector<std::string> WarningLines(const ReportMeasurement& m);

// What the user's edit did to the field, in one line: corners placed by hand
// ("界址点经人工修改：移动2个，添加1个，删除0个（2027-01-01T12:00:00Z）", with
// "；人工剔除轨迹点3个" where fixes were left out too), fixes left out alone
// ("人工剔除轨迹点3个，地块按其余点拟合（...）"), or an edit beside the file
// that was not used, and why. Empty when there is no edit.
std::string FieldEditLine(const ReportMeasurement& m);

// The notice on the page of a measurement without a shape (0 or 1 point);
// empty for a measurement with one.
std::string NoShapeNotice(const ReportMeasurement& m);

// The line above the corner table: what its points are (the fitted
// field's corners, or the walk's points and the simplification's tolerance),
// the zone and the central meridian.
std::string CornerTableHeading(const CornerTable& table);

// The line under the heading: for a fitted field, its tolerance and the
// noise of a fix it comes from, and what the cleaning left out; for corners
// placed by hand, that they are; for a walk, why it was not fitted
// (FieldStatusWords).
std::string CornerTableNote(const CornerTable& table, const FittedField& field);

// The line under the last row, on how the sides were measured; empty for an
// open track.
std::string CornerTableFootnote(const CornerTable& table);

// A point's number, on the map and in the table: J1, J2, ... for a field's
// corners, 1, 2, ... for a walk's points.
std::string CornerName(const CornerTable& table, std::size_t row);

// The cells of one row of the corner table.
std::vector<std::string> CornerRowCells(const CornerTable& table, std::size_t row);

// The column heads of the corner table.
const std::vector<std::string>& CornerColumnHeads();

// The map scale, "1:2000".
std::string ScaleText(double scaleDenominator);

// A length on the scale bar: "500 m", "2 km".
std::string ScaleBarText(double metres);

// A graticule label: "30.5200°N", "114.3100°E".
std::string LatitudeText(double degrees, int decimals);
std::string LongitudeText(double degrees, int decimals);

}  // namespace ostrel
