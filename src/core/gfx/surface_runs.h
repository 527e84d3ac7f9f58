#pragma once
// The clipped-run walk shared by the surface's source files: calls fn(l, r) for each part of
// [x0, x1) on row y that lies within the surface's bounds and `clip` (null: bounds only).

#include "core/gfx/surface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvex::gfx {

// Solid fill of n pixels, eight at a time with plain stores.
inline void storePixels(Pixel* p, std::size_t n, Pixel colour) {
    const std::uint64_t pair = std::uint64_t{colour} << 32 | colour;
    const std::uint64_t eight[4] = {pair, pair, pair, pair};
    const std::size_t whole = n / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8)
        std::memcpy(p + i, eight, sizeof eight);
    for (std::size_t i = whole; i < n; ++i)
        p[i] = colour;
}

// Solid fill of n pixels at memory speed: a long run (a whole bitmap) grows by copies of a
// block that stays in the first-level cache.
inline void fillPixels(Pixel* p, std::size_t n, Pixel colour) {
    constexpr std::size_t kLongRun = 4096, kSeed = 16, kBlock = 1024;
    if (n < kLongRun) {
        storePixels(p, n, colour);
        return;
    }
    storePixels(p, kSeed, colour);
    for (std::size_t done = kSeed; done < n;) {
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
