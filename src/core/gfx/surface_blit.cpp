// Pixel transfers between surfaces.

#include "core/gfx/surface.h"
#include "core/gfx/surface_runs.h"
#include "core/gfx/vector_isa.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace korvex::gfx {
namespace {

bool knownBlitOp(unsigned rop) {
    return rop == SRCCOPY || rop == SRCINVERT || rop == DSTINVERT;
}

Pixel combinePixel(Pixel dst, Pixel src, unsigned rop) {
    switch (rop) {
    case SRCINVERT:
        return 0xff000000u | ((dst ^ src) & 0x00ffffffu);
    case DSTINVERT:
        return dst ^ 0x00ffffffu;
    default:
        return src | 0xff000000u;
    }
}

// A copy writes only what changes: the destination is compared block by block and a block is
// written only when one of its pixels differs. A repaint that moves a needle then writes the
// needle's blocks, and the pixels are those of a plain copy. The compiler's generic vectors of
// eight pixels (two SSE2 or NEON registers, one AVX2 register in the clone for processors
// that have it), 32 pixels to a block.
using PixelLanes = Pixel __attribute__((vector_size(32)));
using WideLanes = std::uint64_t __attribute__((vector_size(32)));
constexpr int kLanes = 8, kVectors = 4, kCompareBlock = kLanes * kVectors;

// Copies pixels [i, i + vectors * kLanes) where any of them differs.
template <int Vectors> inline void copyBlockIfChanged(Pixel* to, const Pixel* from, int i) {
    const PixelLanes opaque = PixelLanes{} | 0xff000000u;
    PixelLanes source[Vectors], differs = {};
    for (int k = 0; k < Vectors; ++k) {
        PixelLanes s, d;
        std::memcpy(&s, from + i + k * kLanes, sizeof s);
        std::memcpy(&d, to + i + k * kLanes, sizeof d);
        source[k] = s | opaque;
        differs |= source[k] ^ d;
    }
    const WideLanes wide = reinterpret_cast<WideLanes>(differs);
    if ((wide[0] | wide[1] | wide[2] | wide[3]) == 0) return;
    for (int k = 0; k < Vectors; ++k)
        std::memcpy(to + i + k * kLanes, &source[k], sizeof source[k]);
}

// The last block of a row overlaps the one before it rather than leaving a tail: its pixels
// already copied compare equal and are left as they are.
[[gnu::always_inline]] inline void copyChangedPixelsIn(Pixel* to, const Pixel* from, int n) {
    if (n >= kCompareBlock) {
        int i = 0;
        for (; i + kCompareBlock <= n; i += kCompareBlock)
            copyBlockIfChanged<kVectors>(to, from, i);
        if (i < n) copyBlockIfChanged<kVectors>(to, from, n - kCompareBlock);
    } else if (n >= kLanes) {
        int i = 0;
        for (; i + kLanes <= n; i += kLanes)
            copyBlockIfChanged<1>(to, from, i);
        if (i < n) copyBlockIfChanged<1>(to, from, n - kLanes);
    } else {
        for (int i = 0; i < n; ++i)
            to[i] = from[i] | 0xff000000u;
    }
}

void copyChangedPixelsGeneric(Pixel* to, const Pixel* from, int n) {
    copyChangedPixelsIn(to, from, n);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void copyChangedPixelsAvx2(Pixel* to, const Pixel* from, int n) {
    copyChangedPixelsIn(to, from, n);
}

void copyChangedPixels(Pixel* to, const Pixel* from, int n) {
    using Copy = void (*)(Pixel*, const Pixel*, int);
    static const Copy chosen = vectorIsa() == VectorIsa::Generic ? Copy{&copyChangedPixelsGeneric}
                                                                 : Copy{&copyChangedPixelsAvx2};
    chosen(to, from, n);
}
#else
void copyChangedPixels(Pixel* to, const Pixel* from, int n) {
    copyChangedPixelsGeneric(to, from, n);
}
#endif

} // namespace

bool Surface::bitBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy,
                     unsigned rop) {
    if (!bitmap_ || !knownBlitOp(rop)) return false;
    if (width <= 0 || height <= 0) return true;
    // A rectangular clip (or none) only narrows the destination; any other is walked by rows.
    const Rect destination =
        Rect{x, y, x + width, y + height}.intersect(localBounds()).intersect(state_.clipRect);
    if (destination.empty()) return true;
    const int w = destination.width(), h = destination.height();
    const int ox = sx + (destination.left - x), oy = sy + (destination.top - y);
    const Region* clip = state_.clipIsRect ? nullptr : &*state_.clip;
    const auto paintRun = [&](Pixel* to, const Pixel* src, int n) {
        if (rop == SRCCOPY) {
            copyChangedPixels(to, src, n); // the source never overlaps `to`
        } else {
            for (int i = 0; i < n; ++i)
                to[i] = combinePixel(to[i], src[i], rop);
        }
    };
    const auto paintRows = [&](auto&& sourceRow) {
        for (int row = destination.top; row < destination.bottom; ++row) {
            const Pixel* from = sourceRow(row - destination.top);
            if (!clip) {
                paintRun(pixelAt(destination.left, row), from, w);
                continue;
            }
            forEachClippedRun(row, destination.left, destination.right, clip, [&](int l, int r) {
                paintRun(pixelAt(l, row), from + (l - destination.left), r - l);
            });
        }
    };
    const bool readsWholly = rop != DSTINVERT && source.bitmap_ &&
                             Rect{ox, oy, ox + w, oy + h}.intersect(source.localBounds()) ==
                                 Rect{ox, oy, ox + w, oy + h};
    if (readsWholly && source.bitmap_ != bitmap_) {
        // Distinct bitmaps, source fully readable: copy straight across.
        paintRows([&](int dy) { return source.pixelAt(ox, oy + dy); });
        return true;
    }
    // Source and destination may share pixels, or parts of the source lie outside it (those
    // read as black): take a copy of the source rectangle first.
    std::vector<Pixel> copy(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xff000000u);
    if (rop != DSTINVERT && source.bitmap_) {
        const Rect wanted = Rect{ox, oy, ox + w, oy + h}.intersect(source.localBounds());
        for (int row = wanted.top; row < wanted.bottom; ++row)
            std::memcpy(&copy[static_cast<std::size_t>(row - oy) * w + (wanted.left - ox)],
                        source.pixelAt(wanted.left, row),
                        static_cast<std::size_t>(wanted.width()) * sizeof(Pixel));
    }
    paintRows([&](int dy) { return &copy[static_cast<std::size_t>(dy) * w]; });
    return true;
}

