// libFuzzer target: the eighteen exported analysis functions, each with arrays of exactly the
// size its counts describe (so AddressSanitizer sees any read or write past them). The first
// byte picks the function, the following bytes give its counts and flags, the rest fills the
// arrays.
#include "analysis/korvex_analysis.h"

#include "fuzz_support.h"

#include <cmath>

namespace {

using korvex::fuzzing::Input;

// Exactly n floats (no spare capacity), filled from the input.
std::vector<float> floats(Input& in, std::int64_t n) {
    std::vector<float> v;
    // Zero and negative counts give an empty array, while the function under test still receives
    // the original count.
    if (n <= 0) return v;
    // Reserving the exact size first keeps push_back from growing the buffer beyond n, which would
    // hide small overruns.
    v.reserve(static_cast<std::size_t>(n));
    // Once the input is used up, the remaining elements repeat -3, -2, ... 3, so even a very short
    // input gives full arrays.
    for (std::int64_t i = 0; i < n; ++i)
        v.push_back(in.empty() ? static_cast<float>(i % 7) - 3.0f : in.read<float>());
    v.shrink_to_fit();
    return v;
}

// A count that is mostly small, sometimes negative or a power of two.
std::int32_t count(Input& in, std::int32_t largest) {
    // Of the 256 byte values, 32 lead to a zero or negative count and 32 to a power of two. The
    // cap can spoil the power: with largest 300, 512 becomes 300.
    const std::uint8_t kind = in.byte();
    if (kind % 8 == 0) return -in.between(0, 4);
    if (kind % 8 == 1) return std::min(1 << in.between(0, 12), largest);
    return in.between(0, largest);
}

// For an empty vector the result may be null and must not be dereferenced.
float* at(std::vector<float>& v) {
    return v.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // Values 0 to 17 select the case; a first byte of 20, for example, gives 2, the interpolation.
    const int which = in.byte() % 18;
    switch (which) {
    case 0: {
        const std::int32_t n = count(in, 300);
        auto v = floats(in, n);
        qmShellSort(n, at(v));
        // NaN values from the input cannot trip this check, since every comparison with NaN is
        // false.
        for (std::size_t i = 1; i < v.size(); ++i)
            if (v[i] < v[i - 1]) korvex::fuzzing::fail("qmShellSort left values out of order");
        break;
    }
    case 1: {
        const std::int32_t n = count(in, 300);
        auto v = floats(in, n);
        float mean, var, sd, ad;
        qmStatistics(n, at(v), &mean, &var, &sd, &ad);
        break;
    }
    case 2: {
        const std::int32_t n = count(in, 64);
        auto x = floats(in, n);
        auto y = floats(in, n);
        float value = 0, error = 0;
        qmInterpolate(n, at(x), at(y), in.read<float>(), &value, &error);
        break;
    }
    case 3: {
        const std::int32_t r = count(in, 12);
        // Widened before multiplying. A negative r still gives a positive size: -3 allocates 9
        // floats although the function is told -3.
        auto m = floats(in, std::int64_t{r} * r);
        float determinant = 0;
        qmMatrixInvert(r, at(m), &determinant);
        break;
    }
    case 4: {
        // Two negative counts also multiply to a positive size, while one negative count leaves
        // the array empty.
        const std::int32_t r = count(in, 20), c = count(in, 20);
        auto m = floats(in, std::int64_t{r} * c);
        qmMatrixTranspose(r, c, at(m));
        break;
    }
    case 5: {
        const std::int32_t r = count(in, 20), c = count(in, 20);
        // Takes any 16-bit value, so truth values other than 0 and 1 are tried as well.
        const korvex_bool subtract = static_cast<korvex_bool>(in.read<std::int16_t>());
        auto a = floats(in, std::int64_t{r} * c);
        auto b = floats(in, std::int64_t{r} * c);
        qmMatrixAddSum(r, c, subtract, at(a), at(b));
        break;
    }
    case 6: {
        // The four dimensions are drawn independently, so the inner ones, ca and rb, often
        // disagree.
        const std::int32_t ra = count(in, 12), ca = count(in, 12);
        const std::int32_t rb = count(in, 12), cb = count(in, 12);
        const std::int32_t type = in.between(-1, 6);
        auto a = floats(in, std::int64_t{ra} * ca);
        auto b = floats(in, std::int64_t{rb} * cb);
        // Sized by the outer dimensions whatever the type: 2 x 3 times 3 x 4 gives 8 floats.
        auto result = floats(in, std::int64_t{ra} * cb);
        qmMatrixMultiply(ra, ca, at(a), rb, cb, at(b), type, at(result));
        break;
    }
    case 7: {
        // The order is independent of n, so there can be fewer points than coefficients.
        const std::int32_t n = count(in, 64), order = in.between(-2, 12);
        auto x = floats(in, n);
        auto y = floats(in, n);
        // One more than the order: order 2 gives three coefficients, and -1 or below gives none.
        auto coefficients = floats(in, std::int64_t{order} + 1);
        qmCurveFit(n, order, at(x), at(y), at(coefficients));
        break;
    }
    case 8: {
        const std::int32_t n = count(in, 100);
        const auto op = static_cast<std::int16_t>(in.between(-1, 7));
        // Two floats for each complex element, so n = 100 needs 200.
        auto a = floats(in, std::int64_t{n} * 2);
        auto b = floats(in, std::int64_t{n} * 2);
        auto result = floats(in, std::int64_t{n} * 2);
        qmComplexOp(n, op, at(a), at(b), at(result));
        break;
    }
    case 9: {
        const std::int32_t start = in.between(-3, 200), end = in.between(-3, 200);
        // Makes the larger bound the last valid index, even when start lies after end: 5 and 2
        // give 6 floats.
        auto v = floats(in, std::int64_t{std::max(start, end)} + 1);
        qmIntegrate(start, end, at(v), in.read<float>());
        break;
    }
    case 10: {
        const std::int32_t index = in.between(-3, 200);
        // The index is the array's last element, so reading a neighbour above it would be out of
        // bounds.
        auto v = floats(in, std::int64_t{index} + 1);
        qmDifferentiate(index, at(v));
        break;
    }
    case 11: {
        const std::int32_t n = count(in, 600);
        const bool inverse = in.flag();
        auto v = floats(in, std::int64_t{n} * 2);
        qmComplexFFT(n, inverse, at(v));
        break;
    }
    case 12: {
        const std::int32_t n = count(in, 600);
        const bool inverse = in.flag();
        // One float per count, where the complex transform above takes two.
        auto v = floats(in, n);
        qmRealFFT(n, inverse, at(v));
        break;
    }
    case 13: {
        // Harmonics can be negative or lie beyond n / 2, so arguments outside the spectrum are
        // covered.
        const std::int32_t n = count(in, 600), harmonic = in.between(-3, 400);
        auto v = floats(in, n);
        float magnitude = 0;
        qmRealFFTMag(n, harmonic, at(v), &magnitude);
        break;
    }
    case 14: {
        const std::int32_t n = count(in, 600);
        auto v = floats(in, n);
        qmRealPowerSpectrum(n, at(v));
        break;
    }
    case 15: {
        // The response length is drawn separately and can exceed the data length; the output
        // always follows n.
        const std::int32_t n = count(in, 600), m = count(in, 64);
        const std::int32_t deconvolve = in.between(0, 1);
        auto d = floats(in, n);
        auto r = floats(in, m);
        auto out = floats(in, n);
        qmConvolution(n, at(d), m, at(r), deconvolve, at(out));
        break;
    }
    case 16: {
        const std::int32_t n = count(in, 600);
        auto a = floats(in, n);
        auto b = floats(in, n);
        auto out = floats(in, n);
        qmCorrelation(n, at(a), at(b), at(out));
        break;
    }
    // Reached only for 17, because the remainder cannot be larger.
    default: {
        const std::int32_t n = count(in, 600), window = in.between(-2, 9);
        auto v = floats(in, n);
        qmWindowData(n, window, at(v));
        break;
    }
    }
    return 0;
}
