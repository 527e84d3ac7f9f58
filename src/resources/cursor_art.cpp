/*
 * Draws a cursor picture from rows of text, one character a pixel: 'X' is opaque black, '.' opaque
 * white, and other characters stay transparent.
 */
#include "resources/cursor_art.h"

namespace korvex::resources {

window::CursorPicture cursorFromArt(const char* name, std::span<const std::string_view> art,
                                    gfx::Point hotSpot) {
    const int height = static_cast<int>(art.size());
    const int width = art.empty() ? 0 : static_cast<int>(art.front().size());
    gfx::Bitmap picture(width, height, 0x00000000u);
    for (int y = 0; y < height; ++y) {
        const std::string_view row = art[static_cast<std::size_t>(y)];
        // The first row sets the width: shorter rows leave transparent pixels at the right, longer
        // ones are cut.
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            if (c == 'X') picture.setPixel(x, y, 0xff000000u);
            if (c == '.') picture.setPixel(x, y, 0xffffffffu);
        }
    }
    return {name, std::move(picture), hotSpot};
}

} // namespace korvex::resources
