// Numbers as text, a point as separator whatever the process locale: as the
// map page receives them (the text printf's "%lf" writes, without printf's
// cost), and as the results, exports and reports write them.
#pragma once

#include <cstddef>
#include <string>

namespace ostrel {

// Room for any double in "%lf" form, with its terminating zero.
constexpr std::size_t kFixedTextSize = 330;

// Writes `value` as "%lf" would, correctly rounded, zero-terminated; returns
// the text's length. "nan" and "inf" as printf spells them.
std::size_t FormatFixed6(double value, char (&text)[kFixedTextSize]);

// `value` with exactly `decimals` digits after the point ("%.*f" in the "C"
// locale); `decimals` at most 17.
std::string FormatFixed(double value, int decimals);

// The shortest text that reads back as exactly `value`.
std::string FormatShortest(double value);

}  // namespace ostrel
