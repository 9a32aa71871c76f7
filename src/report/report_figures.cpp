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
    const FittedField& field = m.field;
    std::string fittedArea = kAbsentFigure, fittedMu = kAbsentFigure, fittedPerimeter = kAbsentFigure;
    if (field.IsFitted()) {
        // Corners placed by hand have no interval: the area is the polygon's as drawn.
        fittedArea = ShownFigure(Figure::FieldAreaM2, field.area);
        if (!field.byHand) fittedArea += " ± " + ShownFigure(Figure::FieldArea95, field.area95);
        fittedMu = ShownFigure(Figure::FieldAreaMu, SquareMetresToMu(field.area));
        fittedPerimeter = ShownFigure(Figure::FieldPerimeter, field.perimeter);
    }
    return {
        {"面积（m²）", ShownFigure(Figure::DeviceAreaM2, m.device.areaSquareMetres), ShownFigure(Figure::AreaM2, area),
         fittedArea},
        {"面积（亩）", ShownFigure(Figure::DeviceAreaMu, m.device.areaMu),
         ShownFigure(Figure::AreaMu, Converted(area, SquareMetresToMu)), fittedMu},
        {"面积（公顷）", kAbsentFigure, ShownFigure(Figure::AreaHa, Converted(area, SquareMetresToHectares)),
         kAbsentFigure},
        {"面积（英亩）", kAbsentFigure, ShownFigure(Figure::AreaAcre, Converted(area, SquareMetresToAcres)),
         kAbsentFigure},
        {"周长（m）", kAbsentFigure, ShownFigure(Figure::Perimeter, m.ours.perimeter), fittedPerimeter},
        {"与设备面积之差（%）", kAbsentFigure, ShownFigure(Figure::AreaVsDevicePercent, percent), kAbsentFigure},
    };
}

std::vector<FigureRow> LengthFigureRows(const ReportMeasurement& m) {
    std::vector<FigureRow> rows;
    const std::string device = ShownFigure(Figure::DeviceLength, m.device.trackLength);
    if (m.points.size() == 2) {
        rows.push_back({"线段长度（m）", device, ShownFigure(Figure::TrackLength, m.ours.trackLength), {}});
        return rows;
    }
    std::optional<double> walked;
    if (!m.points.empty()) walked = m.ours.trackLength;
    rows.push_back({"轨迹长度（m）", device, ShownFigure(Figure::TrackLength, walked), {}});
    rows.push_back({"直线距离（m）", ShownFigure(Figure::DeviceStraight, m.device.straightDistance),
                    ShownFigure(Figure::Straight, m.ours.straightDistance), {}});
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
    if (std::string edit = FieldEditLine(m); !edit.empty()) lines.push_back(std::move(edit));
    return lines;
}

std::string FieldEditLine(const ReportMeasurement& m) {
    const ReportFieldEdit& edit = m.edit;
    if (edit.state == EditFileState::Ignored) {
        return std::string("地块的修改文件未采用（") + EditFaultWords(edit.fault) + "），地块按轨迹拟合。";
    }
    if (edit.state != EditFileState::Applied) return {};
    const int leftOut = m.field.cleaning.leftOut;
    const std::string saved = edit.saved.empty() ? "" : "（" + edit.saved + "）";
    std::string line;
    if (edit.handCorners) {
        const CornerChanges& c = edit.changes;
        line = "界址点经人工修改：移动" + std::to_string(c.moved) + "个，添加" + std::to_string(c.added) + "个，删除" +
               std::to_string(c.removed) + "个" + saved;
        if (leftOut > 0) line += "；人工剔除轨迹点" + std::to_string(leftOut) + "个";
    } else if (leftOut > 0) {
        line = "人工剔除轨迹点" + std::to_string(leftOut) + "个，地块按其余点拟合" + saved;
    } else {
        return {};
    }
    return line + "。";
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
    const std::string zone = "    高斯-克吕格 3° 带：第 " + std::to_string(table.zone) + " 带，中央子午线 " +
                             FormatShortest(table.centralMeridian) + "°E";
    if (table.source == CornerSource::FittedField && table.byHand) return "界址点（人工修改）" + zone;
    if (table.source == CornerSource::FittedField) {
        return "界址点（拟合直边的交点，容差 " + ShownFigure(Figure::FieldTolerance, table.tolerance) + " m）" + zone;
    }
    return "轨迹折点（未拟合；Douglas–Peucker 简化，容差 " + FormatShortest(table.tolerance) + " m）" + zone;
}

std::string CornerTableNote(const CornerTable& table, const FittedField& field) {
    if (table.source == CornerSource::SimplifiedWalk) {
        return std::string("未拟合：") + FieldStatusWords(field.status) +
               "。下表是测得轨迹本身的点，不是界址点。";
    }
    if (table.byHand) {
        return "界址点由人工放置，不是拟合直边的交点：面积为所放多边形的面积，不给 95% 区间。";
    }
    // The figure table has no row for a fix's noise; it is a third of the
    // tolerance and is written as the tolerance is.
    std::string note = "容差为单点坐标中误差 " + ShownFigure(Figure::FieldTolerance, field.noise.FixDeviation()) +
                       " m（本次测量实测）的三倍：偏离直边不到容差的弯折算作定位误差，不算界址点。";
    const CleaningCounts& cleaning = field.cleaning;
    std::vector<std::string> cleaned;
    if (cleaning.Removed() > 0) {
        cleaned.push_back("略去跳点与无效定位 " + ShownFigure(Figure::PointsRemoved, cleaning.Removed()) + " 个");
    }
    if (cleaning.stops > 0) cleaned.push_back("合并停留 " + std::to_string(cleaning.stops) + " 处");
    if (!cleaned.empty()) note += "拟合前" + cleaned.front() + (cleaned.size() > 1 ? "、" + cleaned.back() : "") + "。";
    return note;
}

std::string CornerTableFootnote(const CornerTable& table) {
    if (table.source == CornerSource::FittedField) {
        return "边长为相邻界址点之间 WGS-84 椭球上的测地线长度；末点的边长回到 J1。";
    }
    if (table.closed) return "边长为表中平面坐标之间的距离；末点的边长回到第 1 点。";
    return {};
}

std::string CornerName(const CornerTable& table, std::size_t row) {
    return (table.source == CornerSource::FittedField ? "J" : "") + std::to_string(row + 1);
}

const std::vector<std::string>& CornerColumnHeads() {
    static const std::vector<std::string> heads = {"点号", "纬度 B（°）", "经度 L（°）", "北坐标 X（m）",
                                                   "东坐标 Y（m）", "边长（m）"};
    return heads;
}

std::vector<std::string> CornerRowCells(const CornerTable& table, std::size_t row) {
    const Corner& c = table.corners[row];
    std::string side;
    if (c.sideToNext) {
        // A field's sides are written as its perimeter is.
        side = table.source == CornerSource::FittedField ? ShownFigure(Figure::FieldPerimeter, *c.sideToNext)
                                                         : FormatFixed(*c.sideToNext, 2);
    }
    return {
        CornerName(table, row),
        FormatFixed(c.position.latitude, 7),
        FormatFixed(c.position.longitude, 7),
        FormatFixed(c.northing, 3),
        FormatFixed(c.easting, 3),
        side,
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
