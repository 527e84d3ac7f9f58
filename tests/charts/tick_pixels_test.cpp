// Ticks drawn by the pixels they land on: the same set of pixel lines as drawing every tick,
// each line once, at any tick count.
#include "charts/axis_geometry.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace korvex::charts {
namespace {

struct Drawn {
    std::map<int, int> times; // pixel -> how often drawn
    std::set<int> pixels() const {
        std::set<int> out;
        for (const auto& [p, n] : times)
            out.insert(p);
        return out;
    }
    bool eachOnce() const {
        for (const auto& [p, n] : times)
            if (n != 1) return false;
        return true;
    }
};

std::set<int> everyMinorTick(double origin, double step, int intervals, int count, bool log) {
    std::set<int> out;
    for (int i = 0; i < intervals; ++i)
        for (int k = 1; k <= count; ++k)
            out.insert(static_cast<int>(origin + i * step + minorTickOffset(k, count, step, log)));
    return out;
}

TEST(TickPixelsTest, MinorTicksCoverThePixelsOfEveryTickOnceEach) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> origin(-40.0, 300.0), length(-400.0, 400.0);
    std::uniform_int_distribution<int> intervals(1, 1500), count(1, 150);
    for (int trial = 0; trial < 300; ++trial) {
        const double o = origin(rng), len = length(rng);
        const int n = intervals(rng), m = count(rng);
        const bool log = trial % 3 == 0;
        const double step = len / n;
        Drawn drawn;
        drawMinorTickPixels(o, step, n, m, log, [&](int p) { ++drawn.times[p]; });
        ASSERT_EQ(drawn.pixels(), everyMinorTick(o, step, n, m, log))
            << "origin " << o << " length " << len << " intervals " << n << " minor " << m
            << (log ? " log" : "");
        // Logarithmic offsets past the decade (more than 9 minor ticks) overlap the next
        // interval's; each interval's own pixels are still drawn once.
        if (!log || m <= 9) {
            ASSERT_TRUE(drawn.eachOnce());
        }
    }
}

TEST(TickPixelsTest, MajorTicksCoverThePixelsOfEveryTickOnceEach) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> origin(-40.0, 300.0), length(-400.0, 400.0);
    std::uniform_int_distribution<int> intervals(1, 30000);
    for (int trial = 0; trial < 400; ++trial) {
        const double o = origin(rng), len = length(rng);
        const int n = intervals(rng);
        const double step = len / n;
        Drawn drawn;
        drawTickPixels(o, step, 0, n, [&](int p) { ++drawn.times[p]; });
        std::set<int> every;
        for (int i = 0; i <= n; ++i)
            every.insert(static_cast<int>(o + i * step));
        ASSERT_EQ(drawn.pixels(), every) << o << " " << len << " " << n;
        ASSERT_TRUE(drawn.eachOnce());
    }
}

TEST(TickPixelsTest, DenseTicksCostTheirPixelsNotTheirCount) {
    // 32767 intervals of 32767 minor ticks over 150 pixels: about one call per pixel.
    int calls = 0;
    drawMinorTickPixels(20.0, 150.0 / 32768, 32768, 32767, false, [&](int) { ++calls; });
    EXPECT_EQ(calls, 150);
    calls = 0;
    drawMinorTickPixels(20.0, 150.0 / 32768, 32768, 32767, true, [&](int) { ++calls; });
    EXPECT_LE(calls, 151 + 150 * 5); // log offsets run up to log10(32768) intervals past each
    calls = 0;
    // Ten wide intervals with 32767 minor ticks each: walked per pixel too.
    drawMinorTickPixels(0.0, 15.0, 10, 32767, true, [&](int) { ++calls; });
    EXPECT_LE(calls, 10 * 15 * 5);
}

TEST(TickPixelsTest, NoMajorTicksWhenTheRangeIsEmpty) {
    int calls = 0;
    drawTickPixels(0.0, -0.5, 1, -3, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace korvex::charts
