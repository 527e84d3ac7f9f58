// AVX2/FMA kernels of the transforms. The build compiles this file alone with -mavx2 -mfma;
// it defines nothing inline that other translation units share (no standard-library
// templates, headers without inline functions), so no AVX2 code can leak into them.
#include "analysis/fft_kernels.h"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>
#include <memory>

namespace korvex::analysis {
namespace {

using std::size_t;

// A vector holds four complex values.
inline __m256 load(const float* p) {
    return _mm256_loadu_ps(p);
}
inline void store(float* p, __m256 v) {
    _mm256_storeu_ps(p, v);
}

inline __m256 negateImaginary(__m256 v) {
    return _mm256_xor_ps(v, _mm256_setr_ps(0.f, -0.f, 0.f, -0.f, 0.f, -0.f, 0.f, -0.f));
}
inline __m256 negateReal(__m256 v) {
    return _mm256_xor_ps(v, _mm256_setr_ps(-0.f, 0.f, -0.f, 0.f, -0.f, 0.f, -0.f, 0.f));
}
inline __m256 swapParts(__m256 v) {
    return _mm256_permute_ps(v, 0xB1);
}

// A twiddle split into its parts, each repeated over the pair of lanes of a complex value.
struct SplitTwiddle {
    __m256 re, im;
};
inline SplitTwiddle split(__m256 w) {
    return {_mm256_moveldup_ps(w), _mm256_movehdup_ps(w)};
}

// a * w for the forward sign, a * conj(w) for the inverse.
template <bool Inverse> inline __m256 rotate(__m256 a, SplitTwiddle w) {
    const __m256 crossed = _mm256_mul_ps(swapParts(a), w.im);
    if constexpr (Inverse)
        return _mm256_fmsubadd_ps(a, w.re, crossed);
    else
        return _mm256_fmaddsub_ps(a, w.re, crossed);
}
template <bool Inverse> inline __m256 rotate(__m256 a, __m256 w) {
    return rotate<Inverse>(a, split(w));
}

// a * i for the forward sign, a * (-i) for the inverse: the quarter-turn twiddle, exact.
template <bool Inverse> inline __m256 quarterTurn(__m256 a) {
    if constexpr (Inverse)
        return negateImaginary(swapParts(a));
    else
        return negateReal(swapParts(a));
}

// Stage of span n on its own (used first when log2 n is odd).
template <bool Inverse> void radix2Pass(float* x, size_t n, const float* circle) {
    float* hi = x + n;
    for (size_t f = 0; f < n; f += 8) {
        const __m256 a = load(x + f), b = load(hi + f);
        store(x + f, _mm256_add_ps(a, b));
        store(hi + f, rotate<Inverse>(_mm256_sub_ps(a, b), load(circle + f)));
    }
}

// One radix-4 butterfly of four values x_k, in place.
template <bool Inverse>
inline void radix4(__m256& x0, __m256& x1, __m256& x2, __m256& x3, SplitTwiddle w1, SplitTwiddle w2,
                   SplitTwiddle w3) {
    const __m256 a0 = _mm256_add_ps(x0, x2), a1 = _mm256_sub_ps(x0, x2);
    const __m256 a2 = _mm256_add_ps(x1, x3);
    const __m256 a3 = quarterTurn<Inverse>(_mm256_sub_ps(x1, x3));
    x0 = _mm256_add_ps(a0, a2);
    x1 = rotate<Inverse>(_mm256_sub_ps(a0, a2), w2);
    x2 = rotate<Inverse>(_mm256_add_ps(a1, a3), w1);
    x3 = rotate<Inverse>(_mm256_sub_ps(a1, a3), w3);
}

// The twiddles of one group of four butterflies (see FftTables::radix4).
struct Radix4Twiddles {
    SplitTwiddle w1, w2, w3;
};
inline Radix4Twiddles radix4Twiddles(const float* group) {
    return {split(load(group)), split(load(group + 8)), split(load(group + 16))};
}

// One radix-4 butterfly of four vectors at p0 + f, p1 + f, p2 + f, p3 + f (p_k = p0 + k * q): the
// operations of radix4, written out (through radix4 the compiler allocates registers worse
// here, about 2 % more instructions).
template <bool Inverse>
inline void radix4Butterfly(float* p0, size_t q, SplitTwiddle w1, SplitTwiddle w2,
                            SplitTwiddle w3) {
    float* p1 = p0 + 2 * q;
    float* p2 = p1 + 2 * q;
    float* p3 = p2 + 2 * q;
    const __m256 x0 = load(p0), x1 = load(p1);
    const __m256 x2 = load(p2), x3 = load(p3);
    const __m256 a0 = _mm256_add_ps(x0, x2), a1 = _mm256_sub_ps(x0, x2);
    const __m256 a2 = _mm256_add_ps(x1, x3);
    const __m256 a3 = quarterTurn<Inverse>(_mm256_sub_ps(x1, x3));
    store(p0, _mm256_add_ps(a0, a2));
    store(p1, rotate<Inverse>(_mm256_sub_ps(a0, a2), w2));
    store(p2, rotate<Inverse>(_mm256_add_ps(a1, a3), w1));
    store(p3, rotate<Inverse>(_mm256_sub_ps(a1, a3), w3));
}

// Stages of spans S and S/2 in one pass over the blocks [begin, end) (complex indices).
template <bool Inverse>
void radix4Pass(float* x, size_t begin, size_t end, size_t span, const float* twiddles) {
    const size_t q = span / 4;
    for (size_t b = begin; b < end; b += span) {
        const float* w = twiddles;
        for (size_t f = 0; f < 2 * q; f += 8, w += 24)
            radix4Butterfly<Inverse>(x + 2 * b + f, q, split(load(w)), split(load(w + 8)),
                                     split(load(w + 16)));
    }
}

// The same pass over a range that stays in the first-level cache: each group of twiddles is
// split once and serves every block, which takes the shuffles of the split out of the inner
// loop. (Over a larger range the blocks' rows, a power of two apart, would evict each other.)
template <bool Inverse>
void radix4PassCached(float* x, size_t begin, size_t end, size_t span, const float* twiddles) {
    const size_t q = span / 4;
    const float* w = twiddles;
    for (size_t f = 0; f < 2 * q; f += 8, w += 24) {
        const SplitTwiddle w1 = split(load(w)), w2 = split(load(w + 8));
        const SplitTwiddle w3 = split(load(w + 16));
        for (size_t b = begin; b < end; b += span)
            radix4Butterfly<Inverse>(x + 2 * b + f, q, w1, w2, w3);
    }
}

// The radix-2 stage of span n and the radix-4 pass of span n/2 after it, fused: for each column
// of one vector the eight rows n/8 apart are loaded once, pass through both stages in registers
// and are stored once, which saves one trip of all the data through the second-level cache.
template <bool Inverse>
void radix8Pass(float* x, size_t n, const float* circle, const float* inner) {
    const size_t rowFloats = 2 * (n / 8);
    for (size_t f = 0; f < rowFloats; f += 8) {
        float* p = x + f;
        __m256 v[8];
        for (int r = 0; r < 8; ++r)
            v[r] = load(p + r * rowFloats);
        for (int r = 0; r < 4; ++r) {
            const __m256 a = v[r], b = v[r + 4];
            v[r] = _mm256_add_ps(a, b);
            v[r + 4] = rotate<Inverse>(_mm256_sub_ps(a, b), load(circle + f + r * rowFloats));
        }
        const Radix4Twiddles w = radix4Twiddles(inner + 3 * f);
        for (int a = 0; a < 8; a += 4)
            radix4<Inverse>(v[a], v[a + 1], v[a + 2], v[a + 3], w.w1, w.w2, w.w3);
        for (int r = 0; r < 8; ++r)
            store(p + r * rowFloats, v[r]);
    }
}

inline std::uint32_t reverseBits(std::uint32_t v, int bits) {
    if (bits == 0) return 0;
    v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
    v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
    v = __builtin_bswap32(v);
    return v >> (32 - bits);
}

// A 4 x 4 tile of complex values: index = h * (n/4) + 4 * tile + l. The tile's four rows are
// loaded in the order h = 0, 2, 1, 3 and transposed, so that register l holds the four h in
// bit-reversed order; the span-4 and span-2 stages then run across registers, and each result
// l' is a contiguous row of the bit-reversed tile.
struct Tile {
    __m256 row[4];
};

template <bool Inverse> inline Tile lastStagesOfTile(const float* x, size_t quarter, size_t tile) {
    const float* base = x + 8 * tile;
    const __m256d r0 = _mm256_castps_pd(load(base));
    const __m256d r1 = _mm256_castps_pd(load(base + 4 * quarter));
    const __m256d r2 = _mm256_castps_pd(load(base + 2 * quarter));
    const __m256d r3 = _mm256_castps_pd(load(base + 6 * quarter));
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    const __m256 l0 = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x20));
    const __m256 l1 = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x20));
    const __m256 l2 = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x31));
    const __m256 l3 = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x31));
    const __m256 u0 = _mm256_add_ps(l0, l2), u2 = _mm256_sub_ps(l0, l2);
    const __m256 u1 = _mm256_add_ps(l1, l3);
    const __m256 u3 = quarterTurn<Inverse>(_mm256_sub_ps(l1, l3));
    // Results l' = 0, 1, 2, 3 belong to rows rev(l') = 0, 2, 1, 3.
    return Tile{{_mm256_add_ps(u0, u1), _mm256_add_ps(u2, u3), _mm256_sub_ps(u0, u1),
                 _mm256_sub_ps(u2, u3)}};
}

