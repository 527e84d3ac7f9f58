/*
 * Scalar transform that needs no tables and no vector instructions. complexFftPortable runs one
 * radix-2 stage per halving of the span, which leaves the points in bit-reversed order, and
 * bitReverse then sorts them. Twiddles come from the caller's tables, from the cached tables of a
 * smaller span, or from a TwiddleWalk. Tables hold positive angles, so the inverse flips the sign
 * of the imaginary part.
 */
#include "analysis/fft_kernels.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace korvex::analysis {
namespace {

using std::size_t;

constexpr double kPi = 3.141592653589793238462643383279;
// Twiddles computed on the fly are recomputed exactly this often, so the recurrence between
// them stays at double rounding.
constexpr size_t kResyncInterval = 64;

// One complex twiddle, advanced by a double-precision rotation and resynchronised exactly.
class TwiddleWalk {
public:
    TwiddleWalk(double anglePerStep, double sign)
        : step_(anglePerStep), sign_(sign), stepRe_(std::cos(anglePerStep)),
          stepIm_(sign * std::sin(anglePerStep)) {}
    void moveTo(size_t index) {
        const double angle = step_ * static_cast<double>(index);
        re_ = std::cos(angle);
        im_ = sign_ * std::sin(angle);
    }
    // Indices must rise by one per call, since the rotation covers a single step: 63 is rotated
    // from 62, while 64 is computed afresh.
    void advance(size_t nextIndex) {
        if (nextIndex % kResyncInterval == 0) {
            moveTo(nextIndex);
            return;
        }
        // Held in a local because the next line still needs the old re_.
        const double re = re_ * stepRe_ - im_ * stepIm_;
        im_ = re_ * stepIm_ + im_ * stepRe_;
        re_ = re;
    }
    float re() const { return static_cast<float>(re_); }
    float im() const { return static_cast<float>(im_); }

private:
    double step_, sign_, stepRe_, stepIm_, re_ = 1, im_ = 0;
};

inline void butterfly(float* a, float* b, float wr, float wi) {
    const float ar = a[0], ai = a[1], br = b[0], bi = b[1];
    const float dr = ar - br, di = ai - bi;
    a[0] = ar + br;
    a[1] = ai + bi;
    b[0] = dr * wr - di * wi;
    b[1] = dr * wi + di * wr;
}

// The table holds multiples of 1/n turn while the stage needs multiples of 1/span, hence the
// stride n / span. For n = 16 and span 4 the stride is 4, and j = 1 reads entry 4, a quarter turn.
void stageWithTable(float* x, size_t n, size_t span, const float* table, size_t stride,
                    float sign) {
    const size_t half = span / 2;
    for (size_t b = 0; b < n; b += span)
        for (size_t j = 0; j < half; ++j) {
            const float* w = table + 2 * j * stride;
            butterfly(x + 2 * (b + j), x + 2 * (b + j + half), w[0], sign * w[1]);
        }
}

void stageComputed(float* x, size_t n, size_t span, double sign) {
    const size_t half = span / 2;
    TwiddleWalk w(2 * kPi / static_cast<double>(span), sign);
    w.moveTo(0);
    // The twiddle loop is outermost, so each twiddle is computed once and used for all blocks.
    for (size_t j = 0; j < half; w.advance(++j))
        for (size_t b = 0; b < n; b += span)
            butterfly(x + 2 * (b + j), x + 2 * (b + j + half), w.re(), w.im());
}

void bitReverse(float* x, size_t n) {
    size_t j = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        // j is i with its bits reversed; swapping only when j > i exchanges each pair once. For n
        // = 8, i = 1 swaps with 4, and i = 4 finds j = 1 and does nothing.
        if (j > i) {
            std::swap(x[2 * i], x[2 * j]);
            std::swap(x[2 * i + 1], x[2 * j + 1]);
        }
        // Adds one to j from the top bit down, carrying towards the low bits: for n = 8, j runs 0,
        // 4, 2, 6, 1, 5, 3, 7.
        size_t m = n / 2;
        while (m >= 1 && j >= m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}

// With b conjugated, h1 is the scaled sum of the pair and h2 its scaled difference turned by a
// quarter, in opposite directions for forward and inverse. a becomes h1 + w * h2 and b the
// conjugate of h1 - w * h2. All inputs are read before either point is written.
inline void splitPair(float* a, float* b, float wr, float wi, float c, bool inverse) {
    const float h1r = c * (a[0] + b[0]), h1i = c * (a[1] - b[1]);
    const float sr = a[0] - b[0], si = a[1] + b[1];
    const float h2r = inverse ? -c * si : c * si;
    const float h2i = inverse ? c * sr : -c * sr;
    const float tr = wr * h2r - wi * h2i, ti = wr * h2i + wi * h2r;
    a[0] = h1r + tr;
    a[1] = h1i + ti;
    b[0] = h1r - tr;
    b[1] = -h1i + ti;
}

} // namespace

void complexFftPortable(float* x, int log2Size, bool inverse, const FftTables* tables) {
    const size_t n = size_t{1} << log2Size;
    const float sign = inverse ? -1.0f : 1.0f;
    for (int ls = log2Size; ls >= 1; --ls) {
        const size_t span = size_t{1} << ls;
        if (tables)
            stageWithTable(x, n, span, tables->circle, n / span, sign);
        else if (const FftTables* own = fftTables(ls))
            stageWithTable(x, n, span, own->circle, 1, sign);
        else
            stageComputed(x, n, span, sign);
    }
    bitReverse(x, n);
}

void realSplitPortable(float* d, int log2Complex, bool inverse, float scale,
                       const FftTables* tables) {
    const size_t n = size_t{1} << log2Complex;
    const float c = 0.5f * scale;
    const float sign = inverse ? -1.0f : 1.0f;
    if (tables) {
        // Pairs 0 and n/2 are left to the caller; at n/2 both pointers would name the same point.
        // For n = 8 the pairs are (1,7), (2,6) and (3,5).
        for (size_t k = 1; k < n / 2; ++k) {
            const float* w = tables->real + 2 * k;
            splitPair(d + 2 * k, d + 2 * (n - k), w[0], sign * w[1], c, inverse);
        }
        return;
    }
    TwiddleWalk w(kPi / static_cast<double>(n), sign);
    w.moveTo(1);
    for (size_t k = 1; k < n / 2; w.advance(++k))
        splitPair(d + 2 * k, d + 2 * (n - k), w.re(), w.im(), c, inverse);
}

} // namespace korvex::analysis
