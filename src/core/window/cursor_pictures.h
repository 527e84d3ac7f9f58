#pragma once
// The pictures of named cursors, and the screen with the current cursor drawn on it. A module
// registers the pictures of its cursor resources (see resources/cursors.h); a cursor without
// a registered picture is not drawn.

#include "core/gfx/bitmap.h"
#include "core/gfx/geometry.h"
#include "core/window/cursor.h"

#include <string>
#include <string_view>

namespace korvex::window {

class Desktop;

struct CursorPicture {
    std::string name;
    gfx::Bitmap picture; // transparent pixels (alpha 0) are not drawn
    gfx::Point hotSpot;  // the pixel of the picture that lies on the cursor position

    Cursor cursor() const { return {name, hotSpot}; }
};

// Adds or replaces the picture of a cursor name. Returns the stored entry.
const CursorPicture& registerCursorPicture(CursorPicture picture);
// The picture of a cursor name, or null.
const CursorPicture* findCursorPicture(std::string_view name);

// The desktop's composite with its current cursor drawn at the cursor position.
gfx::Bitmap compositeWithCursor(const Desktop& desktop);

} // namespace korvex::window
