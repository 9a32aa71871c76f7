#include "field_lines.hpp"

#include "area_units.hpp"
#include "figure_table.hpp"

namespace ostrel {
namespace {

std::string CleaningLine(const CleaningCounts& counts) {
    std::string line = "剔除跳点: " + std::to_string(counts.spikes) + "个, 合并停留: " + std::to_string(counts.stops) + "处";
    const int invalid = counts.noPositions + counts.atZero + counts.poorFixes;
    if (invalid > 0) line += ", 无效定位: " + std::to_string(invalid) + "个";
    return line + "\r\n";
}

}  // namespace

std::string FieldResultsLines(const FittedField& field) {
    std::string lines;
    switch (field.status) {
        case FieldStatus::Fitted:
            lines += "地块: " + ShownFigure(Figure::FieldAreaM2, field.area) + "±" +
                     ShownFigure(Figure::FieldArea95, field.area95) + "平方米(" +
                     ShownFigure(Figure::FieldAreaMu, SquareMetresToMu(field.area)) + "亩)\r\n";
            lines += "界址点: " + std::to_string(field.corners.size()) + "个\r\n";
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
