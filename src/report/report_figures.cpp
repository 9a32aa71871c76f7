#include "report_figures.hpp"

#include <cmath>
#include <utility>

#include "area_units.hpp"
#include "figure_table.hpp"
#include "output_text.hpp"

namespace ostrel {

namespace {

std::optional<double> Converted(const std::optional<double>& squareMetres, double (*to)(double)) {
    return squareMetres ? std::optional<double>(to(*squareMetres)) : std::nullopt;
}

}  // namespace

bool HasArea(const ReportMeasurement& m) { return m.isAreaKind && m.points.size() >= 3; }

namespace {

// The area rows stand for an area kind unless its points make a line: with
// no shape at all the device's own figures are still shown.
bool ShowsAreaRows(const ReportMeasurement& m) { return m.isAreaKind && m.points.size() != 2; }

}  // namespace
bool HasLine(const ReportMeasurement& m) { return m.points.size() >= 2; }

std::vector<FigureRow> AreaFigureRows(const ReportMeasurement& m) {
    if (!ShowsAreaRows(m)) return {};
    const std::optional<double>& area = m.ours.areaSquareMetres;
    std::optional<double> percent;
    if (m.ours.areaVsDevice) percent = *m.ours.areaVsDevice * 100.0;
    return {
        {"面积（m²）", ShownFigure(Figure::DeviceAreaM2, m.device.areaSquareMetres), ShownFigure(Figure::AreaM2, area)},
        {"面积（亩）", ShownFigure(Figure::DeviceAreaMu, m.device.areaMu),
         ShownFigure(Figure::AreaMu, Converted(area, SquareMetresToMu))},
        {"面积（公顷）", kAbsentFigure, ShownFigure(Figure::AreaHa, Converted(area, SquareMetresToHectares))},
        {"面积（英亩）", kAbsentFigure, ShownFigure(Figure::AreaAcre, Converted(area, SquareMetresToAcres))},
        {"与设备面积之差（%）", kAbsentFigure, ShownFigure(Figure::AreaVsDevicePercent, percent)},
    };
}

std::vector<FigureRow> LengthFigureRows(const ReportMeasurement& m) {
    std::vector<FigureRow> rows;
    if (HasArea(m)) rows.push_back({"周长（m）", kAbsentFigure, ShownFigure(Figure::Perimeter, m.ours.perimeter)});
    const std::string device = ShownFigure(Figure::DeviceLength, m.device.trackLength);
    if (m.points.size() == 2) {
        rows.push_back({"线段长度（m）", device, ShownFigure(Figure::TrackLength, m.ours.trackLength)});
        return rows;
    }
    std::optional<double> ours;
    if (!m.points.empty()) ours = m.ours.trackLength;
    rows.push_back({"轨迹长度（m）", device, ShownFigure(Figure::TrackLength, ours)});
    rows.push_back({"直线距离（m）", ShownFigure(Figure::DeviceStraight, m.device.straightDistance),
                    ShownFigure(Figure::Straight, m.ours.straightDistance)});
    return rows;
}

std::vector<std::string> WarningLines(const ReportMeasurement& m) {
    const ReportWarnings& w = m.warnings;
    const LeftOut& left = w.leftOut;
    std::vector<std::string> lines;
    if (!w.foreignLog.empty()) {
        lines.push_back("点来自 " + w.foreignLog + " 日志，不是本设备的测量文件；设备结果一栏为空，数字均为 Ostrel 所算。");
    }
    if (left.beyondTable > 0) {
        lines.push_back("有 " + std::to_string(left.beyondTable) + " 个点超出 " + std::to_string(kTrackCapacity) +
                        " 点的容量，未画入图中，也未计入数字。");
    }
    // The other reasons in one line, each with its count.
    const std::pair<int, const char*> skipped[] = {
        {left.unreadable, " 行无法读取"},
        {left.offEarth, " 个位置不在地球上"},
        {left.noFix, " 个定位被接收机标为无定位"},
        {left.badChecksums, " 句 NMEA 语句校验和不符"},
    };
    std::string list;
    for (const auto& [count, what] : skipped) {
        if (count <= 0) continue;
        list += (list.empty() ? "" : "、") + std::to_string(count) + what;
    }
    if (!list.empty()) lines.push_back("已略去：" + list + "；未画入图中，也未计入数字。");
    if (w.outlineCrossesItself) {
        lines.push_back("边界自相交：面积按相交的多边形计算，可能与实际地块不符。");
    }
    return lines;
}

std::string NoShapeNotice(const ReportMeasurement& m) {
    if (m.points.empty()) return "此测量没有任何点：无法绘制地图，也没有界址点可列。";
    if (m.points.size() == 1) {
        return "此测量只有 1 个点（纬度 " + FormatFixed(m.points[0].latitude, 7) + "°，经度 " +
               FormatFixed(m.points[0].longitude, 7) + "°）：无法绘制地块，也没有边长与面积。";
    }
    return {};
}

std::string CornerTableHeading(const CornerTable& table) {
    return std::string(table.closed ? "界址点" : "轨迹折点") + "（Douglas–Peucker 简化，容差 " +
           FormatShortest(table.tolerance) + " m）    高斯-克吕格 3° 带：第 " + std::to_string(table.zone) +
           " 带，中央子午线 " + FormatShortest(table.centralMeridian) + "°E";
}

const std::vector<std::string>& CornerColumnHeads() {
    static const std::vector<std::string> heads = {"点号", "纬度 B（°）", "经度 L（°）", "北坐标 X（m）",
                                                   "东坐标 Y（m）", "边长（m）"};
    return heads;
}

std::vector<std::string> CornerRowCells(const CornerTable& table, std::size_t row) {
    const Corner& c = table.corners[row];
    return {
        std::to_string(row + 1),
        FormatFixed(c.position.latitude, 7),
        FormatFixed(c.position.longitude, 7),
        FormatFixed(c.northing, 3),
        FormatFixed(c.easting, 3),
        c.sideToNext ? FormatFixed(*c.sideToNext, 2) : std::string(),
    };
}

std::string ScaleText(double scaleDenominator) { return "1:" + FormatFixed(scaleDenominator, 0); }

std::string ScaleBarText(double metres) {
    if (metres >= 1000.0) return FormatShortest(metres / 1000.0) + " km";
    return FormatShortest(metres) + " m";
}

std::string LatitudeText(double degrees, int decimals) {
    return FormatFixed(std::fabs(degrees), decimals) + (degrees < 0 ? "°S" : "°N");
}

std::string LongitudeText(double degrees, int decimals) {
    return FormatFixed(std::fabs(degrees), decimals) + (degrees < 0 ? "°W" : "°E");
}

}  // namespace ostrel
