// Numbers as the map page receives them: the text printf's "%lf" writes
// (fixed notation, six decimals, a point as separator), without printf's
// cost and without its dependence on the process locale.
#pragma once

#include <cstddef>

namespace ostrel {

// Room for any double in "%lf" form, with its terminating zero.
constexpr std::size_t kFixedTextSize = 330;

// Writes `value` as "%lf" would, correctly rounded, zero-terminated; returns
// the text's length. "nan" and "inf" as printf spells them.
std::size_t FormatFixed6(double value, char (&text)[kFixedTextSize]);

}  // namespace ostrel
