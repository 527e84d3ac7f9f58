// Paint time against tick counts: a scale's drawing must cost what its pixels cost, so a
// BarMeter, a Graph and a StripChart with 32767 major and 32767 minor ticks (what a stored
// stream may hold) paint about as fast as with their default counts.
#include "charts/graph.h"
#include "charts/strip_chart.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "core/host/headless_container.h"
#include "gauges/bar_meter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace korvex;

// Measures how long a control takes to paint itself as its tick counts grow. Each benchmark resets
// the system colours, hosts a fresh control through this struct, applies the two counts from its
// arguments with setTicks, and then hands the control to paint, whose loop is the only timed part.
// Compare rows within one benchmark: the -1 row is the baseline that the 32767 row should stay
// close to.
template <class T> struct Hosted {
    // Declared before the control, so it is destroyed after it and still exists when the control's
    // reference is released.
    host::HeadlessContainer container;
    automation::Ref<T> control = automation::makeRef<T>();
    Hosted() {
        control->setSite(container.createSite("bench"));
        // Runs after siting, the same order as the soak panel uses. The -1 rows paint with the
        // tick counts this leaves.
        control->resetState();
    }
};

// Bitmap and surface are made once, so allocation is not timed; each pass draws over the previous
// picture.
template <class T> void paint(benchmark::State& state, T& control, gfx::Size size) {
    gfx::Bitmap target(size.cx, size.cy);
    gfx::Surface surface(target);
    for (auto _ : state) {
        control.draw(surface, target.bounds());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

// Arguments: major and minor tick counts (-1: the control's default).
void setTicks(objects::CMajorTick& major, objects::CMinorTick& minor, benchmark::State& state) {
    // Zero counts as a real setting; only negative arguments keep the default. The cast limits
    // arguments to 32767, the largest 16-bit signed value.
    if (state.range(0) >= 0) major.setNumOfTicks(static_cast<std::int16_t>(state.range(0)));
    if (state.range(1) >= 0) minor.setNumOfTicks(static_cast<std::int16_t>(state.range(1)));
}

void BM_BarMeterTicks(benchmark::State& state) {
    gfx::resetSysColors();
    Hosted<gauges::CBarMeterCtrl> h;
    setTicks(h.control->majorTicks(), h.control->minorTicks(), state);
    paint(state, *h.control, {41, 23});
}
BENCHMARK(BM_BarMeterTicks)
    ->Args({-1, -1})
    ->Args({2000, 2000})
    ->Args({32767, 32767})
    ->Unit(benchmark::kMicrosecond);

void BM_BarMeterTicksTall(benchmark::State& state) {
    gfx::resetSysColors();
    Hosted<gauges::CBarMeterCtrl> h;
    setTicks(h.control->majorTicks(), h.control->minorTicks(), state);
    // On this size 32767 ticks come to about 200 for each pixel of the longer side (32767 / 164).
    paint(state, *h.control, {53, 164});
}
BENCHMARK(BM_BarMeterTicksTall)
    ->Args({-1, -1})
    ->Args({32767, 32767})
    ->Unit(benchmark::kMicrosecond);

// X axis ticks only, or the X axis and Y axis 0 with their grids.
void graphTicks(benchmark::State& state, bool bothAxes) {
    gfx::resetSysColors();
    Hosted<charts::CGraphCtrl> h;
    charts::CGraphCtrl& graph = *h.control;
    setTicks(graph.xAxis()->majorTick(), graph.xAxis()->minorTick(), state);
    // When false, Y axis 0 keeps the ticks and grids it has after the reset.
    if (bothAxes) {
        setTicks(graph.yAxis(0)->majorTick(), graph.yAxis(0)->minorTick(), state);
        for (charts::CAxis* axis : {graph.xAxis(), graph.yAxis(0)}) {
            axis->setShowMajorGrid(true);
            axis->setShowMinorGrid(true);
        }
    }
    paint(state, graph, {211, 183});
}
void BM_GraphXAxisTicks(benchmark::State& state) {
    graphTicks(state, false);
}
// The middle row raises only the major count, which separates its cost from that of the minor
// ticks.
BENCHMARK(BM_GraphXAxisTicks)
    ->Args({-1, -1})
    ->Args({32767, -1})
    ->Args({32767, 32767})
    ->Unit(benchmark::kMicrosecond);
void BM_GraphBothAxesTicksAndGrids(benchmark::State& state) {
    graphTicks(state, true);
}
BENCHMARK(BM_GraphBothAxesTicksAndGrids)
    ->Args({-1, -1})
    ->Args({32767, 32767})
    ->Unit(benchmark::kMicrosecond);

void BM_StripChartTicks(benchmark::State& state) {
    gfx::resetSysColors();
    Hosted<charts::CStripChartCtrl> h;
    charts::CStripChartCtrl& strip = *h.control;
    setTicks(strip.xAxis()->majorTick(), strip.xAxis()->minorTick(), state);
    setTicks(strip.yAxis(0)->majorTick(), strip.yAxis(0)->minorTick(), state);
    // Grids are switched on for the X axis alone; Y axis 0 gets only the tick counts.
    strip.xAxis()->setShowMajorGrid(true);
    strip.xAxis()->setShowMinorGrid(true);
    paint(state, strip, {217, 183});
}
BENCHMARK(BM_StripChartTicks)
    ->Args({-1, -1})
    ->Args({32767, 32767})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
