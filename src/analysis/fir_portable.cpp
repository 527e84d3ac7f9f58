/*
 * Computes the FIR sums eight outputs at a time, then finishes the last count mod 8 outputs
 * singly.
 */
#include "analysis/fir_kernels.h"

namespace korvex::analysis {

void firLinearPortable(const float* h, int taps, const float* x, float* out, std::int64_t count) {
    constexpr int kLanes = 8;
    // The newest sample that out[0] needs. Going back j samples from it reaches x[0] at j = taps -
    // 1, never earlier.
    const float* newest = x + taps - 1;
    std::int64_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        float acc[kLanes] = {};
        for (int j = 0; j < taps; ++j) {
            const float c = h[j];
            const float* s = newest + k - j;
            for (int l = 0; l < kLanes; ++l) acc[l] += c * s[l];
        }
        for (int l = 0; l < kLanes; ++l) out[k + l] = acc[l];
    }
    for (; k < count; ++k) {
        float y = 0.0f;
        for (int j = 0; j < taps; ++j) y += h[j] * newest[k - j];
        out[k] = y;
    }
}

} // namespace korvex::analysis
