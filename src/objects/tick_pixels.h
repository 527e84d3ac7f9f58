#pragma once
// Tick marks by the pixels they land on, so that a scale's drawing costs what its pixels cost
// whatever its tick counts say (stored counts run to 32767 major and 32767 minor ticks).
//
// A tick line drawn again on the same pixel row or column paints the same pixels, so each
// position is drawn once. Where the ticks stand closer than a pixel, a run of them covers
// every pixel between its first and its last, and that run is taken whole instead of tick by
// tick. Ticks at least a pixel apart are walked one by one, exactly where they were.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace korvex::objects {

// Cuts a tick coordinate toward zero, as the drawing always has; NaN and out-of-range values
// give a position far off any surface.
inline int tickPixel(double position) {
    if (!(std::abs(position) < 1e9)) return -(1 << 30);
    return static_cast<int>(position);
}

// Calls draw(p) for pixel positions, skipping a position equal to the one drawn just before.
template <class Draw> class TickPixels {
public:
    explicit TickPixels(Draw draw) : draw_(std::move(draw)) {}

    void at(int p) {
        if (any_ && p == last_) return;
        any_ = true;
        last_ = p;
        draw_(p);
    }
    // Every position from a to b, both included, in that order.
    void run(int a, int b) {
        const int dir = a <= b ? 1 : -1;
        for (int p = a;; p += dir) {
            at(p);
            if (p == b) break;
        }
    }

    // The ticks j = 1..n at position(j), which moves monotonically with increments that never
    // grow (evenly spaced ticks, or the decade offsets of a logarithmic interval): walks them
    // while they stand half a pixel apart or more, then takes the rest as one run up to the
    // last.
    // `cut` turns a position into a pixel (monotonically; truncation unless given).
    template <class Position, class Cut = int (*)(double)>
    void spaced(int n, Position position, Cut cut = &tickPixel) {
        if (n <= 0) return;
        double previous = position(1);
        at(cut(previous));
        for (int j = 2; j <= n; ++j) {
            const double next = position(j);
            if (std::abs(next - previous) < 0.5) {
                run(cut(next), cut(position(n)));
                return;
            }
            at(cut(next));
            previous = next;
        }
    }

private:
    Draw draw_;
    bool any_ = false;
    int last_ = 0;
};

// Major ticks denser than a pixel: their spacing in pixels is below 1, so they fill the span
// from the first to the last and are taken as one run.
inline bool denserThanPixels(double spacing) {
    return std::abs(spacing) < 1.0;
}

// How many ticks apart labels must stand so that one label's `extent` pixels clear the next,
// when ticks are `spacing` pixels apart and denser than pixels (at least 1).
inline int labelStride(double spacing, int extent) {
    const double ticks = std::ceil((extent + 2) / std::max(std::abs(spacing), 1e-9));
    return ticks >= 1e9 ? 1'000'000'000 : std::max(1, static_cast<int>(ticks));
}

} // namespace korvex::objects
