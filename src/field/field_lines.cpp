#include "field_lines.hpp"

#include "area_units.hpp"
#include "figure_table.hpp"

namespace ostrel {
namespace {

std::string CleaningLine(const CleaningCounts& counts) {
    std::string line = "剔除跳点: " + std::to_string(counts.spikes) + "个, 合并停留: " + std::to_string(counts.stops) + "处";
    const int invalid = counts.noPositions + counts.atZero + counts.poorFixes;
    if (invalid > 0) line += ", 无效定位: " + std::to_string(invalid) + "个";
    line += "\r\n";
    if (counts.leftOut > 0) line += "人工剔除: " + std::to_string(counts.leftOut) + "个\r\n";
    return line;
}

}  // namespace

std::string FieldResultsLines(const FittedField& field) {
    std::string lines;
    switch (field.status) {
        case FieldStatus::Fitted:
            // Corners placed by hand have no interval: the area is the
            // polygon's as drawn.
            lines += "地块: " + ShownFigure(Figure::FieldAreaM2, field.area) +
                     (field.byHand ? "" : "±" + ShownFigure(Figure::FieldArea95, field.area95)) + "平方米(" +
                     ShownFigure(Figure::FieldAreaMu, SquareMetresToMu(field.area)) + "亩)\r\n";
            lines += "界址点: " + std::to_string(field.corners.size()) + (field.byHand ? "个(人工修改)\r\n" : "个\r\n");
            break;
        case FieldStatus::OpenTrack:
            lines += "清理后长度: " + ShownFigure(Figure::CleanedLength, field.cleanedLength) + "m\r\n";
            break;
        default:
            lines += std::string("地块: 未拟合 (") + FieldStatusWords(field.status) + ")\r\n";
            break;
    }
    return lines + CleaningLine(field.cleaning);
}

}  // namespace ostrel
