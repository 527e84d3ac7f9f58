/*
 * Builds and caches the twiddle tables, one set per transform size. fftTables returns a cached set
 * without locking and takes the mutex only to build a missing one. A set is a single float block
 * holding the circle, real-split and radix-4 tables in that order, with the view pointing into it.
 * Sets stay in the cache until static destruction, so callers may keep the pointers until then but
 * do not own them.
 */
#include "analysis/fft_tables.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>

namespace korvex::analysis {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

struct OwnedTables {
    FftTables view;
    float* storage = nullptr;
    std::size_t bytes = 0;
};

std::atomic<const OwnedTables*> cache[kMaxCachedLog2 + 1];
std::atomic<std::size_t> cacheBytes{0};
std::mutex buildMutex;

// Frees the tables when the library is unloaded (a host may dlopen and dlclose it repeatedly).
struct CacheRelease {
    // Pointers handed out by fftTables dangle after this, so no transform may still be running.
    ~CacheRelease() {
        for (auto& slot : cache)
            if (const OwnedTables* t = slot.exchange(nullptr)) {
                delete[] t->storage;
                delete t;
            }
    }
} cacheRelease;

void storeTwiddle(float* at, double turns) {
    at[0] = static_cast<float>(std::cos(kTwoPi * turns));
    at[1] = static_cast<float>(std::sin(kTwoPi * turns));
}

// Must count the same spans that build fills, or the radix-4 tables overrun the block. A span
// needs span/4 butterflies of three complex twiddles: size 6 takes 96 floats for span 64 and 24
// for span 16, 120 in all.
std::size_t radix4Floats(int log2Size) {
    std::size_t floats = 0;
    for (int s = log2Size; s >= 4; --s)
        if (((log2Size - s) & 1) == (log2Size & 1)) floats += 6 * (std::size_t{1} << (s - 2));
    return floats;
}

// The radix-4 passes cover spans N, N/4, ... (even log2 N) or N/2, N/8, ... (odd), down to 16.
bool isRadix4Span(int log2Size, int log2Span) {
    // The parity test amounts to an even log2Span: size 7 gives spans 64 and 16, because a radix-2
    // stage has already halved the odd size.
    return log2Span >= 4 && log2Span <= log2Size && ((log2Size - log2Span) & 1) == (log2Size & 1);
}

const OwnedTables* build(int log2Size) {
    const std::size_t n = std::size_t{1} << log2Size;
    const std::size_t circleFloats = n;            // n/2 complex
    const std::size_t realFloats = 2 * (n / 2 + 1); // n/2 + 1 complex
    const std::size_t r4Floats = radix4Floats(log2Size);
    const std::size_t total = circleFloats + realFloats + r4Floats;

    auto* owned = new (std::nothrow) OwnedTables;
    if (!owned) return nullptr;
    owned->storage = new (std::nothrow) float[total];
    if (!owned->storage) {
        delete owned;
        return nullptr;
    }
    owned->bytes = total * sizeof(float);
    FftTables& t = owned->view;
    t.log2Size = log2Size;

    float* circle = owned->storage;
    for (std::size_t j = 0; j < n / 2; ++j)
        storeTwiddle(circle + 2 * j, static_cast<double>(j) / static_cast<double>(n));
    t.circle = circle;

    float* real = circle + circleFloats;
    // Steps are half as wide as the circle's, as the real transform has 2n samples.
    for (std::size_t k = 0; k <= n / 2; ++k)
        storeTwiddle(real + 2 * k, static_cast<double>(k) / static_cast<double>(2 * n));
    t.real = real;

    float* next = real + realFloats;
    for (int ls = log2Size; ls >= 4; --ls) {
        if (!isRadix4Span(log2Size, ls)) continue;
        const std::size_t span = std::size_t{1} << ls;
        const std::size_t quarter = span / 4;
        t.radix4[ls] = next;
        // Each group of four butterflies takes 24 floats: four first powers, four second, four
        // third. The AVX-512 loader depends on this layout. In span 16, power 2 of j = 3 lands at
        // float 14 with an angle of 6/16 turn.
        for (std::size_t g = 0; g < quarter; g += 4) {
            for (int power = 1; power <= 3; ++power)
                for (std::size_t j = g; j < g + 4; ++j)
                    storeTwiddle(next + 2 * (j - g) + 8 * (power - 1),
                                 static_cast<double>(power * j) / static_cast<double>(span));
            next += 24;
        }
    }
    return owned;
}

} // namespace

const FftTables* fftTables(int log2Size) {
    if (log2Size < 0 || log2Size > kMaxCachedLog2) return nullptr;
    const OwnedTables* found = cache[log2Size].load(std::memory_order_acquire);
    if (!found) {
        std::lock_guard<std::mutex> lock(buildMutex);
        // Another thread may have built the set while this one waited for the lock.
        found = cache[log2Size].load(std::memory_order_acquire);
        if (!found) {
            found = build(log2Size);
            // The slot stays empty after a failed allocation, so a later call tries again.
            if (!found) return nullptr;
            cacheBytes.fetch_add(found->bytes, std::memory_order_relaxed);
            // Release pairs with the acquire load above, so a thread that sees the pointer also
            // sees the filled tables.
            cache[log2Size].store(found, std::memory_order_release);
        }
    }
    return &found->view;
}

std::size_t fftTableCacheBytes() { return cacheBytes.load(std::memory_order_relaxed); }

} // namespace korvex::analysis
