#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "device_results.hpp"
#include "measurement_reader.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

// The results text as an import leaves it: the stamp line, then the file's
// text lines, GBK, through the core's own collector.
ResultsText Collected(const std::vector<std::string>& utf8Lines) {
    Measurement m;
    m.stamp = MeasurementStamp{2015, 4, 9, 20, 25, 0};
    StartMeasurement(m);
    for (const std::string& line : utf8Lines) ClassifyLine(Utf8ToGbk(line).c_str(), m.results);
    return m.results;
}

std::string DeviceLine(const char* utf8Format, double a, double b = 0.0) {
    char line[128];
    std::snprintf(line, sizeof line, utf8Format, a, b);
    return line;
}

TEST(DeviceResults, FiguresWrittenAsTheDeviceWritesThemReadBackWhole) {
    const double figures[][4] = {
        {6001.45, 9.00, 320.13, 90.25},
        {0.0, 0.0, 0.0, 0.0},
        {1234.5, 1.85, 11.12, 11.12},
        {987654.32, 1481.48, 12345.67, 8765.43},
        {0.01, 0.0, 0.05, 0.04},
    };
    for (const auto& f : figures) {
        const ResultsText text = Collected({DeviceLine("面积: %.2f平方米(%.2f亩)\r\n", f[0], f[1]),
                                            DeviceLine("曲线: %.2fm\r\n", f[2]),
                                            DeviceLine("直线: %.2fm\r\n", f[3])});
        const DeviceResults r = ParseDeviceResults(text);
        EXPECT_EQ(r.areaSquareMetres, f[0]);
        EXPECT_EQ(r.areaMu, f[1]);
        EXPECT_EQ(r.trackLength, f[2]);
        EXPECT_EQ(r.straightDistance, f[3]);
    }
}

TEST(DeviceResults, LinesAreReadTheWayScanfReadsThem) {
    struct {
        const char* why;
        std::vector<std::string> lines;
        std::optional<double> area, mu, length, straight;
    } const cases[] = {
        {"no result lines at all", {"设备编号: BD-0417\r\n", "\r\n"}, {}, {}, {}, {}},
        {"LF line ends and a last line without one", {"曲线: 11.12m\n", "直线: 3.5m"}, {}, {}, 11.12, 3.5},
        {"white space before a number is skipped", {"面积:   12.5平方米( 0.02亩)\r\n"}, 12.5, 0.02, {}, {}},
        {"the mu part missing leaves the square metres", {"面积: 12.5平方米\r\n"}, 12.5, {}, {}, {}},
        {"a line cut before its unit gives nothing", {"曲线: 320.1"}, {}, {}, {}, {}},
        {"another unit is not the device's", {"曲线: 0.32km\r\n", "直线: 90 m\r\n"}, {}, {}, {}, {}},
        {"a figure that is no number", {"曲线: nanm\r\n", "直线: infm\r\n", "面积: x平方米\r\n"}, {}, {}, {}, {}},
        {"the first of two lines counts", {"曲线: 1m\r\n", "曲线: 2m\r\n"}, {}, {}, 1.0, {}},
        {"words in the middle of a line are not a result", {"注 曲线: 5m\r\n"}, {}, {}, {}, {}},
        {"signs and exponents as strtod reads them", {"直线: +1e2m\r\n", "曲线: -0.5m\r\n"}, {}, {}, -0.5, 100.0},
    };
    for (const auto& c : cases) {
        const DeviceResults r = ParseDeviceResults(Collected(c.lines));
        EXPECT_EQ(r.areaSquareMetres, c.area) << c.why;
        EXPECT_EQ(r.areaMu, c.mu) << c.why;
        EXPECT_EQ(r.trackLength, c.length) << c.why;
        EXPECT_EQ(r.straightDistance, c.straight) << c.why;
    }
}

TEST(DeviceResults, AResultLineCutAtTheResultsTextLimitIsNotMisread) {
    // Text lines before the results fill the 511 bytes so that exactly
    // "面积: 6001.4" of the area line fits, cut in the middle of its number.
    const std::string cut = Utf8ToGbk("面积: 6001.4");
    const size_t stampLine = std::string(Collected({}).bytes).size();
    const size_t filler = kResultsTextSize - 1 - stampLine - cut.size();
    std::vector<std::string> lines{std::string(filler - 2, 'x') + "\r\n"};
    const std::string area = "面积: 6001.45平方米(9.00亩)\r\n";
    ASSERT_EQ(std::string(Collected({lines[0], area}).bytes).substr(kResultsTextSize - 1 - cut.size()), cut);
    lines.push_back(area);
    const DeviceResults r = ParseDeviceResults(Collected(lines));
    EXPECT_EQ(r.areaSquareMetres, std::nullopt);
    EXPECT_EQ(r.areaMu, std::nullopt);
}

}  // namespace
}  // namespace ostrel
