/*
 * Tests the FIR filter block along two routes: direct calls of filterData, and arrays that arrive
 * in ValueIn and leave through ValueOut after a run. Both routes share one set of coefficients and
 * one delay line, which keeps past samples between calls. A test that compares two passes over the
 * same signal must therefore empty the delay line in between, mostly by moving NumOfCoeff to a
 * neighbouring value and back. The expected values come from the block itself, either its
 * coefficients or an earlier pass. Several tests rely on the default design of five coefficients.
 */
#include "signals_fixture.h"

#include "analysis/fir_filter_ctrl.h"
#include "core/persist/property_bag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace korvex::testing {
namespace {

using analysis::CFIRFilterCtrl;

// GoogleTest builds a new object for each test, so the block, its container and the recorded
// events never carry over from one test to the next.
class FirFilterTest : public ::testing::Test, protected SignalFixture<CFIRFilterCtrl> {
protected:
    // Advances the block's delay line, so a second call with the same input gives other results
    // unless the line is emptied first. The input must not be empty, because a count of 0 is
    // refused.
    std::vector<float> filter(std::vector<float> in) {
        std::vector<float> out(in.size());
        EXPECT_TRUE(block->filterData(static_cast<std::int32_t>(in.size()), in, out));
        return out;
    }
    static std::vector<float> signal(std::size_t n) {
        std::vector<float> x(n);
        // A sine plus a ramp that restarts every 7 samples: x[0] is 0 and x[1] is about 0.36 +
        // 0.25 = 0.61. The uneven shape makes a shifted, lost or repeated sample show up in a
        // comparison.
        for (std::size_t i = 0; i < n; ++i)
            x[i] = std::sin(0.37f * static_cast<float>(i)) + 0.25f * static_cast<float>(i % 7);
        return x;
    }
};

TEST_F(FirFilterTest, AnImpulseGivesTheCoefficientsInOrder) {
    block->put("NumOfCoeff", 9);
    block->put("WindowType", 5);
    // Twelve samples are three more than the nine taps, so the tail shows the output after the
    // impulse has left the delay line.
    std::vector<float> impulse(12, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> out = filter(impulse);
    const std::span<const float> h = block->coefficients();
    ASSERT_EQ(h.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(out[i], h[i]) << i;
    for (std::size_t i = 9; i < 12; ++i)
        EXPECT_EQ(out[i], 0.0f) << "the response ends after N samples";
}

TEST_F(FirFilterTest, AConstantInputSettlesToTheSumOfTheCoefficients) {
    const std::vector<float> out = filter(std::vector<float>(8, 1.0f));
    const std::span<const float> h = block->coefficients();
    const float sum = std::accumulate(h.begin(), h.end(), 0.0f);
    // With five taps, index 2 is the centre coefficient.
    EXPECT_NEAR(h[2], 0.6f, 1e-6f);
    // The delay line starts with zeros, so out[3] is only h[0] + h[1] + h[2] + h[3]. The term h[4]
    // joins at out[4], and from there on the output stays at the full sum.
    EXPECT_NE(out[3], sum) << "not settled before the fifth sample";
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_NEAR(out[i], sum, 1e-6f) << i;
}

// The delay line carries the signal across calls: two halves filter as the whole.
TEST_F(FirFilterTest, ConsecutiveCallsFilterAsOneStream) {
    block->put("NumOfCoeff", 31);
    const std::vector<float> x = signal(100);
    const std::vector<float> whole = filter(x);
    block->put("NumOfCoeff", 30);
    block->put("NumOfCoeff", 31); // a new design clears the delay line
    // With 31 taps, output 50 needs x[20] to x[50]. The first 30 outputs of the second call thus
    // depend on samples that only the first call saw.
    std::vector<float> halves = filter({x.begin(), x.begin() + 50});
    const std::vector<float> second = filter({x.begin() + 50, x.end()});
    halves.insert(halves.end(), second.begin(), second.end());
    // The comparison is exact, so splitting the stream must not change even the rounding.
    EXPECT_EQ(halves, whole);
}

TEST_F(FirFilterTest, FiltersInPlaceAndFromOverlappingArrays) {
    const std::vector<float> x = signal(40);
    const std::vector<float> expected = filter(x);
    // The detour through 6 brings back the same five coefficients with an empty delay line, the
    // state in which the expected values were made.
    block->put("NumOfCoeff", 6);
    block->put("NumOfCoeff", 5);
    std::vector<float> same = x;
    // Each result lands on the sample it was made from, while later outputs still need that
    // sample. The filter must have kept it before writing.
    ASSERT_TRUE(block->filterData(40, same, same));
    EXPECT_EQ(same, expected);

    block->put("NumOfCoeff", 6);
    block->put("NumOfCoeff", 5);
    std::vector<float> shifted(41);
    std::copy(x.begin(), x.end(), shifted.begin());
    // The output starts one element after the input, so writing result 0 replaces sample 1 before
    // its turn. A plain forward loop would filter its own results; the 41st element makes room for
    // the shift.
    ASSERT_TRUE(block->filterData(40, std::span<const float>(shifted).first(40),
                                  std::span<float>(shifted).subspan(1)));
    EXPECT_EQ(std::vector<float>(shifted.begin() + 1, shifted.end()), expected);
}

TEST_F(FirFilterTest, RefusedCallsWriteNothing) {
    // The 7s mark the output, so even a partly executed call would show.
    std::vector<float> in(10, 1.0f), out(10, 7.0f);
    EXPECT_FALSE(block->filterData(0, in, out));
    EXPECT_FALSE(block->filterData(-5, in, out));
    EXPECT_FALSE(block->filterData(11, in, out)) << "more samples than the input holds";
    // The output has room for 9 of the 10 samples, and the call is refused whole instead of being
    // cut short.
    EXPECT_FALSE(block->filterData(10, in, std::span<float>(out).first(9)));
    EXPECT_EQ(out, std::vector<float>(10, 7.0f));
    EXPECT_TRUE(block->filterData(10, in, out));
}

TEST_F(FirFilterTest, AtDesignTimeThereIsNoFilter) {
    container.setUserMode(false);
    block->put("NumOfCoeff", 12); // kept and checked
    // The refused 80 must leave the stored 12 in place, which the coefficient count at the end
    // confirms.
    EXPECT_THROW(block->put("NumOfCoeff", 80), AutomationError);
    std::vector<float> in(4, 1.0f), out(4, 0.0f);
    EXPECT_FALSE(block->filterData(4, in, out));
    EXPECT_FALSE(block->hasFilter());
    container.setUserMode(true);
    EXPECT_TRUE(block->filterData(4, in, out)) << "designed with the settings of design time";
    EXPECT_EQ(block->coefficients().size(), 12u);
}

// Through the dispatch table: data as an array or a number; the output by reference.
TEST_F(FirFilterTest, FilterDataByDispatch) {
    const std::vector<float> x = signal(16);
    const std::vector<float> expected = filter(x);
    // Each part below compares with the same expected values, so each needs the same five taps and
    // an empty delay line.
    auto redesign = [&] {
        block->put("NumOfCoeff", 6);
        block->put("NumOfCoeff", 5);
    };
    redesign();
    Variant out; // empty: becomes a new float array
    Variant args[] = {Variant(16), Variant(SafeArray::ofFloats(x)), Variant::byRef(out)};
    EXPECT_EQ(block->invoke("FilterData", InvokeKind::Method, args).valueOrThrow().boolRaw(),
              VARIANT_TRUE);
    EXPECT_EQ(floatsOf(out), expected);

    redesign();
    // Floats widened to double come back unchanged, so the expected values still hold exactly.
    std::vector<double> doubles(x.begin(), x.end());
    Variant inPlace(SafeArray::vector(VT_R4, 20, 1)); // a float array long enough: written
    Variant args2[] = {Variant(16), Variant(SafeArray::ofDoubles(doubles)),
                       Variant::byRef(inPlace)};
    EXPECT_TRUE(block->invoke(CFIRFilterCtrl::kDispFilterData, InvokeKind::Method, args2).ok());
    // The caller's array keeps its lower bound of 1 and its 20 elements. The 16 results fill the
    // front and the last four stay 0.
    EXPECT_EQ(inPlace.array().declaredBound(0), (SafeArrayBound{1, 20}));
    EXPECT_EQ(floatsOf(inPlace), [&] {
        std::vector<float> e = expected;
        e.resize(20, 0.0f);
        return e;
    }());

    redesign();
    Variant single(0.0f); // one float: written in place
    Variant args3[] = {Variant(1), Variant(2.0f), Variant::byRef(single)};
    EXPECT_TRUE(block->invoke("FilterData", InvokeKind::Method, args3).valueOrThrow().boolean());
    // With the delay line empty, the first output is the input times h[0] alone.
    EXPECT_EQ(single, Variant(2.0f * block->coefficients()[0]));

    Variant untouched(5.0f);
    Variant tooMany[] = {Variant(17), Variant(SafeArray::ofFloats(x)), Variant::byRef(untouched)};
    // One sample too many is no dispatch error: the invocation succeeds, returns False and leaves
    // the caller's variable as it was.
    EXPECT_FALSE(block->invoke("FilterData", InvokeKind::Method, tooMany).valueOrThrow().boolean());
    EXPECT_EQ(untouched, Variant(5.0f));
}

TEST_F(FirFilterTest, ValueInRefusesValuesThatAreNoArray) {
    block->put("ValueIn", SafeArray::ofFloats(std::vector<float>{1, 2, 3}));
    ASSERT_EQ(block->inputSamples().size(), 3u);
    try {
        block->put("ValueIn", 2.5);
        FAIL() << "a number is no array";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), CTL_E_INVALIDPROPERTYVALUE);
        EXPECT_EQ(e.helpContext(), 219u);
        EXPECT_EQ(e.description(), "Input data is not the correct format. ");
    }
    EXPECT_TRUE(block->inputSamples().empty()) << "the input count becomes 0";
    // From here the block is wired, and a bad value is reported through StatusCode where the
    // unwired block above threw.
    wire();
    block->put("ValueIn", "text");
    EXPECT_EQ(block->statusCode(), kTypeMismatch);
    EXPECT_TRUE(events.empty()) << "a refused input starts no run";
}

TEST_F(FirFilterTest, ValueInReadsEveryNumericArray) {
    const std::vector<std::int16_t> shorts{1, -2, 3};
    block->put("ValueIn", SafeArray::ofShorts(shorts));
    EXPECT_EQ(std::vector<float>(block->inputSamples().begin(), block->inputSamples().end()),
              (std::vector<float>{1, -2, 3}));
    const std::vector<std::uint8_t> bytes{9, 250};
    block->put("ValueIn", SafeArray::ofBytes(bytes));
    EXPECT_EQ(block->inputSamples()[1], 250.0f);
    const float grid[] = {1, 2, 3, 4, 5, 6};
    // The grid has 3 rows of 2, so only 1 and 2 are taken as input.
    block->put("ValueIn", SafeArray::ofFloats2D(3, 2, grid)); // the first row
    EXPECT_EQ(std::vector<float>(block->inputSamples().begin(), block->inputSamples().end()),
              (std::vector<float>{1, 2}));
    EXPECT_TRUE(block->isModified());
}

TEST_F(FirFilterTest, BlockRunFiltersTheInputIntoValueOut) {
    const std::vector<float> x = signal(64);
    const std::vector<float> expected = filter(x);
    block->put("NumOfCoeff", 6);
    block->put("NumOfCoeff", 5);
    // Marks ValueIn as the property the block waits for, so that the write below starts a run.
    block->put("InvalidProperty", CFIRFilterCtrl::kDispValueIn);
    events.clear();
    block->put("ValueIn", SafeArray::ofFloats(x, 3));
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut(0)", "DataReady(0)", "ControlOut"}));
    const Variant out = block->get("ValueOut");
    // ValueOut is zero-based and has one element for each of the 64 input samples.
    EXPECT_EQ(out.array().declaredBound(0), (SafeArrayBound{0, 64}));
    EXPECT_EQ(floatsOf(out), expected);
}

TEST_F(FirFilterTest, CancelledRunLeavesValueOut) {
    // The cancelling sink is connected after the recorder, and it sets CancelBlock while RunBlock
    // is still being fired.
    cancelEveryRun();
    wire();
    block->put("ValueIn", SafeArray::ofFloats(std::vector<float>{1, 2}));
    EXPECT_EQ(events, (Events{"RunBlock", "ValidateGroup(0)"}));
    // A completed run would have left 2 elements; 100 is the size ValueOut had before.
    EXPECT_EQ(block->get("ValueOut").array().elementCount(), 100u);
}

TEST_F(FirFilterTest, SavingAndLoadingClearTheDelayLine) {
    filter(std::vector<float>(10, 1.0f));
    // A copy, so that the comparison after the load does not depend on the block's own storage.
    const std::vector<float> h(block->coefficients().begin(), block->coefficients().end());
    std::vector<float> impulse(5, 0.0f);
    impulse[0] = 1.0f;
    persist::PropertyBag bag;
    block->save(bag);
    // An impulse through an empty line returns h exactly. Had the ones remained, out[0] would be
    // h[0] + h[1] + h[2] + h[3] + h[4].
    EXPECT_EQ(filter(impulse), h) << "no samples from before the save";
    // Fills the line with ones again, so that the load has something to clear.
    filter(std::vector<float>(10, 1.0f));
    block->load(bag);
    EXPECT_EQ(filter(impulse), h) << "no samples from before the load";
}

// Stored data is taken unchecked; a tap count that describes no filter leaves none.
TEST_F(FirFilterTest, StoredTapCountsWithoutAFilter) {
    for (int taps : {0, -7}) {
        block->load(persist::PropertyBag::fromJson(R"({"Coeff": )" + std::to_string(taps) + "}"));
        EXPECT_EQ(block->numOfCoeff(), taps);
        EXPECT_FALSE(block->hasFilter());
        std::vector<float> in(3, 1.0f), out(3, 0.0f);
        EXPECT_FALSE(block->filterData(3, in, out));
        wire();
        block->put("ValueIn", SafeArray::ofFloats(in));
        EXPECT_EQ(floatsOf(block->get("ValueOut")), std::vector<float>(3, 0.0f))
            << "without a filter a run outputs silence";
        // The same block serves both tap counts, so the wiring is undone before the next load.
        block->put("OrvaneInfo", 6, false);
    }
}

} // namespace
} // namespace korvex::testing
