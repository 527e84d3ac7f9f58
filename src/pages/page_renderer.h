#pragma once
// Draws a page, or a whole property frame with its tabs, so that it can be looked at. Dialog
// units become pixels with the base units of the dialog font (8-point, 6 × 13 pixels): a
// horizontal unit is 6/4 pixel, a vertical one 13/8.

#include "core/gfx/bitmap.h"
#include "core/gfx/surface.h"

namespace korvex::pages {

class PropertyPage;
class PropertyFrame;

gfx::Rect dialogToPixels(const gfx::Rect& box);
gfx::Size dialogToPixels(gfx::Size size);

// The page's fields at `origin` in the button-face colour.
void drawPage(gfx::Surface& surface, const PropertyPage& page, gfx::Point origin);
gfx::Bitmap renderPage(const PropertyPage& page);
// The frame: caption tabs, the active page, OK, Cancel and Apply.
gfx::Bitmap renderFrame(const PropertyFrame& frame);

} // namespace korvex::pages
