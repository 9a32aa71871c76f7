// GeographicLib's Planimeter, run as a program: an independent reader of the
// area and perimeter of a polygon on WGS-84, for checking our own figures.
#pragma once

#include <vector>

#include "field_geometry.hpp"

namespace ostrel::testing {

struct PlanimeterFigures {
    double perimeter = 0.0;  // metres
    double area = 0.0;       // square metres, never negative
    bool ran = false;        // the program ran and answered
};

// The closed polygon through the positions, in order.
PlanimeterFigures Planimeter(const std::vector<GeoPosition>& polygon);

}  // namespace ostrel::testing