inline void storeTile(float* x, size_t quarter, size_t tile, const Tile& t) {
    float* base = x + 8 * tile;
    for (int r = 0; r < 4; ++r)
        store(base + 2 * quarter * r, t.row[r]);
}

template <bool Inverse>
inline void lastStagesOfTilePair(float* x, size_t quarter, size_t m, size_t r) {
    const Tile a = lastStagesOfTile<Inverse>(x, quarter, m);
    if (r == m) {
        storeTile(x, quarter, m, a);
        return;
    }
    const Tile b = lastStagesOfTile<Inverse>(x, quarter, r);
    storeTile(x, quarter, r, a);
    storeTile(x, quarter, m, b);
}

// The tiles of a large transform in blocks. With the tile index split as [u | v | w], u and w of
// BlockBits bits each, tile [u | v | w] goes to [rev(w) | rev(v) | rev(u)]: all tiles of a
// middle value v land in the block of rev(v), transposed. So the blocks v and rev(v) are read
// into scratch tiles and written back swapped, and every access to the data is a run of
// 2^BlockBits tiles along one of a block's rows. Tile by tile against their partners, as below,
// each step takes a line or two from each of eight rows a power of two apart; in runs of 2^4
// tiles (eight cache lines) the last stages take half the time from 2^14 points on, where runs
// of 2^3 tiles gain a third as much; at 2^13 runs of 2^3 tiles are the faster.
constexpr int kLog2BlockedLastStages = 13;
constexpr int kMaxLastStageBlockBits = 4;

