// AVX-512 complex transform: the passes whose butterflies lie 16 or more points apart
// run on vectors of eight complex values, each value through the same operations in the same
// order as in the AVX2 kernels, so the results are theirs bit for bit; the span-16 pass and the
// last stages with the bit reversal are the AVX2 kernels' own. The build compiles this file
// with the baseline flags; the target pragma below gives AVX-512 to its functions only, which
// run after a run-time check. It defines nothing inline that other translation units share.
#include "analysis/fft_kernels.h"

#include <cstddef>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,avx2,fma"))),                 \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx2,fma")
#endif

namespace korvex::analysis {
namespace {

using std::size_t;

// A vector holds eight complex values. The helpers are the AVX2 kernels' on twice the width.
inline __m512 load(const float* p) {
    return _mm512_loadu_ps(p);
}
inline void store(float* p, __m512 v) {
    _mm512_storeu_ps(p, v);
}

inline __m512 negateImaginary(__m512 v) {
    return _mm512_xor_ps(v, _mm512_castsi512_ps(_mm512_set1_epi64(0x8000000000000000ll)));
}
inline __m512 negateReal(__m512 v) {
    return _mm512_xor_ps(v, _mm512_castsi512_ps(_mm512_set1_epi64(0x80000000ll)));
}
// The shuffles go through their masked forms with every lane selected: the unmasked ones start
// from an undefined vector, which some compilers then report as used uninitialised.
constexpr __mmask16 kAllLanes = 0xFFFF;

inline __m512 swapParts(__m512 v) {
    return _mm512_mask_permute_ps(v, kAllLanes, v, 0xB1);
}

struct SplitTwiddle {
    __m512 re, im;
};
inline SplitTwiddle split(__m512 w) {
    return {_mm512_mask_moveldup_ps(w, kAllLanes, w), _mm512_mask_movehdup_ps(w, kAllLanes, w)};
}

template <bool Inverse> inline __m512 rotate(__m512 a, SplitTwiddle w) {
    const __m512 crossed = _mm512_mul_ps(swapParts(a), w.im);
    if constexpr (Inverse)
        return _mm512_fmsubadd_ps(a, w.re, crossed);
    else
        return _mm512_fmaddsub_ps(a, w.re, crossed);
}

template <bool Inverse> inline __m512 quarterTurn(__m512 a) {
    if constexpr (Inverse)
        return negateImaginary(swapParts(a));
    else
        return negateReal(swapParts(a));
}

template <bool Inverse>
inline void radix4(__m512& x0, __m512& x1, __m512& x2, __m512& x3, SplitTwiddle w1, SplitTwiddle w2,
                   SplitTwiddle w3) {
    const __m512 a0 = _mm512_add_ps(x0, x2), a1 = _mm512_sub_ps(x0, x2);
    const __m512 a2 = _mm512_add_ps(x1, x3);
    const __m512 a3 = quarterTurn<Inverse>(_mm512_sub_ps(x1, x3));
    x0 = _mm512_add_ps(a0, a2);
    x1 = rotate<Inverse>(_mm512_sub_ps(a0, a2), w2);
    x2 = rotate<Inverse>(_mm512_add_ps(a1, a3), w1);
    x3 = rotate<Inverse>(_mm512_sub_ps(a1, a3), w3);
}

// The twiddles of eight butterflies j ... j + 7: two of the tables' groups of four.
struct Radix4Twiddles {
    SplitTwiddle w1, w2, w3;
};
inline __m512 joinGroups(const float* first) {
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm256_loadu_ps(first)),
                              _mm256_loadu_ps(first + 24), 1);
}
inline Radix4Twiddles radix4Twiddles(const float* group) {
    return {split(joinGroups(group)), split(joinGroups(group + 8)), split(joinGroups(group + 16))};
}

template <bool Inverse> void radix2Pass(float* x, size_t n, const float* circle) {
    float* hi = x + n;
    for (size_t f = 0; f < n; f += 16) {
        const __m512 a = load(x + f), b = load(hi + f);
        store(x + f, _mm512_add_ps(a, b));
        store(hi + f, rotate<Inverse>(_mm512_sub_ps(a, b), split(load(circle + f))));
    }
}

