#include "figure_table.hpp"

#include <cmath>

#include "fixed_text.hpp"

namespace ostrel {

std::optional<std::string> FigureText(Figure figure, std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return std::nullopt;
    const int decimals = DefinitionOf(figure).decimals;
    return decimals == kAsRead ? FormatShortest(*value) : FormatFixed(*value, decimals);
}

std::string ShownFigure(Figure figure, std::optional<double> value) {
    return FigureText(figure, value).value_or(kAbsentFigure);
}

}  // namespace ostrel
