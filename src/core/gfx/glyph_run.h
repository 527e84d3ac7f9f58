#pragma once
// A line of text rasterised once: the coverage of its glyphs as row segments in the order the
// glyphs are laid down. Drawing a run blends exactly the pixels, in exactly the order, that
// drawing its glyphs one after the other does: segments of one row that overlap (a glyph
// reaching back over its neighbour) stay separate and keep their order, and only coverage 0,
// which changes nothing, is left out.

#include "core/gfx/font.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvex::gfx {

// Coverage for pixels [x, x + length) of the row `dy` below the baseline (negative: above),
// x relative to the pen position where the run starts.
struct GlyphRunSegment {
    int dy = 0;
    int x = 0;
    int length = 0;
    std::uint32_t offset = 0; // of the first byte in GlyphRun::coverage
};

struct GlyphRun {
    int advance = 0; // how far the pen moves: the sum of the glyph advances
    // By row (top first); within a row in drawing order.
    std::vector<GlyphRunSegment> segments;
    std::vector<std::uint8_t> coverage;

    // Memory the run holds, for cache budgets.
    std::size_t bytes() const {
        return sizeof(GlyphRun) + segments.capacity() * sizeof(GlyphRunSegment) +
               coverage.capacity();
    }
};

// Lays `utf8` out in `font` (malformed bytes as U+FFFD, as Font::textExtent counts them).
GlyphRun makeGlyphRun(const Font& font, std::string_view utf8);

} // namespace korvex::gfx