bool Surface::stretchBlt(int x, int y, int width, int height, const Surface& source, int sx, int sy,
                         int sourceWidth, int sourceHeight, unsigned rop) {
    if (!bitmap_ || !knownBlitOp(rop)) return false;
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return true;
    const bool mirrorX = (width < 0) != (sourceWidth < 0);
    const bool mirrorY = (height < 0) != (sourceHeight < 0);
    const int dl = width < 0 ? x + width + 1 : x, dt = height < 0 ? y + height + 1 : y;
    const int dw = std::abs(width), dh = std::abs(height);
    const int sl = sourceWidth < 0 ? sx + sourceWidth + 1 : sx;
    const int st = sourceHeight < 0 ? sy + sourceHeight + 1 : sy;
    const long long sw = std::abs(sourceWidth), shh = std::abs(sourceHeight);
    const Rect destination = Rect{dl, dt, dl + dw, dt + dh}.intersect(localBounds());
    if (destination.empty()) return true;
    // Nearest source pixel of each destination column and row (pixel centres mapped).
    auto sourceIndex = [](int i, int d, long long s, bool mirror) {
        long long k = ((2LL * i + 1) * s) / (2LL * d);
        return static_cast<int>(mirror ? s - 1 - k : k);
    };
    const Rect readable = source.bitmap_ ? source.localBounds() : Rect{};
    const int w = destination.width();
    std::vector<int> columns(static_cast<std::size_t>(w));
    for (int c = 0; c < w; ++c)
        columns[c] = sl + sourceIndex(destination.left - dl + c, dw, sw, mirrorX);
    std::vector<Pixel> rowPixels(static_cast<std::size_t>(w));
    std::vector<std::vector<Pixel>> rows;
    rows.reserve(static_cast<std::size_t>(destination.height()));
    for (int row = destination.top; row < destination.bottom; ++row) {
        const int srow = st + sourceIndex(row - dt, dh, shh, mirrorY);
        for (int c = 0; c < w; ++c)
            rowPixels[c] = readable.contains({columns[c], srow}) ? *source.pixelAt(columns[c], srow)
                                                                 : 0xff000000u;
        rows.push_back(rowPixels);
    }
    const Region* clip = state_.clip ? &*state_.clip : nullptr;
    for (int row = destination.top; row < destination.bottom; ++row) {
        const std::vector<Pixel>& from = rows[static_cast<std::size_t>(row - destination.top)];
        forEachClippedRun(row, destination.left, destination.right, clip, [&](int l, int r) {
            Pixel* to = pixelAt(l, row);
            for (int i = 0; i < r - l; ++i)
                to[i] = combinePixel(to[i],
                                     from[static_cast<std::size_t>(l - destination.left + i)], rop);
        });
    }
    return true;
}

} // namespace korvex::gfx