template <bool Inverse>
void radix4PassCached(float* x, size_t begin, size_t end, size_t span, const float* twiddles) {
    const size_t q = span / 4;
    for (size_t f = 0; f < 2 * q; f += 16) {
        const Radix4Twiddles w = radix4Twiddles(twiddles + 3 * f);
        for (size_t b = begin; b < end; b += span) {
            float* p0 = x + 2 * b + f;
            float* p1 = p0 + 2 * q;
            float* p2 = p1 + 2 * q;
            float* p3 = p2 + 2 * q;
            __m512 x0 = load(p0), x1 = load(p1), x2 = load(p2), x3 = load(p3);
            radix4<Inverse>(x0, x1, x2, x3, w.w1, w.w2, w.w3);
            store(p0, x0);
            store(p1, x1);
            store(p2, x2);
            store(p3, x3);
        }
    }
}

template <bool Inverse> void radix4Pass(float* x, size_t n, size_t span, const float* twiddles) {
    const size_t q = span / 4;
    for (size_t b = 0; b < n; b += span)
        for (size_t f = 0; f < 2 * q; f += 16) {
            const Radix4Twiddles w = radix4Twiddles(twiddles + 3 * f);
            float* p0 = x + 2 * b + f;
            float* p1 = p0 + 2 * q;
            float* p2 = p1 + 2 * q;
            float* p3 = p2 + 2 * q;
            __m512 x0 = load(p0), x1 = load(p1), x2 = load(p2), x3 = load(p3);
            radix4<Inverse>(x0, x1, x2, x3, w.w1, w.w2, w.w3);
            store(p0, x0);
            store(p1, x1);
            store(p2, x2);
            store(p3, x3);
        }
}

// The radix-2 stage of span n and the radix-4 pass of span n/2 after it, fused: for each column
// of one vector the eight rows n/8 apart are loaded once, pass through both stages in registers
// and are stored once. (Fusing two radix-4 passes the same way gains nothing: their 16 rows, a
// power of two apart, share one set of the first-level cache and evict each other.)
template <bool Inverse>
void radix8Pass(float* x, size_t n, const float* circle, const float* inner) {
    const size_t rowFloats = 2 * (n / 8);
    for (size_t f = 0; f < rowFloats; f += 16) {
        float* p = x + f;
        __m512 v[8];
        for (int r = 0; r < 8; ++r)
            v[r] = load(p + r * rowFloats);
        for (int r = 0; r < 4; ++r) {
            const __m512 a = v[r], b = v[r + 4];
            v[r] = _mm512_add_ps(a, b);
            v[r + 4] =
                rotate<Inverse>(_mm512_sub_ps(a, b), split(load(circle + f + r * rowFloats)));
        }
        const Radix4Twiddles w = radix4Twiddles(inner + 3 * f);
        for (int a = 0; a < 8; a += 4)
            radix4<Inverse>(v[a], v[a + 1], v[a + 2], v[a + 3], w.w1, w.w2, w.w3);
        for (int r = 0; r < 8; ++r)
            store(p + r * rowFloats, v[r]);
    }
}

// Blocks of this many complex values (16 KiB) stay in the first-level cache while all their
// remaining radix-4 passes run; larger spans take one pass over all the data each.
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
    for (; ls > kLog2CacheBlock; ls -= 2)
        radix4Pass<Inverse>(x, n, size_t{1} << ls, tables.radix4[ls]);
    // ls is even and at least 4 here; spans down to 64 have butterflies 16 or more points
    // apart, the span-16 pass (4 apart) is the AVX2 one.
    const size_t block = size_t{1} << ls;
    for (size_t b = 0; b < n; b += block) {
        for (int s = ls; s >= 6; s -= 2)
            radix4PassCached<Inverse>(x, b, b + block, size_t{1} << s, tables.radix4[s]);
        radix4Span16Avx2(x + 2 * b, block, Inverse, tables);
    }
    lastStagesBitReversedAvx2(x, log2Size, Inverse);
}

} // namespace

void complexFftAvx512(float* data, int log2Size, bool inverse, const FftTables& tables) {
    if (inverse)
        complexTransform<true>(data, log2Size, tables);
    else
        complexTransform<false>(data, log2Size, tables);
}

} // namespace korvex::analysis

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
