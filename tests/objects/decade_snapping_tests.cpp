/*
 * Checks the snapping of a float to the power of ten at or below it, and at or above it. Both
 * functions return an optional, which is empty when no such finite, positive float exists.
 */
#include "objects/decade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvex::objects {
namespace {

struct SnapCase {
    float input;
    float down;
    float up;
};

TEST(DecadeSnapping, MovesToThePowerOfTenBelowOrAbove) {
    const SnapCase cases[] = {
        {250.0f, 100.0f, 1000.0f},
        {1000.0f, 1000.0f, 1000.0f},
        {100.0f, 100.0f, 100.0f},
        {0.05f, 0.01f, 0.1f},
        {1.0f, 1.0f, 1.0f},
        {2.0f, 1.0f, 10.0f},
        // Float powers of ten whose double logarithm falls either side of the integer.
        {0.001f, 0.001f, 0.001f},
        {1e-5f, 1e-5f, 1e-5f},
        {1e-7f, 1e-7f, 1e-7f},
        {1e30f, 1e30f, 1e30f},
    };
    // The comparison is exact, so a power of ten must come back as the very same float in both
    // directions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(snapDecadeDown(c.input), c.down);
        EXPECT_EQ(snapDecadeUp(c.input), c.up);
    }
}

TEST(DecadeSnapping, SnappingIsIdempotent) {
    for (float v : {0.0003f, 0.02f, 7.0f, 12345.0f, 9.9e20f}) {
        const float down = *snapDecadeDown(v);
        const float up = *snapDecadeUp(v);
        // A snapped value is itself a power of ten. If rounding in the logarithm moved it,
        // repeated snapping would drift by a decade.
        EXPECT_EQ(snapDecadeDown(down), down) << v;
        EXPECT_EQ(snapDecadeUp(up), up) << v;
        EXPECT_LE(down, v);
        EXPECT_GE(up, v);
    }
}

TEST(DecadeSnapping, RefusesWhatHasNoPositiveFinitePower) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {0.0f, -1.0f, -250.0f, inf, -inf, std::nanf("")}) {
        EXPECT_FALSE(snapDecadeDown(v)) << v;
        EXPECT_FALSE(snapDecadeUp(v)) << v;
    }
    // 3e38 would need 1e39, beyond float.
    EXPECT_FALSE(snapDecadeUp(3e38f));
    // The power below the smallest denormal, about 1.4e-45, is 1e-45. As a float it must round to
    // that denormal and not to zero.
    EXPECT_GT(*snapDecadeDown(std::numeric_limits<float>::denorm_min()), 0.0f);
}

} // namespace
} // namespace korvex::objects
