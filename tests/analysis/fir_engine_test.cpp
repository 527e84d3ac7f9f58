/*
 * Checks the block FIR filter on both the vector and the portable kernels. Its output and final
 * delay line are compared bit for bit with the sample-by-sample loop, then its streaming, impulse
 * and empty-input behaviour is tested directly. State passes from call to call through the delay
 * line and its index, so each test starts from filters of its own.
 */
#include "analysis/fir_engine.h"
#include "analysis_test_support.h"

#include <cstring>

namespace korvex::analysis::test {
namespace {

class FirEngineTest : public KernelPathTest {};
INSTANTIATE_TEST_SUITE_P(Paths, FirEngineTest, ::testing::Values(false, true), kernelPathName);

// Holds coefficients, delay buffer and the line that points into that buffer. A copy's line would
// still point into the original's buffer, so filters are built separately; equal taps and seed
// give equal coefficients.
struct Filter {
    explicit Filter(int taps, unsigned seed) : h(randomSignal(taps, seed)), delay(taps, 0.0f) {
        line = FirDelayLine{delay.data(), taps, 0};
    }
    std::vector<float> h, delay;
    FirDelayLine line;
};

// Stricter than comparing floats: 0.0 and -0.0 count as different, and NaNs with the same bits as
// equal.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// The tap and sample counts include 1 and values on either side of 64, with blocks both shorter
// and longer than the filter.
TEST_P(FirEngineTest, BlockGivesThePlainLoopsBitsAndDelayLine) {
    for (int taps : {1, 2, 5, 64, 65, 300}) {
        for (std::int64_t count : {1, 7, 63, 64, 65, 1000, 5000}) {
            const auto in = randomSignal(static_cast<std::size_t>(count), 9);
            Filter block(taps, 4), plain(taps, 4);
            // A non-trivial starting state: a primed delay line and index.
            for (Filter* f : {&block, &plain}) {
                f->delay = randomSignal(taps, 12);
                // The assignment above may replace the buffer, so the line is rebuilt on the new
                // one. The index starts mid-buffer, at 2 for 5 taps, which makes the filter wrap
                // round.
                f->line = FirDelayLine{f->delay.data(), taps, taps / 2};
            }
            std::vector<float> a(count), b(count);
            filterBlock(block.h.data(), block.line, in.data(), a.data(), count);
            filterSampleBySample(plain.h.data(), plain.line, in.data(), b.data(), count);
            ASSERT_TRUE(sameBits(a, b)) << "taps=" << taps << " count=" << count;
            ASSERT_TRUE(sameBits(block.delay, plain.delay)) << taps << " " << count;
            ASSERT_EQ(block.line.index, plain.line.index);
        }
    }
}

// With 5 taps, output 50 needs inputs 46 to 50. The first call has already overwritten 46 to 49 in
// place, so the second must take them from the delay line.
TEST_P(FirEngineTest, StreamInPiecesEqualsOneCallAndMayRunInPlace) {
    const auto in = randomSignal(100, 31);
    Filter whole(5, 2), pieces(5, 2);
    std::vector<float> once(100);
    filterBlock(whole.h.data(), whole.line, in.data(), once.data(), 100);
    std::vector<float> twice = in; // filtered in place, in two calls of 50
    filterBlock(pieces.h.data(), pieces.line, twice.data(), twice.data(), 50);
    filterBlock(pieces.h.data(), pieces.line, twice.data() + 50, twice.data() + 50, 50);
    EXPECT_TRUE(sameBits(once, twice));
}

// An impulse meets one coefficient per step, so the outputs are the 5 coefficients and then zeros.
// With constant ones, all 5 taps are filled from the fifth output on.
TEST_P(FirEngineTest, ImpulseResponseIsTheCoefficientsAndConstantSettlesToTheirSum) {
    Filter f(5, 8);
    std::vector<float> impulse(8, 0.0f), out(8);
    impulse[0] = 1.0f;
    filterBlock(f.h.data(), f.line, impulse.data(), out.data(), 8);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(out[j], f.h[j]);
    for (int j = 5; j < 8; ++j) EXPECT_EQ(out[j], 0.0f);

    Filter g(5, 8);
    std::vector<float> ones(10, 1.0f), settled(10);
    filterBlock(g.h.data(), g.line, ones.data(), settled.data(), 10);
    float sum = 0.0f;
    for (float c : g.h) sum += c;
    // Compared with a small tolerance, since the filter may add the terms in another order than
    // this loop.
    EXPECT_FLOAT_EQ(settled[9], sum);
}

TEST_P(FirEngineTest, NothingHappensWithoutSamplesOrTaps) {
    Filter f(4, 1);
    f.delay = {1, 2, 3, 4};
    const float in[] = {5};
    float out[] = {-1};
    filterBlock(f.h.data(), f.line, in, out, 0);
    // The first call had taps but no samples; this one has a sample but no taps. Both must leave
    // the output marker and the delay values untouched.
    FirDelayLine empty{f.delay.data(), 0, 0};
    filterBlock(f.h.data(), empty, in, out, 1);
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(f.delay, (std::vector<float>{1, 2, 3, 4}));
}

} // namespace
} // namespace korvex::analysis::test
