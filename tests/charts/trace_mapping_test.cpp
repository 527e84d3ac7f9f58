// A trace's values mapped a slice at a time must land on exactly the pixels of mapping each
// value on its own, on every kind of axis and at the edges of the clamp.

#include "charts/trace_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace korvex::charts {
namespace {

struct AxisCase {
    const char* name;
    float min, max;
    bool inverted, log;
    bool vertical;
};

const AxisCase kAxes[] = {
    {"linear", -10.0f, 10.0f, false, false, true},
    {"linear inverted", -10.0f, 10.0f, true, false, true},
    {"horizontal", 0.0f, 999.0f, false, false, false},
    {"horizontal inverted", 0.0f, 999.0f, true, false, false},
    {"narrow", 1.0f, 1.0001f, false, false, true},
    {"huge", -3e38f, 3e38f, false, false, true},
    {"log", 0.01f, 1000.0f, false, true, true},
};

std::vector<float> values(const AxisCase& axis) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {axis.min,
                            axis.max,
                            std::nextafter(axis.min, -inf),
                            std::nextafter(axis.min, inf),
                            std::nextafter(axis.max, -inf),
                            std::nextafter(axis.max, inf),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            inf,
                            -inf,
                            0.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest()};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> within(axis.min, axis.max);
    while (v.size() < 1037)
        v.push_back(within(rng));
    return v;
}

TEST(TraceMappingTest, SlicesMapToThePixelsOfSingleValues) {
    for (const AxisCase& axis : kAxes)
        for (const gfx::Rect rect :
             {gfx::Rect{2, 3, 213, 181}, gfx::Rect{0, 0, 1, 1}, gfx::Rect{-40, -7, 4000, 3000}}) {
            objects::CLinearScale scale;
            scale.setMaxValue(axis.max);
            scale.setMinValue(axis.min);
            scale.setMaxValue(axis.max);
            scale.setLog(axis.log);
            scale.setInverted(axis.inverted);
            ASSERT_EQ(scale.minValue(), axis.min) << axis.name;
            ASSERT_EQ(scale.maxValue(), axis.max) << axis.name;
            const TraceMapping map = axis.vertical ? TraceMapping::vertical(scale, rect)
                                                   : TraceMapping::horizontal(scale, rect);
            const std::vector<float> v = values(axis);
            std::vector<int> pixels(v.size());
            map.map(v, pixels.data());
            for (std::size_t i = 0; i < v.size(); ++i)
                ASSERT_EQ(pixels[i], map.map(v[i]))
                    << axis.name << " rect width " << rect.width() << " value " << v[i];
        }
}

} // namespace
} // namespace korvex::charts
