// The figures the device computed, read back from its result lines.
//
// The device ends a measurement file with text lines such as
//   面积: 6001.45平方米(9.00亩)     area in square metres and in mu
//   曲线: 320.13m                  length along the track
//   直线: 90.25m                   straight distance, first to last point
// They arrive in the ResultsText as GBK, like every other text line.
#pragma once

#include <optional>
#include <string_view>

#include "measurement.hpp"

namespace ostrel {

struct DeviceResults {
    std::optional<double> areaSquareMetres;  // "面积: %lf平方米"
    std::optional<double> areaMu;            // "(%lf亩)" of the same line
    std::optional<double> trackLength;       // "曲线: %lfm", metres
    std::optional<double> straightDistance;  // "直线: %lfm", metres
};

// Reads the result lines out of GBK text. Each figure is taken from the first
// line that matches its pattern the way the C library's scanf would read it
// (white space before a number skipped), with two differences that keep a
// wrong figure out: the unit after the number must be there, so a line cut
// at the ResultsText's limit gives nothing rather than a shortened number;
// and a number that is not finite is no figure. A figure without its line is
// absent.
DeviceResults ParseDeviceResults(std::string_view gbkText);

inline DeviceResults ParseDeviceResults(const ResultsText& results) {
    return ParseDeviceResults(std::string_view(results.bytes));
}

}  // namespace ostrel
