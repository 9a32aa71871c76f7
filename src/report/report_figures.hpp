// The words and numbers of a report page, apart from any drawing: the rows of
// figures, the warnings, the cells of the corner table. The figures are
// written by the figure table (figure_table.hpp), as the summary and the
// exports write them, so a figure on the page is the figure in the summary;
// an absent one is its kAbsentFigure.
#pragma once

#include <string>
#include <vector>

#include "corner_table.hpp"
#include "figure_table.hpp"  // kAbsentFigure
#include "report_measurement.hpp"

namespace ostrel {

struct FigureRow {
    std::string label;   // with its unit
    std::string device;  // the device's figure, or kAbsentFigure
    std::string ours;    // Ostrel's, or kAbsentFigure
};

// The points that make a shape: an area needs three, a line two.
bool HasArea(const ReportMeasurement& m);
bool HasLine(const ReportMeasurement& m);

// Area in its four units and the difference, for an area kind; none for two
// points, which make a line.
std::vector<FigureRow> AreaFigureRows(const ReportMeasurement& m);

// Perimeter (with an area), length along the track and straight distance;
// a two-point line has its one length.
std::vector<FigureRow> LengthFigureRows(const ReportMeasurement& m);

// One line per warning, in the order: a foreign log, points beyond the
// track's capacity, points left out for other reasons (each reason with its
// count), an outline that crosses itself.
std::vector<std::string> WarningLines(const ReportMeasurement& m);

// The notice on the page of a measurement without a shape (0 or 1 point);
// empty for a measurement with one.
std::string NoShapeNotice(const ReportMeasurement& m);

// The line above the corner table: tolerance, zone and central meridian.
std::string CornerTableHeading(const CornerTable& table);

// The cells of one row of the corner table, numbered from 1.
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