// The scratch of the blocked last stages, 2 x 2^(2 BlockBits) tiles (64 KiB at the most): one per
// thread, made on its first large transform, so that no transform needs that much stack.
Tile* lastStagesScratch() {
    constexpr size_t tiles = size_t{2} << (2 * kMaxLastStageBlockBits);
    thread_local std::unique_ptr<Tile[]> scratch;
    if (!scratch) scratch = std::make_unique<Tile[]>(tiles);
    return scratch.get();
}

template <bool Inverse, int BlockBits>
[[gnu::noinline]] void lastStagesInBlocks(float* x, int log2Size) {
    constexpr size_t side = size_t{1} << BlockBits;
    const size_t quarter = (size_t{1} << log2Size) / 4;
    const int middleBits = log2Size - 4 - 2 * BlockBits;
    const int uShift = middleBits + BlockBits;
    static_assert(BlockBits <= kMaxLastStageBlockBits);
    Tile* const scratchBase = lastStagesScratch();
    Tile* const scratch[2] = {scratchBase, scratchBase + side * side};
    const auto readBlock = [&](size_t v, Tile* to) {
        for (size_t u = 0; u < side; ++u)
            for (size_t w = 0; w < side; ++w)
                to[u * side + w] =
                    lastStagesOfTile<Inverse>(x, quarter, (u << uShift) | (v << BlockBits) | w);
    };
    // Tile (u, w) of the block read goes to (rev(w), rev(u)) of block target.
    const auto writeBlock = [&](size_t target, const Tile* from) {
        for (size_t u = 0; u < side; ++u) {
            const size_t fromW = reverseBits(static_cast<std::uint32_t>(u), BlockBits);
            for (size_t w = 0; w < side; ++w) {
                const size_t fromU = reverseBits(static_cast<std::uint32_t>(w), BlockBits);
                storeTile(x, quarter, (u << uShift) | (target << BlockBits) | w,
                          from[fromU * side + fromW]);
            }
        }
    };
    const size_t middles = size_t{1} << middleBits;
    for (size_t v = 0; v < middles; ++v) {
        const size_t rv = reverseBits(static_cast<std::uint32_t>(v), middleBits);
        if (rv < v) continue;
        readBlock(v, scratch[0]);
        if (rv != v) {
            readBlock(rv, scratch[1]);
            writeBlock(v, scratch[1]);
        }
        writeBlock(rv, scratch[0]);
    }
}

