#pragma once
// The 16 x 16 pictures of the general blocks (their toolbox bitmaps and their faces): a raised
// silver tile with a glyph of what the block does.

#include "core/gfx/bitmap.h"

namespace korvex::blocks {

const gfx::Bitmap& constantPicture();      // a level line on axes
const gfx::Bitmap& scaleOffsetPicture();   // a sloped line that misses the origin
const gfx::Bitmap& comparePicture();       // a step over a dashed threshold
const gfx::Bitmap& selectPicture();        // a switch from two inputs to one output
const gfx::Bitmap& formulaPicture();       // "fx"
const gfx::Bitmap& movingAveragePicture(); // a smooth line through a jagged one
const gfx::Bitmap& loggerPicture();        // a page of rows

} // namespace korvex::blocks
