// The plot's frame written to an image file, in the format that the file's
// extension names.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

#include "outcome.hpp"

namespace ostrel {

enum class PlotImageFormat { Bmp, Png };

// The format of ".bmp" or ".png" at the end of the path's last component,
// compared without regard to case; none for any other extension or none.
std::optional<PlotImageFormat> PlotImageFormatOf(std::string_view path);

// Writes the frame to the path (replacing a file there). A failure names
// the path, with SDL's reason ("PATH: cannot write: Couldn't open ..."); a
// PNG in a build without SDL2_image is such a failure.
Outcome SavePlotImage(const SDL_Surface& frame, const std::string& path, PlotImageFormat format);

}  // namespace ostrel
