// The words and numbers of a report page, apart from any drawing: the rows of
// figures, the warnings, the cells of the corner table. Numbers have the
// decimals `ostrel-cli summary` gives them (area 2, mu/ha/acre 4, lengths 2,
// difference in percent 3; the device's own figures as short as they read
// back exactly), so a figure on the page is the figure in the summary.
#pragma once

#include <string>
#include <vector>

#include "corner_table.hpp"
#include "report_measurement.hpp"

namespace ostrel {

// What the page says when a figure is absent.
extern const char* const kNoFigure;

struct FigureRow {
    std::string label;   // with its unit
    std::string device;  // the device's figure, or kNoFigure
    std::string ours;    // Ostrel's, or kNoFigure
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
