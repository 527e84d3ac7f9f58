/*
 * Turns a text drawing of a pressing hand into a cursor picture and registers it under its
 * resource name. A function-local static holds the result, so the initializer that runs at load
 * and later calls to the public function share one registration. The drawing and its hot spot are
 * constexpr, hence ready before that initializer needs them.
 */
#include "resources/cursors.h"

#include "core/window/cursor_pictures.h"
#include "resources/cursor_art.h"

#include <array>
#include <string_view>

namespace korvex::resources {

namespace {

// A hand pressing with its index finger, short strokes around the fingertip (the hot spot).
constexpr std::array<std::string_view, 32> kPressCursorArt = {
    "                                ",
    "                                ",
    "                                ",
    "             XX                 ",
    "             XX                 ",
    "        X    XX    X            ",
    "         X   XX   X             ",
    "          X      X              ",
    "                                ",
    "     XXXX    XX    XXXX         ",
    "            X..X                ",
    "            X..X                ",
    "            X..X                ",
    "            X..X                ",
    "            X..XXX              ",
    "            X..X..XXX           ",
    "            X..X..X..XX         ",
    "         XX X..X..X..X.X        ",
    "        X..XX........X.X        ",
    "        X...X..........X        ",
    "         X.............X        ",
    "          X............X        ",
    "          X............X        ",
    "           X...........X        ",
    "           X..........X         ",
    "            X.........X         ",
    "            X........X          ",
    "             X.......X          ",
    "             X.......X          ",
    "             XXXXXXXXX          ",
    "                                ",
    "                                ",
};
// Column 13, row 9, counted from zero: the left of the two outline pixels that top the finger.
// Rows added above it or columns added at the left move the fingertip, and this point must follow.
constexpr gfx::Point kPressCursorHotSpot{13, 9};

// Registers on the first call only. It keeps a reference, not a copy, so the registered picture
// must stay in place.
const window::CursorPicture& pressCursorPicture() {
    static const window::CursorPicture& picture = window::registerCursorPicture(
        cursorFromArt(kPressCursorName, kPressCursorArt, kPressCursorHotSpot));
    return picture;
}

// Registered at load so that a desktop can draw the cursor before any control asks for it.
[[maybe_unused]] const bool kPressCursorRegistered = (pressCursorPicture(), true);

} // namespace

window::Cursor pressCursor() {
    return pressCursorPicture().cursor();
}

} // namespace korvex::resources
