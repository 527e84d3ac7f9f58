#include "resources/cursors.h"

#include "core/window/cursor_pictures.h"

#include <array>
#include <span>
#include <string_view>

namespace korvex::resources {

namespace {

// 'X' outline (black), '.' fill (white), ' ' transparent.
constexpr std::array<std::string_view, 22> kPressCursorArt = {
    "     XX         ", "    X..X        ", "    X..X        ", "    X..X        ",
    "    X..X        ", "    X..XXX      ", "    X..X..XXX   ", "    X..X..X..XX ",
    " XX X..X..X..X.X", "X..XX........X.X", "X...X..........X", " X.............X",
    "  X............X", "  X............X", "   X...........X", "   X..........X ",
    "    X.........X ", "    X........X  ", "     X.......X  ", "     X.......X  ",
    "     XXXXXXXXX  ", "                ",
};
constexpr gfx::Point kPressCursorHotSpot{5, 0};

window::CursorPicture drawArt(const char* name, std::span<const std::string_view> art,
                              gfx::Point hotSpot) {
    const int height = static_cast<int>(art.size());
    const int width = static_cast<int>(art.front().size());
    gfx::Bitmap picture(width, height, 0x00000000u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char c = art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (c == 'X') picture.setPixel(x, y, 0xff000000u);
            if (c == '.') picture.setPixel(x, y, 0xffffffffu);
        }
    return {name, std::move(picture), hotSpot};
}

const window::CursorPicture& pressCursorPicture() {
    static const window::CursorPicture& picture = window::registerCursorPicture(
        drawArt(kPressCursorName, kPressCursorArt, kPressCursorHotSpot));
    return picture;
}

// Registered at load so that a desktop can draw the cursor before any control asks for it.
[[maybe_unused]] const bool kPressCursorRegistered = (pressCursorPicture(), true);

} // namespace

window::Cursor pressCursor() {
    return pressCursorPicture().cursor();
}

} // namespace korvex::resources
