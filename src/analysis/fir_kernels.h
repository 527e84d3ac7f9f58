#pragma once
// Inner loops of the FIR filter over a linear history: out[k] = sum_j h[j] * x[k + taps-1 - j]
// for k = 0 ... count - 1, where x holds taps - 1 + count samples, oldest first.

#include <cstdint>

namespace korvex::analysis {

void firLinearPortable(const float* h, int taps, const float* x, float* out, std::int64_t count);
void firLinearAvx2(const float* h, int taps, const float* x, float* out, std::int64_t count);

} // namespace korvex::analysis
