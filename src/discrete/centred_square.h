#pragma once
// The largest square centred in a rectangle, cut as the round discrete controls cut it: half
// the difference of the sides (truncated) comes off each end of the longer side.

#include "core/gfx/geometry.h"

namespace korvex::discrete {

constexpr gfx::Rect centredSquare(const gfx::Rect& r) {
    const int d = (r.width() - r.height()) / 2;
    if (d > 0) return {r.left + d, r.top, r.right - d, r.bottom};
    return {r.left, r.top - d, r.right, r.bottom + d};
}

} // namespace korvex::discrete
