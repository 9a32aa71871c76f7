#include "plot_image.hpp"

#include <cctype>

#include "measurement.hpp"

#ifdef OSTREL_HAVE_SDL2_IMAGE
#include <SDL_image.h>
#endif

namespace ostrel {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<PlotImageFormat> PlotImageFormatOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view extension = name.substr(dot);
    if (EqualsIgnoringCase(extension, ".bmp")) return PlotImageFormat::Bmp;
    if (EqualsIgnoringCase(extension, ".png")) return PlotImageFormat::Png;
    return std::nullopt;
}

bool SavePlotImage(const SDL_Surface& frame, const std::string& path, PlotImageFormat format,
                   std::string& error) {
    // SDL's writers take a mutable surface only to lock it; they leave the
    // pixels as they are.
    SDL_Surface* surface = const_cast<SDL_Surface*>(&frame);
    int status = -1;
    switch (format) {
    case PlotImageFormat::Bmp:
        status = SDL_SaveBMP(surface, path.c_str());
        break;
    case PlotImageFormat::Png:
#ifdef OSTREL_HAVE_SDL2_IMAGE
        status = IMG_SavePNG(surface, path.c_str());
        break;
#else
        error = "this build writes no PNG (SDL2_image was not found); write a .bmp";
        return false;
#endif
    }
    if (status != 0) {
        error = SDL_GetError();
        if (error.empty()) error = "the image could not be written";
        return false;
    }
    return true;
}

}  // namespace ostrel
