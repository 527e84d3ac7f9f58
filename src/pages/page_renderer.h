#pragma once
// Draws a page, or a whole property frame with its tabs, so that it can be looked at. Dialog
// units become pixels with the base units of the dialog font (8-point, 6 × 13 pixels): a
// horizontal unit is 6/4 pixel, a vertical one 13/8.

#include "core/gfx/bitmap.h"
#include "core/gfx/surface.h"

#include <vector>

namespace korvex::pages {

class PropertyPage;
class PropertyFrame;
struct PageField;

gfx::Rect dialogToPixels(const gfx::Rect& box);
gfx::Size dialogToPixels(gfx::Size size);

// Where a field's caption (a static's text) is drawn within the field's pixel rectangle and
// with which DrawText flags; an empty box for a field that shows no caption.
struct CaptionPlace {
    gfx::Rect box;
    unsigned flags = 0;
};
CaptionPlace captionPlace(const PageField& field, const gfx::Rect& pixels);
// Where a list shows an entry: the closed drop-down's text box, a list box's first line.
CaptionPlace entryPlace(const PageField& field, const gfx::Rect& pixels);

// The frame's layout in pixels. Tabs that do not fit in one row wrap into more rows, each row
// stretched to the page's width, with the row of the active tab next to the page, as tabbed
// dialogs show them.
struct FrameLayout {
    gfx::Size size;
    std::vector<gfx::Rect> tabs; // one per page, the active tab raised by two pixels
    gfx::Rect body;              // the raised edge around the page
    gfx::Point pageOrigin;
    gfx::Rect buttons[3]; // OK, Cancel, Apply
};
FrameLayout frameLayout(const PropertyFrame& frame);

// The page's fields at `origin` in the button-face colour.
void drawPage(gfx::Surface& surface, const PropertyPage& page, gfx::Point origin);
gfx::Bitmap renderPage(const PropertyPage& page);
// The frame: caption tabs, the active page, OK, Cancel and Apply.
gfx::Bitmap renderFrame(const PropertyFrame& frame);

} // namespace korvex::pages
