#include "tile_image.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <cstring>

namespace ostrel {
namespace {

// The gdk-pixbuf loader for the bytes' own format, or null.
const char* LoaderFor(std::string_view bytes) {
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "png";
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) return "jpeg";
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0) return "webp";
    return nullptr;
}

struct SizeCheck {
    bool tooLarge = false;
};

// Called once the header is read, before the pixels are allocated: a zero
// size asks the loader to stop there.
void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    if (width > kLargestTileSide || height > kLargestTileSide || width <= 0 || height <= 0) {
        static_cast<SizeCheck*>(data)->tooLarge = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

// The pixbuf's pixels as cairo's premultiplied ARGB32.
CairoSurfacePtr SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int fromStride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* from = gdk_pixbuf_read_pixels(pixbuf);
    CairoSurfacePtr surface(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* to = cairo_image_surface_get_data(surface.get());
    const int toStride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const guchar* source = from + static_cast<std::size_t>(y) * fromStride;
        auto* target = reinterpret_cast<std::uint32_t*>(to + static_cast<std::size_t>(y) * toStride);
        for (int x = 0; x < width; ++x, source += channels) {
            const std::uint32_t a = alpha ? source[3] : 255;
            // Premultiplied by alpha, rounded: c * a / 255.
            const auto premultiply = [a](std::uint32_t c) {
                const std::uint32_t t = c * a + 128;
                return (t + (t >> 8)) >> 8;
            };
            target[x] = (a << 24) | (premultiply(source[0]) << 16) | (premultiply(source[1]) << 8) |
                        premultiply(source[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

}  // namespace

Result<CairoSurfacePtr> DecodeTileImage(std::string_view bytes) {
    const char* type = LoaderFor(bytes);
    if (type == nullptr) return Failure{{}, 0, "not a PNG, JPEG or WebP image"};
    // The PNG loader draws what it has of a cut image without complaint; a
    // PNG ends with its IEND chunk.
    if (std::strcmp(type, "png") == 0 && (bytes.size() < 20 || bytes.compare(bytes.size() - 8, 4, "IEND") != 0)) {
        return Failure{{}, 0, "the png image is cut short"};
    }
    GError* failure = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &failure);
    if (loader == nullptr) {
        Failure noLoader{{}, 0, std::string("no ") + type + " loader: " + (failure ? failure->message : "unknown")};
        g_clear_error(&failure);
        return noLoader;
    }
    SizeCheck check;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &check);
    const bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                                 &failure) != FALSE;
    // Closing reports a truncated image; it is called even after a failed
    // write, which leaves the loader's own error to be cleared.
    GError* closeFailure = nullptr;
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &closeFailure : nullptr) != FALSE;
    CairoSurfacePtr surface;
    std::string error;
    if (check.tooLarge) {
        error = "the image is larger than " + std::to_string(kLargestTileSide) + " pixels on a side";
    } else if (!written || !closed) {
        const GError* reason = failure != nullptr ? failure : closeFailure;
        error = std::string("cannot decode the ") + type + " image: " + (reason ? reason->message : "unknown");
    } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
        surface = SurfaceFromPixbuf(pixbuf);
        if (!surface) error = "cannot hold the decoded image";
    } else {
        error = std::string("cannot decode the ") + type + " image";
    }
    g_clear_error(&failure);
    g_clear_error(&closeFailure);
    g_object_unref(loader);
    if (!surface) return Failure{{}, 0, error};

    if (std::strcmp(type, "jpeg") == 0) {
        auto* copy = static_cast<unsigned char*>(std::malloc(bytes.size()));
        if (copy != nullptr) {
            std::memcpy(copy, bytes.data(), bytes.size());
            cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, copy, bytes.size(), std::free, copy);
        }
    }
    return Result<CairoSurfacePtr>(std::move(surface));
}

}  // namespace ostrel