// Inlined into each caller: called apart, it costs about 4 % more instructions at small sizes.
template <bool Inverse>
[[gnu::always_inline]] inline void lastStagesBitReversed(float* x, int log2Size) {
    if (log2Size > kLog2BlockedLastStages) {
        lastStagesInBlocks<Inverse, 4>(x, log2Size);
        return;
    }
    if (log2Size == kLog2BlockedLastStages) {
        lastStagesInBlocks<Inverse, 3>(x, log2Size);
        return;
    }
    const size_t quarter = (size_t{1} << log2Size) / 4;
    const int tileBits = log2Size - 4;
    const size_t tiles = size_t{1} << tileBits;
    if (tileBits < 2) {
        for (size_t m = 0; m < tiles; ++m) {
            const size_t r = reverseBits(static_cast<std::uint32_t>(m), tileBits);
            if (r >= m) lastStagesOfTilePair<Inverse>(x, quarter, m, r);
        }
        return;
    }
    // Tiles m and m | 1 share their cache lines when read, and their partners rev(m) and
    // rev(m) | top share theirs when written. So the tiles go in groups {g, g|1, g|top, g|1|top}
    // together with the partner group, and every line fetched is used whole while it is cached.
    const size_t top = tiles / 2;
    for (size_t g = 0; g < top; g += 2) {
        const size_t rg = reverseBits(static_cast<std::uint32_t>(g), tileBits);
        if (rg < g) continue;
        const size_t members[4] = {g, g | 1, g | top, g | 1 | top};
        const size_t partners[4] = {rg, rg | top, rg | 1, rg | 1 | top};
        for (int i = 0; i < 4; ++i)
            if (rg != g || partners[i] >= members[i])
                lastStagesOfTilePair<Inverse>(x, quarter, members[i], partners[i]);
    }
}

// Blocks of this many complex values (16 KiB) stay in the first-level cache while all their
// remaining radix-4 passes run.
constexpr int kLog2CacheBlock = 11;

