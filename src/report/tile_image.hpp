// Tile images decoded for drawing with cairo.
//
// Tiles come from stores and servers we do not control, so their bytes are
// taken with care: the format is read from the bytes themselves (PNG, JPEG,
// and WebP where gdk-pixbuf has a loader for it), never from the name a
// store gives, so no other image loader ever sees them; and an image that
// declares more than 2048 pixels on a side is refused before anything is
// allocated for its pixels.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "outcome.hpp"

namespace ostrel {

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;

constexpr int kLargestTileSide = 2048;  // pixels

// The image as a cairo image surface (ARGB32), never null; or the reason it
// is none ("not a PNG, JPEG or WebP image"). A JPEG keeps its original bytes
// attached, so that a PDF embeds them as they are rather than the decoded
// pixels.
Result<CairoSurfacePtr> DecodeTileImage(std::string_view bytes);

}  // namespace ostrel
