// Fill rate of the surface against memset on the same bitmap, and text drawing speed.

#include "core/gfx/surface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

using namespace korvex::gfx;

// Times bulk pixel writes and text drawing on in-memory bitmaps, one benchmark per operation, with
// plain memset as the yardstick. Each function builds its bitmap, surface, brush or font before
// the state loop, so only the drawing call falls inside the timed region. The large fills share
// this side length: 2048 x 2048 is 4194304 pixels, so one pass adds about 4.19 to the Mpixel/s
// counter before it is divided by time.
constexpr int kSide = 2048;

void BM_MemsetBitmap(benchmark::State& state) {
    Bitmap bitmap(kSide, kSide);
    const std::size_t bytes = static_cast<std::size_t>(kSide) * kSide * sizeof(Pixel);
    for (auto _ : state) {
        std::memset(bitmap.data(), 0x7f, bytes);
        benchmark::DoNotOptimize(bitmap.data());
        // Makes the compiler treat the bitmap's memory as observed, so that it cannot drop stores
        // that nothing here reads back.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(kSide) * kSide * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MemsetBitmap)->Unit(benchmark::kMillisecond);

void BM_FillRect(benchmark::State& state) {
    Bitmap bitmap(kSide, kSide);
    Surface surface(bitmap);
    const Brush brush = createSolidBrush(rgb(10, 200, 30));
    for (auto _ : state) {
        surface.fillRect({0, 0, kSide, kSide}, brush);
        benchmark::DoNotOptimize(bitmap.data());
        benchmark::ClobberMemory();
    }
    const std::size_t bytes = static_cast<std::size_t>(kSide) * kSide * sizeof(Pixel);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(kSide) * kSide * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillRect)->Unit(benchmark::kMillisecond);

// Both fills in one run, alternating, so the ratio compares like with like.
void BM_FillRectOverMemset(benchmark::State& state) {
    Bitmap bitmap(kSide, kSide);
    Surface surface(bitmap);
    const Brush brush = createSolidBrush(rgb(10, 200, 30));
    const std::size_t bytes = static_cast<std::size_t>(kSide) * kSide * sizeof(Pixel);
    // Kept by hand because the time the library reports for this benchmark covers both fills
    // together.
    double fillSeconds = 0, memsetSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::memset(bitmap.data(), 0x7f, bytes);
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        surface.fillRect({0, 0, kSide, kSide}, brush);
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        memsetSeconds += std::chrono::duration<double>(t1 - t0).count();
        fillSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // A ratio of the summed times, not a mean of per-pass ratios, so one disturbed pass weighs
    // only by its length. Fills of 6 ms against memsets of 5 ms give 1.2.
    state.counters["fill/memset"] = fillSeconds / memsetSeconds;
}
BENCHMARK(BM_FillRectOverMemset)->Unit(benchmark::kMillisecond);

void BM_FillRectClippedToEllipse(benchmark::State& state) {
    Bitmap bitmap(kSide, kSide);
    Surface surface(bitmap);
    // The clip stays selected for the whole run, so region setup is not timed.
    surface.selectClipRegion(Region::ellipse({0, 0, kSide, kSide}));
    const Brush brush = createSolidBrush(rgb(10, 200, 30));
    for (auto _ : state) {
        surface.fillRect({0, 0, kSide, kSide}, brush);
        benchmark::ClobberMemory();
    }
    // Counts the requested square, not the pixels inside the clip. The ellipse covers about 78.5%
    // of it, roughly 3.29 of 4.19 million pixels.
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(kSide) * kSide * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillRectClippedToEllipse)->Unit(benchmark::kMillisecond);

void BM_DrawTextLine(benchmark::State& state) {
    Bitmap bitmap(640, 64, 0xffffffffu);
    Surface surface(bitmap);
    surface.setBkMode(TRANSPARENT);
    surface.selectFont(Font::create(FontDescription{"Arial", static_cast<double>(state.range(0))}));
    const std::string text = "Korvex 0123456789 -12.345 V DC";
    for (auto _ : state) {
        // A fresh rectangle each pass gives every call the same layout box, whatever the last call
        // did with its argument.
        Rect r{0, 0, 640, 64};
        benchmark::DoNotOptimize(surface.drawText(text, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER));
    }
    // Counts bytes, which equals characters because the text is plain ASCII: 30 per pass, spaces
    // included.
    state.counters["glyphs/s"] =
        benchmark::Counter(double(text.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawTextLine)->Arg(8)->Arg(20);

void BM_TextExtent(benchmark::State& state) {
    const FontPtr font = Font::create(FontDescription{"Arial", 8.0});
    for (auto _ : state)
        benchmark::DoNotOptimize(font->textExtent("-12.345 V DC"));
}
BENCHMARK(BM_TextExtent);

void BM_EllipseFill(benchmark::State& state) {
    Bitmap bitmap(512, 512);
    Surface surface(bitmap);
    // Without an outline pen, only the interior fill is measured.
    surface.selectStockPen(NULL_PEN);
    for (auto _ : state)
        surface.ellipse(0, 0, 512, 512);
}
BENCHMARK(BM_EllipseFill)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
