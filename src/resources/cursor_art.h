#pragma once
// Cursor pictures drawn from rows of text: 'X' is an outline (black) pixel, '.' a fill (white)
// pixel and ' ' a transparent one. All rows have the width of the first.

#include "core/window/cursor_pictures.h"

#include <span>
#include <string_view>

namespace korvex::resources {

window::CursorPicture cursorFromArt(const char* name, std::span<const std::string_view> art,
                                    gfx::Point hotSpot);

} // namespace korvex::resources