template <bool Inverse> void complexTransform(float* x, int log2Size, const FftTables& tables) {
    const size_t n = size_t{1} << log2Size;
    int ls = log2Size;
    if (ls & 1) {
        if (ls > kLog2CacheBlock) {
            radix8Pass<Inverse>(x, n, tables.circle, tables.radix4[ls - 1]);
            ls -= 3;
        } else {
            radix2Pass<Inverse>(x, n, tables.circle);
            --ls;
        }
    }
    for (; ls > kLog2CacheBlock && ls >= 4; ls -= 2)
        radix4Pass<Inverse>(x, 0, n, size_t{1} << ls, tables.radix4[ls]);
    if (ls >= 4) {
        const size_t block = size_t{1} << ls;
        for (size_t b = 0; b < n; b += block)
            for (int s = ls; s >= 4; s -= 2)
                radix4PassCached<Inverse>(x, b, b + block, size_t{1} << s, tables.radix4[s]);
    }
    lastStagesBitReversed<Inverse>(x, log2Size);
}

template <bool Inverse>
void realSplit(float* d, int log2Complex, float scale, const FftTables& tables) {
    const size_t n = size_t{1} << log2Complex;
    const float c = 0.5f * scale;
    const __m256 cv = _mm256_set1_ps(c);
    size_t k = 1;
    for (; k + 3 < n / 2; k += 4) {
        float* pa = d + 2 * k;
        float* pb = d + 2 * (n - k - 3);
        const __m256 a = load(pa);
        const __m256 b = negateImaginary(
            _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(load(pb)), 0x1B)));
        const __m256 h1 = _mm256_mul_ps(cv, _mm256_add_ps(a, b));
        const __m256 s = swapParts(_mm256_sub_ps(a, b));
        const __m256 h2 = _mm256_mul_ps(cv, Inverse ? negateReal(s) : negateImaginary(s));
        const __m256 t = rotate<Inverse>(h2, load(tables.real + 2 * k));
        store(pa, _mm256_add_ps(h1, t));
        const __m256 mirrored = negateImaginary(_mm256_sub_ps(h1, t));
        store(pb, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(mirrored), 0x1B)));
    }
    for (; k < n / 2; ++k) {
        float* a = d + 2 * k;
        float* b = d + 2 * (n - k);
        const float wr = tables.real[2 * k],
                    wi = Inverse ? -tables.real[2 * k + 1] : tables.real[2 * k + 1];
        const float h1r = c * (a[0] + b[0]), h1i = c * (a[1] - b[1]);
        const float sr = a[0] - b[0], si = a[1] + b[1];
        const float h2r = Inverse ? -c * si : c * si;
        const float h2i = Inverse ? c * sr : -c * sr;
        const float tr = wr * h2r - wi * h2i, ti = wr * h2i + wi * h2r;
        a[0] = h1r + tr;
        a[1] = h1i + ti;
        b[0] = h1r - tr;
        b[1] = -h1i + ti;
    }
}

} // namespace

void complexFftAvx2(float* data, int log2Size, bool inverse, const FftTables& tables) {
    if (inverse)
        complexTransform<true>(data, log2Size, tables);
    else
        complexTransform<false>(data, log2Size, tables);
}

void radix4Span16Avx2(float* data, size_t points, bool inverse, const FftTables& tables) {
    if (inverse)
        radix4PassCached<true>(data, 0, points, 16, tables.radix4[4]);
    else
        radix4PassCached<false>(data, 0, points, 16, tables.radix4[4]);
}

void lastStagesBitReversedAvx2(float* data, int log2Size, bool inverse) {
    if (inverse)
        lastStagesBitReversed<true>(data, log2Size);
    else
        lastStagesBitReversed<false>(data, log2Size);
}

void realSplitAvx2(float* data, int log2Complex, bool inverse, float scale,
                   const FftTables& tables) {
    if (inverse)
        realSplit<true>(data, log2Complex, scale, tables);
    else
        realSplit<false>(data, log2Complex, scale, tables);
}

} // namespace korvex::analysis
