#include "plot_image.hpp"

#include "file_name.hpp"
#include "output_file.hpp"

#ifdef OSTREL_HAVE_SDL2_IMAGE
#include <SDL_image.h>
#endif

namespace ostrel {

std::optional<PlotImageFormat> PlotImageFormatOf(std::string_view path) {
    static constexpr std::pair<std::string_view, PlotImageFormat> kExtensions[] = {
        {"bmp", PlotImageFormat::Bmp},
        {"png", PlotImageFormat::Png},
    };
    return ValueNamed(kExtensions, ExtensionOf(path));
}

Outcome SavePlotImage(const SDL_Surface& frame, const std::string& path, PlotImageFormat format) {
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
        return CannotWrite(path, "this build writes no PNG (SDL2_image was not found); write a .bmp");
#endif
    }
    if (status != 0) {
        const std::string reason = SDL_GetError();
        return CannotWrite(path, reason.empty() ? "the image could not be written" : reason);
    }
    return {};
}

}  // namespace ostrel
