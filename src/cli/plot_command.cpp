// ostrel-cli plot: the track plot of one measurement file, drawn headless by
// the panel's own drawing code and written as an image.
#include <cstring>
#include <memory>
#include <string>

#include "cli_support.hpp"
#include "load_measurement.hpp"
#include "plot_image.hpp"
#include "track_plot.hpp"

namespace ostrel::cli {
namespace {

// The plot panel's client area in the main window.
constexpr int kDefaultWidth = 281;
constexpr int kDefaultHeight = 270;
// Two frames of 4 bytes a pixel are held at once: 4096 x 4096 is 128 MiB.
constexpr int kLargestSide = 4096;

// One dimension of "WxH": decimal digits only, 1..kLargestSide.
bool ReadDimension(const char* text, const char* end, int& value) {
    if (text == end || end - text > 4) return false;
    value = 0;
    for (const char* c = text; c != end; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
    }
    return value >= 1 && value <= kLargestSide;
}

bool ReadSize(const char* text, int& width, int& height) {
    const char* x = std::strchr(text, 'x');
    return x && ReadDimension(text, x, width) && ReadDimension(x + 1, x + std::strlen(x), height);
}

int RunPlotCommand(int argc, char** argv) {
    const CommandSyntax syntax{{OutputOption(), ValueOption({"--size"})}, OperandsNamed("FILE", 1, 1)};
    const Result<GivenArguments> given = ReadCommandArguments(syntax, argc, argv);
    if (!given) return UsageError(argv[0], given.failure());
    const std::string path = given->Operands().front();
    const std::string out = given->Value("-o");
    int width = kDefaultWidth, height = kDefaultHeight;
    if (given->Has("--size") && !ReadSize(given->Value("--size").c_str(), width, height)) {
        return Fail(kExitUsage, std::string("--size wants WxH, each from 1 to ") + std::to_string(kLargestSide) +
                                    ", not '" + given->Value("--size") + "'");
    }
    if (path.empty() || out.empty()) return UsageError(argv[0]);
    const auto format = PlotImageFormatOf(out);
    if (!format) return Fail(kExitUsage, out + ": unknown image type; name the image .bmp or .png");

    auto m = std::make_unique<LoadedMeasurement>();
    const LoadState load = LoadMeasurement(path, *m);
    if (load.status != LoadStatus::Loaded) return LoadFailed(path, load);

    auto plot = std::make_unique<TrackPlot>();
    plot->BindPlotPanel(width, height);
    if (!plot->Frame()) {
        return Fail(kExitFailure, "cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                                      " image: " + SDL_GetError());
    }
    plot->DrawTrackPlot(m->records.table);
    if (const Outcome saved = SavePlotImage(*plot->Frame(), out, *format); !saved) {
        return Fail(kExitFailure, saved.Line());
    }
    return kExitOk;
}

const CommandRegistration kRegistration{
    "plot", "FILE -o OUT.bmp|OUT.png [--size WxH]",
    "draws the track plot of one measurement file (north to the right, east down) as an image, "
    "281x270 by default",
    RunPlotCommand};

}  // namespace
}  // namespace ostrel::cli
