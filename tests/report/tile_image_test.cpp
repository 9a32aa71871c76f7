#include "tile_image.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "report_fixtures.hpp"

namespace ostrel {
namespace {

std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x] & 0xFFFFFF;
}

TEST(TileImage, DecodesPngAndJpegByTheirBytes) {
    struct Case {
        const char* format;
        unsigned colour;
        int tolerance;  // JPEG is lossy
        bool keepsItsBytes;
    } const cases[] = {{"png", 0x3366CC, 0, false}, {"jpeg", 0x3366CC, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string bytes = testing::SolidImage(c.format, 256, 256, c.colour);
        Result<CairoSurfacePtr> decoded = DecodeTileImage(bytes);
        ASSERT_TRUE(decoded) << decoded.Line();
        const CairoSurfacePtr surface = std::move(*decoded);
        ASSERT_TRUE(surface);
        EXPECT_EQ(cairo_image_surface_get_width(surface.get()), 256);
        EXPECT_EQ(cairo_image_surface_get_height(surface.get()), 256);
        // A JPEG goes into a PDF as its own bytes, not as decoded pixels.
        const unsigned char* attached = nullptr;
        unsigned long length = 0;
        cairo_surface_get_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, &attached, &length);
        EXPECT_EQ(length, c.keepsItsBytes ? bytes.size() : 0u);
        const std::uint32_t pixel = PixelAt(surface.get(), 100, 100);
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((c.colour >> shift) & 0xFF),
                        c.tolerance);
        }
    }
}

// The CRC of a PNG chunk (ISO 3309), over its type and data.
std::uint32_t ChunkCrc(const std::string& bytes, std::size_t from, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + length; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

TEST(TileImage, RefusesWhatIsNoTile) {
    const std::string png = testing::SolidImage("png", 64, 64, 0x808080);
    // A well-formed PNG header that declares 30000 x 30000 pixels: 3.6 GB decoded.
    std::string huge = png;
    const char side[4] = {0x00, 0x00, 0x75, 0x30};
    huge.replace(16, 4, side, 4);
    huge.replace(20, 4, side, 4);
    const std::uint32_t crc = ChunkCrc(huge, 12, 17);  // "IHDR" and its 13 bytes
    const char crcBytes[4] = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16), static_cast<char>(crc >> 8),
                              static_cast<char>(crc)};
    huge.replace(29, 4, crcBytes, 4);
    struct Case {
        const char* why;
        std::string bytes;
        const char* reason;
    } const cases[] = {
        {"nothing", "", "not a PNG, JPEG or WebP image"},
        {"an HTML error page", "<html><body>404</body></html>", "not a PNG, JPEG or WebP image"},
        {"a BMP, which no tile store serves", testing::SolidImage("bmp", 8, 8, 0), "not a PNG, JPEG or WebP image"},
        {"a PNG cut short", png.substr(0, png.size() - 20), "cut short"},
        {"a JPEG cut after its header", testing::SolidImage("jpeg", 64, 64, 0).substr(0, 200),
         "cannot decode the jpeg image"},
        {"a PNG that claims 30000 pixels a side", huge, "larger than 2048 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Result<CairoSurfacePtr> decoded = DecodeTileImage(c.bytes);
        EXPECT_FALSE(decoded);
        EXPECT_NE(decoded.Line().find(c.reason), std::string::npos) << decoded.Line();
    }
}

}  // namespace
}  // namespace ostrel
