// The field fitter for any walk: points near one spot a few centimetres to
// kilometres apart, with times that go forward, stand or go back, the
// receiver's word on each, and the values that break arithmetic (NaN,
// infinities, 0,0, the poles, the antimeridian). Never a crash, never
// undefined behaviour, and in bounded time always a field or the reason
// there is none: a fitted field has three corners or more, finite figures,
// one side length for each corner; nothing is ever NaN, and the words for
// people are well-formed UTF-8.
//
// The input is read as a walk, so that the corpus's first inputs can be walks round fields:
//   byte 0        bit 0 an outline, bit 1 timed, bit 2 the receiver's word,
//                 bits 3-5 the metres a step unit stands for (0.01 to 1000)
//   bytes 1-4     the walk's spot: latitude and longitude, int16 each, of
//                 1/360 and 1/180 degree
//   then 4 bytes a fix: east and north steps (int8), the seconds since the
//   last fix (int8: back, standing or forward), and a last byte that makes
//   the fix no position where it is 0xFF, and is the receiver's word
//   otherwise (quality, satellites and HDOP packed).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "field_lines.hpp"
#include "fitted_field.hpp"
#include "text_checks.hpp"

namespace {

using namespace ostrel;

double OddValue(std::uint8_t pick) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kValues[] = {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, 0.0, -0.0, 90.0, -90.0,
                                  180.0, -180.0, 1e300, 5e-324, 89.9999999, 179.9999999, -179.9999999};
    return kValues[pick % (sizeof kValues / sizeof kValues[0])];
}

std::int16_t Int16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    Walk walk;
    walk.outline = data[0] & 1;
    const bool timed = data[0] & 2, rated = data[0] & 4;
    constexpr double kScales[] = {0.01, 0.1, 0.5, 1.0, 2.0, 10.0, 100.0, 1000.0};
    const double scale = kScales[(data[0] >> 3) & 7];
    const double latitude = Int16(data + 1) / 360.0, longitude = Int16(data + 3) / 180.0;

    std::vector<TrackPoint> points;
    double x = 0.0, y = 0.0, t = 0.0;
    for (std::size_t at = 5; at + 4 <= size; at += 4) {
        const std::uint8_t* fix = data + at;
        x += scale * static_cast<std::int8_t>(fix[0]);
        y += scale * static_cast<std::int8_t>(fix[1]);
        TrackPoint p;
        if (fix[3] == 0xFF) {
            p.latitude = OddValue(fix[0]);
            p.longitude = OddValue(fix[1]);
        } else {
            p.latitude = latitude + y / 111000.0;
            p.longitude = longitude + x / (111000.0 * std::max(0.01, std::cos(latitude * M_PI / 180.0)));
        }
        points.push_back(p);
        t += static_cast<std::int8_t>(fix[2]) == -128 ? OddValue(fix[0]) : static_cast<std::int8_t>(fix[2]) / 16.0;
        if (timed) walk.seconds.push_back(t);
        if (rated) walk.quality.push_back(FixQuality{fix[3] & 7, (fix[3] >> 3) & 7, (fix[3] >> 6) * 3.0});
    }
    walk.points = TrackView(points.data(), points.size());

    const FittedField field = FitField(walk);
    const auto finite = [](double v) { return std::isfinite(v) && v >= 0.0; };
    OSTREL_REQUIRE(finite(field.area) && finite(field.area95) && finite(field.perimeter) && finite(field.tolerance));
    OSTREL_REQUIRE(finite(field.cleanedLength));
    if (field.IsFitted()) {
        OSTREL_REQUIRE(field.corners.size() >= 3 && field.corners.size() <= kMostSides);
        OSTREL_REQUIRE(field.sideLengths.size() == field.corners.size());
        for (const GeoPosition& c : field.corners) {
            OSTREL_REQUIRE(std::isfinite(c.latitude) && std::isfinite(c.longitude));
            OSTREL_REQUIRE(std::fabs(c.latitude) <= 90.0 && std::fabs(c.longitude) <= 180.0);
        }
        for (const double s : field.sideLengths) OSTREL_REQUIRE(finite(s));
    } else {
        OSTREL_REQUIRE(field.corners.empty() && field.area == 0.0 && field.area95 == 0.0);
    }
    for (std::size_t i = 0; i < field.removedFixes.size(); ++i) {
        OSTREL_REQUIRE(field.removedFixes[i] < points.size());
        OSTREL_REQUIRE(i == 0 || field.removedFixes[i] > field.removedFixes[i - 1]);
    }
    const CleaningCounts& c = field.cleaning;
    OSTREL_REQUIRE(c.Removed() + c.standingFixes <= static_cast<int>(points.size()));
    const std::string lines = FieldResultsLines(field);
    OSTREL_REQUIRE(testing::IsValidUtf8(lines));
    OSTREL_REQUIRE(lines.find("nan") == std::string::npos && lines.find("inf") == std::string::npos);
    return 0;
}
