/*
 * Runs an FIR filter over a stream whose recent inputs live in a ring owned by the caller.
 * filterBlock unrolls the ring into a linear stack buffer, lets the vector or portable kernel
 * compute one chunk at a time, and writes the ring and its index back after the last chunk.
 * filterSampleBySample works in the ring itself and takes over when the filter is too long for
 * that buffer.
 */
#include "analysis/fir_engine.h"

#include "analysis/cpu_dispatch.h"
#include "analysis/fir_kernels.h"

namespace korvex::analysis {
namespace {

// The block loop copies the history and a chunk of input into one linear buffer on the stack.
constexpr int kMaxBlockTaps = 256;
constexpr int kChunk = 2048;

// The C++ remainder keeps the sign of the dividend, so a step back past slot 0 needs the
// correction: with 5 taps, -1 % 5 is -1 and becomes 4.
int wrapIndex(std::int64_t index, int taps) {
    const std::int64_t r = index % taps;
    return static_cast<int>(r < 0 ? r + taps : r);
}

} // namespace

void filterSampleBySample(const float* h, FirDelayLine& line, const float* in, float* out,
                          std::int64_t count) {
    if (count < 1 || line.taps < 1 || !h || !line.samples || !in || !out) return;
    const int taps = line.taps;
    float* d = line.samples;
    int index = wrapIndex(line.index, taps);
    for (std::int64_t k = 0; k < count; ++k) {
        index = index + 1 == taps ? 0 : index + 1;
        d[index] = in[k];
        float y = 0.0f;
        for (int j = 0, at = index; j < taps; ++j, at = at == 0 ? taps - 1 : at - 1)
            y += h[j] * d[at];
        out[k] = y;
    }
    line.index = index;
}

void filterBlock(const float* h, FirDelayLine& line, const float* in, float* out,
                 std::int64_t count) {
    if (count < 1 || line.taps < 1 || !h || !line.samples || !in || !out) return;
    const int taps = line.taps;
    if (taps > kMaxBlockTaps) {
        filterSampleBySample(h, line, in, out, count);
        return;
    }
    const bool vector = useVectorPaths();
    float* d = line.samples;
    const int start = wrapIndex(line.index, taps);
    const int history = taps - 1;

    // buffer = [taps - 1 history samples, oldest first][chunk of input]
    float buffer[kMaxBlockTaps - 1 + kChunk];
    // With 4 taps and the newest sample in slot 1, the buffer starts as d[3], d[0], d[1]. Slot 2,
    // the oldest, is left out because the first new input pushes it out of reach.
    for (int m = 0; m < history; ++m) buffer[history - 1 - m] = d[wrapIndex(start - m, taps)];
    for (std::int64_t done = 0; done < count;) {
        const int n = static_cast<int>(count - done < kChunk ? count - done : kChunk);
        // The chunk is copied before the kernel writes its outputs, which is what lets in and out
        // be the same array.
        for (int i = 0; i < n; ++i) buffer[history + i] = in[done + i];
        if (vector)
            firLinearAvx2(h, taps, buffer, out + done, n);
        else
            firLinearPortable(h, taps, buffer, out + done, n);
        done += n;
        if (done < count)
            for (int m = 0; m < history; ++m) buffer[m] = buffer[n + m];
        else {
            // The delay line ends holding the last taps samples, newest at the final index.
            const int end = wrapIndex(start + count, taps);
            // At least one input follows the history, so total is never below taps and the copy
            // back stays inside the buffer even after a one-sample chunk.
            const int total = history + n;
            for (int m = 0; m < taps; ++m) d[wrapIndex(end - m, taps)] = buffer[total - 1 - m];
            line.index = end;
        }
    }
}

} // namespace korvex::analysis
