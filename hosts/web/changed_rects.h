#pragma once
// Where two pictures of the same size differ, as a few rectangles: the picture is cut into
// tiles, changed tiles next to each other in a band of tiles join into one run, runs of the
// same columns in consecutive bands join into one rectangle, and each rectangle shrinks to the
// pixels that changed inside it. Every changed pixel lies in exactly one rectangle.

#include "core/gfx/bitmap.h"

#include <vector>

namespace korvex::web {

inline constexpr int kTileSize = 16;

// Pictures of different sizes: the whole of `now`.
std::vector<gfx::Rect> changedRects(const gfx::Bitmap& before, const gfx::Bitmap& now);

// The rectangles of both lists, with overlaps removed by the same tiling (a viewer that
// missed frames gets what changed since the last one it saw).
std::vector<gfx::Rect> mergeRects(const std::vector<gfx::Rect>& a, const std::vector<gfx::Rect>& b,
                                  gfx::Size bounds);

} // namespace korvex::web
