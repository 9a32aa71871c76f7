/*
 * Makes the inputs of the report tests, from the shipped samples or from walks laid out by hand.
 * An invented field starts as corners in metres on the plane of zone 38; WalkedInZone38 turns them
 * into points with a small repeatable error, FromGaussKrueger takes each one back to degrees, and
 * WriteDeviceFile saves them as device text. Such a file can then go through ReportOfFile and the
 * real loader just as a sample does.
 */
#include "report_fixtures.hpp"

#include <GeographicLib/TransverseMercatorExact.hpp>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>

#include "load_measurement.hpp"
#include "report_of_measurement.hpp"
#include "text_encoding.hpp"

namespace ostrel::testing {

std::vector<std::string> SamplePaths() {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(OSTREL_SAMPLES)) paths.push_back(entry.path().string());
    // Directory order is unspecified; sorting keeps a place in the list, such as the third sample
    // the PDF tests pick, the same from run to run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

ReportMeasurement ReportOfFile(const std::string& path) {
    auto loaded = std::make_unique<LoadedMeasurement>();
    if (LoadMeasurement(path, *loaded).status != LoadStatus::Loaded) throw std::runtime_error("cannot read " + path);
    return ReportOfMeasurement(*loaded);
}

TrackPoint FromGaussKrueger(int zone, double northing, double easting) {
    static const GeographicLib::TransverseMercatorExact kUnitScale(GeographicLib::Constants::WGS84_a(),
                                                                   GeographicLib::Constants::WGS84_f(), 1.0);
    double latitude = 0.0, longitude = 0.0;
    // The central meridian is 3 degrees times the zone, 114 for zone 38. The easting loses its
    // zone prefix and the 500 km offset: 38530000 becomes 30000 m east of that meridian.
    kUnitScale.Reverse(3.0 * zone, easting - (zone * 1e6 + 500000.0), northing, latitude, longitude);
    return TrackPoint{longitude, latitude, 0};
}

std::vector<TrackPoint> WalkedInZone38(const std::vector<PlaneCorner>& corners, bool closed, double step, double bias,
                                       double jitter, unsigned walkNumber) {
    std::mt19937 generator(walkNumber);
    const auto uniform = [&] { return (generator() / 4294967295.0) * 2.0 - 1.0; };
    // These live across calls of add, so the bias carries on round the corners while the jitter is
    // drawn anew for each point. With a bound of 0 the clamp holds both at zero.
    double biasNorth = 0.0, biasEast = 0.0;
    std::vector<TrackPoint> points;
    const auto add = [&](double northing, double easting) {
        // The bias wanders by a few centimetres a fix and never goes beyond its bound.
        biasNorth = std::clamp(biasNorth + 0.03 * uniform(), -bias, bias);
        biasEast = std::clamp(biasEast + 0.03 * uniform(), -bias, bias);
        points.push_back(FromGaussKrueger(38, northing + biasNorth + jitter * uniform(),
                                          easting + biasEast + jitter * uniform()));
    };
    const std::size_t sides = closed ? corners.size() : corners.size() - 1;
    for (std::size_t i = 0; i < sides; ++i) {
        const PlaneCorner& a = corners[i];
        const PlaneCorner& b = corners[(i + 1) % corners.size()];
        const double length = std::hypot(b.northing - a.northing, b.easting - a.easting);
        // The step is stretched to fit the side: 5 m at a step of 0.8 gives round(6.25) = 6 points
        // about 0.83 m apart. The minimum of 1 keeps the start corner of a side shorter than half
        // a step.
        const int count = std::max(1, static_cast<int>(std::round(length / step)));
        // Stops short of the far corner, which the next side or the closing point adds, so no
        // corner is walked twice in a row.
        for (int k = 0; k < count; ++k) {
            const double t = static_cast<double>(k) / count;
            add(a.northing + t * (b.northing - a.northing), a.easting + t * (b.easting - a.easting));
        }
    }
    // The walk ends where it ended: back at the start for an outline.
    const PlaneCorner& last = closed ? corners.front() : corners.back();
    add(last.northing, last.easting);
    return points;
}

std::string WriteDeviceFile(const std::string& folder, const std::string& kindWord, const std::string& stampText,
                            const std::vector<TrackPoint>& points, const std::vector<std::string>& resultLines) {
    const std::string name = kindWord + "测量" + stampText + ".nmea";
    const std::string path = folder + "/" + name;
    std::string text;
    int second = 0;
    for (const TrackPoint& p : points) {
        char line[128];
        std::snprintf(line, sizeof line, "2024-05-01,%02d:%02d:%02d,%.7f,%.7f\r\n", 8 + second / 3600,
                      (second / 60) % 60, second % 60, p.latitude, p.longitude);
        text += line;
        ++second;
    }
    for (const std::string& line : resultLines) text += line + "\r\n";
    // Binary mode keeps the CRLF as written, and the temporary stream closes at the end of the
    // statement, before the path is returned to a caller who will read the file.
    std::ofstream(path, std::ios::binary) << Utf8ToGbk(text);
    return path;
}

std::vector<std::string> FieldsOfOurOwn(const std::string& folder) {
    const std::vector<PlaneCorner> lShape = {{3378070.0, 38529900.0}, {3378070.0, 38529940.0},
                                             {3378030.0, 38529940.0}, {3378030.0, 38529990.0},
                                             {3378000.0, 38529990.0}, {3378000.0, 38529900.0}};
    // 400 m by 12 m, lying at 30 degrees to the grid.
    std::vector<PlaneCorner> strip;
    const double c = std::cos(M_PI / 6.0), s = std::sin(M_PI / 6.0);
    for (const auto& [along, across] : std::vector<std::pair<double, double>>{{0, 0}, {400, 0}, {400, 12}, {0, 12}}) {
        // The long side runs 30 degrees north of grid east and the short one at right angles to
        // it: (400, 0) lands 200 m north and 346.41 m east, (0, 12) lands 10.39 m north and 6 m
        // west.
        strip.push_back({3378000.0 + along * s + across * c, 38530000.0 + along * c - across * s});
    }
    // A walk that crosses itself: a bow tie.
    const std::vector<PlaneCorner> bowTie = {{3378000.0, 38530000.0}, {3378050.0, 38530080.0},
                                             {3378050.0, 38530000.0}, {3378000.0, 38530080.0}};
    // The three share a kind word, so their stamps must differ or one file would overwrite
    // another. The result lines are fixed text and do not follow when a corner is moved.
    return {
        WriteDeviceFile(folder, "面积", "2024年05月01日08时00分00秒",
                        WalkedInZone38(lShape, true, 1.0, 0.2, 0.05, 1),
                        {"面积: 4812.37平方米(7.22亩)", "曲线: 321.10m"}),
        WriteDeviceFile(folder, "面积", "2024年05月02日08时00分00秒",
                        WalkedInZone38(strip, true, 1.0, 0.2, 0.05, 2),
                        {"面积: 4790.00平方米(7.19亩)", "曲线: 824.55m"}),
        WriteDeviceFile(folder, "面积", "2024年05月03日08时00分00秒",
                        WalkedInZone38(bowTie, true, 1.0, 0.1, 0.05, 3),
                        {"面积: 2000.00平方米(3.00亩)", "曲线: 289.00m"}),
    };
}

std::string SolidImage(const std::string& format, int width, int height, unsigned rgb) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, (rgb << 8) | 0xFF);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format.c_str(), &error, nullptr);
    g_object_unref(pixbuf);
    if (!saved) {
        g_clear_error(&error);
        throw std::runtime_error("cannot encode a " + format + " image");
    }
    // Copied by length, as image bytes may contain zeros, and before the buffer is freed.
    std::string bytes(buffer, size);
    g_free(buffer);
    return bytes;
}

}  // namespace ostrel::testing
