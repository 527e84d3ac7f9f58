/*
 * Numeric arrays go into a statistics block as its Value property, a run follows, and six result
 * properties are read back as floats. A run starts either with an explicit Operate call or, once
 * the block is wired, with a property write alone. The fixture's `events` log shows how far each
 * run got and in which order. Results persist between runs, so the failure tests first produce
 * known numbers and then check that a refused value leaves them in place.
 */
#include "signals_fixture.h"

#include "analysis/statistics_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex::testing {
namespace {

using analysis::CStatisticsCtrl;

class StatisticsTest : public ::testing::Test, protected SignalFixture<CStatisticsCtrl> {
protected:
    struct Results {
        // The order matters: results() and the case table both fill this struct by position.
        float mean, variance, sd, ad, min, max;
    };
    Results results() {
        return {block->get("Mean").r4(),         block->get("Variance").r4(),
                block->get("StdDeviation").r4(), block->get("AvgDeviation").r4(),
                block->get("MinValue").r4(),     block->get("MaxValue").r4()};
    }
};

TEST_F(StatisticsTest, ResultsOfTypicalArrays) {
    struct Case {
        const char* name;
        SafeArray value;
        Results expected;
    };
    // Variance divides by n - 1 and the average deviation by n: for 1..4 the squared deviations
    // sum to 5, giving 5/3, while the absolute ones sum to 4, giving 4/4 = 1. A single element
    // must give variance 0 rather than 0/0, and bytes of 200 must not turn negative.
    const Case cases[] = {
        {"floats 1..4",
         SafeArray::ofFloats(std::vector<float>{1, 2, 3, 4}),
         {2.5f, 5.0f / 3, std::sqrt(5.0f / 3), 1.0f, 1.0f, 4.0f}},
        {"bytes",
         SafeArray::ofBytes(std::vector<std::uint8_t>{200, 200}),
         {200, 0, 0, 0, 200, 200}},
        {"shorts",
         SafeArray::ofShorts(std::vector<std::int16_t>{-5, 5}),
         {0, 50, std::sqrt(50.0f), 5, -5, 5}},
        {"one element",
         SafeArray::ofDoubles(std::vector<double>{-3.25}, 4),
         {-3.25f, 0, 0, 0, -3.25f, -3.25f}},
        {"longs, unordered",
         SafeArray::ofLongs(std::vector<std::int32_t>{7, -1, 100000, 3}),
         {25002.25f, 2499850012.9f, std::sqrt(2499850012.9f), 37498.875f, -1, 100000}},
    };
    for (const Case& c : cases) {
        block->put("Value", c.value);
        block->call("Operate");
        const Results r = results();
        // The tolerance scales with the expected value, about 50000 for the variance of the longs,
        // and falls to 1e-6 where 0 is expected. Minimum and maximum are compared exactly.
        auto near = [](float e) { return 2e-5 * std::abs(e) + 1e-6; };
        EXPECT_NEAR(r.mean, c.expected.mean, near(c.expected.mean)) << c.name;
        EXPECT_NEAR(r.variance, c.expected.variance, near(c.expected.variance)) << c.name;
        EXPECT_NEAR(r.sd, c.expected.sd, near(c.expected.sd)) << c.name;
        EXPECT_NEAR(r.ad, c.expected.ad, near(c.expected.ad)) << c.name;
        EXPECT_EQ(r.min, c.expected.min) << c.name;
        EXPECT_EQ(r.max, c.expected.max) << c.name;
    }
}

// A value that is no one-dimensional array of numbers: message 219 after RunBlock, the
// results as they were.
TEST_F(StatisticsTest, OtherValuesRaiseTheFormatMessage) {
    // A good run first, so that a mean of 2.5 and a maximum of 4 can be seen to survive each
    // refusal.
    block->put("Value", SafeArray::ofFloats(std::vector<float>{1, 2, 3, 4}));
    block->call("Operate");
    const float grid[] = {1, 2, 3, 4};
    const Variant refused[] = {
        Variant(SafeArray::ofFloats2D(2, 2, grid)),
        Variant(12),
        Variant(SafeArray::ofStrings(std::vector<std::string>{"1", "2"})),
        Variant(SafeArray::ofVariants(std::vector<Variant>{Variant(1), Variant(2)})),
        Variant(SafeArray::vector(VT_R8, 0)),
    };
    for (const Variant& value : refused) {
        // The write stands outside the try block: storing the value must succeed, and only the run
        // may refuse it.
        block->put("Value", value);
        events.clear();
        try {
            block->call("Operate");
            ADD_FAILURE() << value.debugString();
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.scode(), CTL_E_INVALIDPROPERTYVALUE);
            EXPECT_EQ(e.helpContext(), 219u);
        }
        EXPECT_EQ(events, (Events{"RunBlock"})) << value.debugString();
        EXPECT_FLOAT_EQ(results().mean, 2.5f) << value.debugString();
        EXPECT_FLOAT_EQ(results().max, 4.0f);
    }
}

TEST_F(StatisticsTest, CancelledRunStillUpdatesTheResults) {
    cancelEveryRun();
    block->put("Value", SafeArray::ofShorts(std::vector<std::int16_t>{-5, 5}));
    block->call("Operate");
    // Cancelling ends the event sequence at ValidateGroup(0), yet the variance is already the new
    // one: (25 + 25) / 1 = 50.
    EXPECT_EQ(events, (Events{"RunBlock", "ValidateGroup(0)"}));
    EXPECT_FLOAT_EQ(results().variance, 50.0f);
}

TEST_F(StatisticsTest, WiredRunsAndFormatErrors) {
    wire();
    // Once wired, writing Value is enough to run the block; no Operate call follows.
    block->put("Value", SafeArray::ofFloats(std::vector<float>{2, 4}));
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut(0)", "DataReady(0)", "ControlOut"}));
    EXPECT_FLOAT_EQ(results().mean, 3.0f);
    events.clear();
    block->put("Value", "2, 4");
    // A format error travels as the ErrorOut code instead of an exception. DataReady is missing,
    // ControlOut still fires, and the mean stays at 3.
    EXPECT_EQ(events, (Events{"RunBlock", "ErrorOut(" + std::to_string(kTypeMismatch) + ")",
                              "ValidateGroup(3)", "ControlOut"}));
    EXPECT_FLOAT_EQ(results().mean, 3.0f);
}

TEST_F(StatisticsTest, ControlInWiredRunsOnlyOnANewTrigger) {
    block->put("InvalidProperty", CStatisticsCtrl::kDispControlIn);
    events.clear();
    // With ControlIn chosen as the trigger, this write only stores the array; the run waits for
    // the ControlIn write below.
    block->put("Value", SafeArray::ofFloats(std::vector<float>{1, 3}));
    EXPECT_TRUE(events.empty());
    block->put("ControlIn", true);
    EXPECT_EQ(events.front(), "RunBlock");
    EXPECT_FLOAT_EQ(results().mean, 2.0f);
}

} // namespace
} // namespace korvex::testing
