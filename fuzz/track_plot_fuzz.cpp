// The track plot on a software surface, for arbitrary point sets (NaN,
// infinities, huge and denormal values, points on one spot) and panel sizes
// from 1 x 1 to 2000 x 2000: plane points through DrawPlanePoints, and tables
// of raw positions (any count, in or out of range) through DrawTrackPlot.
// Never a crash, never undefined behaviour, and the frame always the panel's
// size holding only the ground and the track's blue; blue only where two
// placeable points exist.
#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "measurement.hpp"
#include "plane_projection.hpp"
#include "text_checks.hpp"
#include "quiet_trace.hpp"
#include "track_plot.hpp"

namespace {

using namespace ostrel;

// Values that reach corners of the arithmetic more often than random bits.
double ConsumeCoordinate(FuzzedDataProvider& input) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const std::uint64_t bits = input.ConsumeIntegral<std::uint64_t>();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        case 1:
            return input.PickValueInArray({std::nan(""), kInf, -kInf, DBL_MAX, -DBL_MAX, DBL_MIN,
                                           std::numeric_limits<double>::denorm_min(), 0.0, -0.0, 1e300,
                                           -1e300, 1073741824.0, 90.0, -90.0, 180.0, -180.0});
        case 2:  // a track of the device's size: metres or degrees near one spot
            return 3320000.0 + input.ConsumeIntegralInRange(-100000, 100000) / 16.0;
        default:
            return input.ConsumeFloatingPointInRange(-200.0, 200.0);
    }
}

// Every pixel is ground or blue; gives whether any is blue. The check is no
// code under test: it carries no coverage counters, which would slow every
// pixel (clang's attribute; other compilers replay inputs without counters).
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
bool CheckFrame(const TrackPlot& plot, int width, int height) {
    const SDL_Surface* frame = plot.Frame();
    OSTREL_REQUIRE(frame != nullptr);
    OSTREL_REQUIRE(frame->w == width && frame->h == height);
    const SDL_PixelFormat* format = frame->format;
    const std::uint32_t colour = format->Rmask | format->Gmask | format->Bmask;
    const std::uint32_t ground = SDL_MapRGB(format, 240, 240, 240) & colour;
    const std::uint32_t blue = SDL_MapRGB(format, 0, 0, 255) & colour;
    OSTREL_REQUIRE(format->BytesPerPixel == 4);
    bool anyBlue = false;
    for (int y = 0; y < height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(frame->pixels) + static_cast<std::size_t>(y) * frame->pitch;
        for (int x = 0; x < width; ++x) {
            std::uint32_t value;
            std::memcpy(&value, row + static_cast<std::size_t>(x) * 4, 4);
            value &= colour;
            OSTREL_REQUIRE(value == ground || value == blue);
            anyBlue = anyBlue || value == blue;
        }
    }
    return anyBlue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    static TrackPlot* plot = new TrackPlot;
    static int boundWidth = 0, boundHeight = 0;
    static PlanePoint* points = new PlanePoint[kTrackCapacity];
    static TrackTable* table = new TrackTable;

    // Small panels are the common case and cheap; large ones, whose surfaces
    // take most of a run's time, are tried now and then.
    const bool large = input.ConsumeIntegralInRange(0, 63) == 0;
    const int width = input.ConsumeIntegralInRange(1, large ? 2000 : 320);
    const int height = input.ConsumeIntegralInRange(1, large ? 2000 : 320);
    if (width != boundWidth || height != boundHeight) {
        plot->BindPlotPanel(width, height);
        boundWidth = width;
        boundHeight = height;
    }

    int placeable = 0;
    if (input.ConsumeBool()) {
        int count = 0;
        while (count < kTrackCapacity && input.remaining_bytes() > 0) {
            points[count] = PlanePoint{ConsumeCoordinate(input), ConsumeCoordinate(input)};
            if (std::isfinite(points[count].northing) && std::isfinite(points[count].easting)) ++placeable;
            ++count;
        }
        plot->DrawPlanePoints(points, count);
    } else {
        *table = TrackTable{};
        int count = 0;
        table->count = input.ConsumeIntegral<std::int32_t>();
        while (count < kTrackCapacity && input.remaining_bytes() > 0) {
            TrackPoint& p = table->points[count++];
            p.latitude = ConsumeCoordinate(input);
            p.longitude = ConsumeCoordinate(input);
        }
        const int drawn = table->count < 0 ? 0 : (table->count > kTrackCapacity ? kTrackCapacity : table->count);
        for (int i = 0; i < drawn; ++i) {
            const TrackPoint& p = table->points[i];
            if (std::fabs(p.latitude) <= 90.0 && std::fabs(p.longitude) <= 180.0) ++placeable;
        }
        plot->DrawTrackPlot(*table);
    }
    const bool anyBlue = CheckFrame(*plot, width, height);
    if (placeable < 2) OSTREL_REQUIRE(!anyBlue);
    return 0;
}
