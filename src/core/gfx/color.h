#pragma once
// Colours. `Color` is a drawing colour 0x00bbggrr (COLORREF layout); `OleColor` adds the
// system-colour form 0x80000000 + index, translated through the current colour scheme.

#include <cstdint>

namespace korvex::gfx {

using Color = std::uint32_t;   // 0x00bbggrr
using OleColor = std::uint32_t; // Color, or 0x80000000 | system colour index

constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xff); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xff); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xff); }

// Pixels in bitmaps are stored as 0xAARRGGBB (little-endian B, G, R, A bytes).
using Pixel = std::uint32_t;
constexpr Pixel toPixel(Color c) {
    return 0xff000000u | (static_cast<Pixel>(redOf(c)) << 16) |
           (static_cast<Pixel>(greenOf(c)) << 8) | static_cast<Pixel>(blueOf(c));
}
constexpr Color fromPixel(Pixel p) {
    return rgb(static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
               static_cast<int>(p & 0xff));
}

} // namespace korvex::gfx
