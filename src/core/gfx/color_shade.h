#pragma once
// Colour shades: each of red, green and blue moved by a fixed amount, limited to 0..255, as
// the controls derive lit, lowered and highlighted tones of one colour.

#include "core/gfx/color.h"

#include <algorithm>

namespace korvex::gfx {

constexpr Color shadeColor(Color c, int delta) {
    auto channel = [delta](int v) { return std::clamp(v + delta, 0, 255); };
    return rgb(channel(redOf(c)), channel(greenOf(c)), channel(blueOf(c)));
}

} // namespace korvex::gfx
