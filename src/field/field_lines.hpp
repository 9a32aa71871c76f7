// Ostrel's own lines about a measurement's field, shown after the device's
// results (which stay exactly as the file has them): the fitted area with its
// 95% interval (worded as the device words its own area, so that the line
// fits the results area's width), the corners, and what the cleaning took
// out, e.g.
//     地块: 6000.2±2.1平方米(9.00亩)
//     界址点: 4个
//     剔除跳点: 3个, 合并停留: 2处
// Corners placed by hand (an edit) give the area as drawn, with no interval,
// and say so on the corners' line, and fixes left out by hand get a line of
// their own. An open track gets its cleaned length instead; a walk that is not a field
// the reason it was not fitted. UTF-8, each line ending in CR LF as the
// results text's own lines do; figures as the figure table writes them.
#pragma once

#include <string>

#include "fitted_field.hpp"

namespace ostrel {

std::string FieldResultsLines(const FittedField& field);

}  // namespace ostrel
