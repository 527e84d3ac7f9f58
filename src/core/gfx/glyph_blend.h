#pragma once
// Glyph coverage blended into pixels in the text colour: coverage 255 paints the colour, 0
// leaves the pixel, anything between moves each channel that far towards the colour, rounded
// half away from the pixel.

#include "core/gfx/color.h"

#include <cstdint>

namespace korvex::gfx {

Pixel blendCoverage(Pixel dst, Pixel colour, unsigned coverage);

// Blends `n` coverage values into the pixels from `p` on. A row whose pixels are all one colour
// (text on a plain background) takes each result from a table of that background and colour,
// kept between calls; any other row remembers its blends per coverage value.
void blendCoverageRow(Pixel* p, const std::uint8_t* coverage, int n, Pixel colour);

} // namespace korvex::gfx
