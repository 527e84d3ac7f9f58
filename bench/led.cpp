// The Led's full paint (the paint frame: off-screen bitmap, bezel, shadow, highlight, body and
// label, copied to the target) at its default size and at 200 x 200.
#include "discrete/led.h"
#include "core/gfx/surface.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvex;

void paintLed(benchmark::State& state, bool rectangular) {
    const int size = static_cast<int>(state.range(0));
    automation::Ref<discrete::CLedCtrl> led = automation::makeRef<discrete::CLedCtrl>();
    led->setValue(1);
    led->setStyle(rectangular ? 1 : 0);
    led->onLabel().setText("ON");
    gfx::Bitmap target(size, size);
    gfx::Surface surface(target);
    const gfx::Rect bounds = target.bounds();
    for (auto _ : state) {
        led->draw(surface, bounds);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pixels"] = static_cast<double>(size) * size;
}

void BM_LedRoundPaint(benchmark::State& state) {
    paintLed(state, false);
}
void BM_LedRectanglePaint(benchmark::State& state) {
    paintLed(state, true);
}

BENCHMARK(BM_LedRoundPaint)->Arg(32)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LedRectanglePaint)->Arg(32)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
