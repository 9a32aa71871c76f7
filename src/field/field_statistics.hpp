// Small statistics the fitter shares.
#pragma once

#include <algorithm>
#include <vector>

namespace ostrel {

// The median of the values (the upper one of the middle two); 0 for none.
// Takes its argument by value: it reorders a copy.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The median of a 2D standard normal's length, sqrt(2 ln 2).
constexpr double kRayleighMedian = 1.1774100225154747;

}  // namespace ostrel
