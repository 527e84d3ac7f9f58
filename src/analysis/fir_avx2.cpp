// AVX2 inner loop of the FIR filter. Products and sums stay separate operations (no FMA) so
// that each output is rounded exactly as the sample-by-sample loop rounds it. The build
// compiles this file alone with -mavx2 and it shares no inline code with other files.
#include "analysis/fir_kernels.h"

#include <immintrin.h>

namespace korvex::analysis {

void firLinearAvx2(const float* h, int taps, const float* x, float* out, std::int64_t count) {
    const float* newest = x + taps - 1;
    std::int64_t k = 0;
    // Eight accumulators (64 outputs) keep both adders busy despite the add latency.
    for (; k + 64 <= count; k += 64) {
        __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0,
               a7 = a0;
        const float* s = newest + k;
        for (int j = 0; j < taps; ++j, --s) {
            const __m256 c = _mm256_broadcast_ss(h + j);
            a0 = _mm256_add_ps(a0, _mm256_mul_ps(c, _mm256_loadu_ps(s)));
            a1 = _mm256_add_ps(a1, _mm256_mul_ps(c, _mm256_loadu_ps(s + 8)));
            a2 = _mm256_add_ps(a2, _mm256_mul_ps(c, _mm256_loadu_ps(s + 16)));
            a3 = _mm256_add_ps(a3, _mm256_mul_ps(c, _mm256_loadu_ps(s + 24)));
            a4 = _mm256_add_ps(a4, _mm256_mul_ps(c, _mm256_loadu_ps(s + 32)));
            a5 = _mm256_add_ps(a5, _mm256_mul_ps(c, _mm256_loadu_ps(s + 40)));
            a6 = _mm256_add_ps(a6, _mm256_mul_ps(c, _mm256_loadu_ps(s + 48)));
            a7 = _mm256_add_ps(a7, _mm256_mul_ps(c, _mm256_loadu_ps(s + 56)));
        }
        float* o = out + k;
        _mm256_storeu_ps(o, a0);
        _mm256_storeu_ps(o + 8, a1);
        _mm256_storeu_ps(o + 16, a2);
        _mm256_storeu_ps(o + 24, a3);
        _mm256_storeu_ps(o + 32, a4);
        _mm256_storeu_ps(o + 40, a5);
        _mm256_storeu_ps(o + 48, a6);
        _mm256_storeu_ps(o + 56, a7);
    }
    for (; k + 8 <= count; k += 8) {
        __m256 acc = _mm256_setzero_ps();
        for (int j = 0; j < taps; ++j)
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_broadcast_ss(h + j),
                                                   _mm256_loadu_ps(newest + k - j)));
        _mm256_storeu_ps(out + k, acc);
    }
    for (; k < count; ++k) {
        float y = 0.0f;
        for (int j = 0; j < taps; ++j) y += h[j] * newest[k - j];
        out[k] = y;
    }
}

} // namespace korvex::analysis
