/*
 * Checks the pure functions that snap a value to a tick and size a key step. On a linear scale the
 * interval is computed first and then handed to the snapping function along with the minimum; the
 * logarithmic functions need just the value.
 */
#include "gauges/tick_snapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex::testing {
namespace {

using namespace gauges;

TEST(TickSnappingTest, LinearValuesGoToTheNearestMinorTickAndExactHalvesGoDown) {
    // 0..10 with 4 major and 3 minor ticks between: an interval of 10 / (5 * 4) = 0.5.
    const double interval = minorTickInterval(0, 10, 4, 3);
    EXPECT_DOUBLE_EQ(interval, 0.5);
    // 4 * 5 steps instead of 5 * 4, so again 10 / 20.
    EXPECT_DOUBLE_EQ(minorTickInterval(0, 10, 3, 4), 0.5) << "the Knob's defaults";
    struct Case {
        float in, out;
    } cases[] = {{3.3f, 3.5f}, {3.25f, 3.0f}, {3.26f, 3.5f}, {3.0f, 3.0f},
                 {0.1f, 0.0f}, {9.9f, 10.0f}, {10.0f, 10.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(snapToMinorTick(c.in, 0, interval), c.out) << c.in;
    // Counted from the minimum, not from zero.
    EXPECT_FLOAT_EQ(snapToMinorTick(-4.3f, -5, 1.0), -4.0f);
    // A zero interval must not be divided by.
    EXPECT_FLOAT_EQ(snapToMinorTick(2.0f, 1, 0.0), 2.0f) << "no interval: unsnapped";
}

TEST(TickSnappingTest, LogarithmicValuesSnapWithinTheirDecade) {
    struct Case {
        float in, out;
    } cases[] = {{237, 230}, {1000, 1000},    {10, 10},       {4.2f, 5},    {1.01f, 2},
                 {1, 1},     {0.042f, 0.05f}, {0.01f, 0.01f}, {0.5f, 0.5f}, {0.55f, 0.6f}};
    for (const Case& c : cases)
        EXPECT_NEAR(snapToLogTick(c.in), c.out, c.out * 1e-6) << c.in;
    EXPECT_EQ(snapToLogTick(0.0f), 0.0f) << "not positive: left as it is";
    EXPECT_EQ(snapToLogTick(-3.0f), -3.0f);
    // NaN compares unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(snapToLogTick(NAN)));
}

TEST(TickSnappingTest, LogarithmicKeyStepIsTheDecadeOrATenthOfItAtAPowerTowardTheMinimum) {
    // 230 lies inside the decade from 100 to 1000, so the step is 100 both ways.
    EXPECT_DOUBLE_EQ(logKeyStep(230, false), 100);
    EXPECT_DOUBLE_EQ(logKeyStep(230, true), 100);
    EXPECT_FLOAT_EQ(static_cast<float>(logKeyStep(100, false)), 100);
    // Down from 100 enters the decade below, whose step is 10: the next value is 90, not 0.
    EXPECT_FLOAT_EQ(static_cast<float>(logKeyStep(100, true)), 10);
    EXPECT_FLOAT_EQ(static_cast<float>(logKeyStep(0.05f, false)), 0.01f);
    EXPECT_EQ(logKeyStep(0, false), 0) << "no step for a value that is not positive";
}

} // namespace
} // namespace korvex::testing
