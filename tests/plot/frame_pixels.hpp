// Reading the plot's frames back, pixel by pixel.
#pragma once

#include <SDL.h>

#include <ostream>

namespace ostrel::testing {

struct Rgb {
    Uint8 r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

constexpr Rgb kGround{240, 240, 240};
constexpr Rgb kBlue{0, 0, 255};

// Any surface of 4 bytes a pixel (the plot's own, or a loaded image after
// SDL_ConvertSurfaceFormat).
inline Rgb PixelAt(const SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s.pixels) + static_cast<size_t>(y) * s.pitch;
    Uint32 value;
    SDL_memcpy(&value, row + static_cast<size_t>(x) * 4, 4);
    Rgb c;
    SDL_GetRGB(value, s.format, &c.r, &c.g, &c.b);
    return c;
}

// Where the pixels of one colour lie: their count and bounding box.
struct PixelBox {
    int count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};

inline PixelBox BoxOf(const SDL_Surface& s, Rgb colour) {
    PixelBox box;
    for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            if (PixelAt(s, x, y) != colour) continue;
            if (box.count++ == 0) {
                box.left = box.right = x;
                box.top = box.bottom = y;
            }
            if (x < box.left) box.left = x;
            if (x > box.right) box.right = x;
            if (y < box.top) box.top = y;
            if (y > box.bottom) box.bottom = y;
        }
    }
    return box;
}

// True when every pixel is either the ground or the track's blue.
inline bool OnlyGroundAndBlue(const SDL_Surface& s) {
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (PixelAt(s, x, y) != kGround && PixelAt(s, x, y) != kBlue) return false;
    return true;
}

}  // namespace ostrel::testing
