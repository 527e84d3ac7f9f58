#pragma once
// A horizontal run of pixels [x0, x1) on row y: what shapes become, what regions hold, and
// what the painter fills.

#include <vector>

namespace korvex::gfx {

struct Span {
    int y = 0;
    int x0 = 0; // first pixel
    int x1 = 0; // one past the last pixel
    friend bool operator==(const Span&, const Span&) = default;
};

// Spans sorted by row, then by x, non-overlapping and non-touching within a row.
using SpanList = std::vector<Span>;

} // namespace korvex::gfx
