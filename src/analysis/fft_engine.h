#pragma once
// The transforms behind the spectral functions and the FFT control: in place, no allocation
// (beyond the first call's table build for a size), the AVX2 kernels where the processor has
// them, the portable ones elsewhere.

#include <cstddef>
#include <cstdint>

namespace korvex::analysis {

// log2 of n when n is a power of two >= 1, else -1.
int log2OfPowerOfTwo(std::int64_t n);

// Complex transform of 2^log2Size interleaved points, positive exponent forward, negative
// inverse, unscaled.
void complexFft(float* data, int log2Size, bool inverse);

// Real transform of 2^log2Size samples (log2Size >= 1) to the packed real spectrum (forward) or
// back to the samples (inverse, which divides by n/2 so that it undoes the forward one).
void realFft(float* data, int log2Size, bool inverse);

} // namespace korvex::analysis
