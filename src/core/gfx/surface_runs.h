#pragma once
// The clipped-run walk shared by the surface's source files: calls fn(l, r) for each part of
// [x0, x1) on row y that lies within the surface's bounds and `clip` (null: bounds only).

#include "core/gfx/surface.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace korvex::gfx {

// Solid fill of n pixels at memory speed: a short seed, then copies of a block that stays in
// the first-level cache.
inline void fillPixels(Pixel* p, std::size_t n, Pixel colour) {
    constexpr std::size_t kSeed = 16, kBlock = 1024;
    if (n <= kSeed * 2) {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = colour;
        return;
    }
    for (std::size_t i = 0; i < kSeed; ++i)
        p[i] = colour;
    std::size_t done = kSeed;
    while (done < n) {
        const std::size_t k = std::min({done, kBlock, n - done});
        std::memcpy(p + done, p, k * sizeof(Pixel));
        done += k;
    }
}

// Paints n pixels by a raster operation in `colour`.
inline void fillRun(Pixel* p, int n, Pixel colour, int rop) {
    switch (rop) {
    case R2_NOT:
        for (int i = 0; i < n; ++i)
            p[i] ^= 0x00ffffffu;
        break;
    case R2_XORPEN:
        for (int i = 0; i < n; ++i)
            p[i] ^= (colour & 0x00ffffffu);
        break;
    case R2_BLACK:
        fillPixels(p, static_cast<std::size_t>(n), 0xff000000u);
        break;
    case R2_WHITE:
        fillPixels(p, static_cast<std::size_t>(n), 0xffffffffu);
        break;
    default:
        fillPixels(p, static_cast<std::size_t>(n), colour);
        break;
    }
}

template <class Fn>
void Surface::forEachClippedRun(int y, int x0, int x1, const Region* clip, Fn&& fn) const {
    const Rect bounds = localBounds();
    if (y < bounds.top || y >= bounds.bottom) return;
    x0 = std::max(x0, bounds.left);
    x1 = std::min(x1, bounds.right);
    if (x0 >= x1) return;
    if (!clip) {
        fn(x0, x1);
        return;
    }
    for (const Span& s : clip->row(y)) {
        const int l = std::max(x0, s.x0), r = std::min(x1, s.x1);
        if (l < r) fn(l, r);
    }
}

} // namespace korvex::gfx
