#pragma once
// A bitmap lent for one drawing from a pool kept per thread, so that a frame drawn at the same
// size again neither allocates nor clears its pixels. Its pixels hold whatever an earlier
// drawing left there: the borrower writes every pixel before it reads or copies any out.
// Drawings nested inside one another (an event sink that paints) borrow distinct bitmaps.

#include "core/gfx/bitmap.h"

#include <memory>

namespace korvex::gfx {

class ScratchBitmap {
public:
    ScratchBitmap(int width, int height);
    ~ScratchBitmap();
    ScratchBitmap(const ScratchBitmap&) = delete;
    ScratchBitmap& operator=(const ScratchBitmap&) = delete;

    Bitmap& bitmap() { return *bitmap_; }

private:
    std::unique_ptr<Bitmap> bitmap_;
};

} // namespace korvex::gfx
