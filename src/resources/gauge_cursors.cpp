/*
 * Builds three hand cursors from text drawings and registers each under its own resource name.
 * Every picture sits behind a function with a local static, so it is registered once, whether the
 * load-time initializer or a public cursor function asks first. The drawings are constexpr and
 * therefore complete before that initializer runs.
 */
#include "resources/gauge_cursors.h"

#include "resources/cursor_art.h"

#include <array>
#include <string_view>

namespace korvex::resources {

namespace {

// A hand gripping, with arrows up and down beside it; the hot spot is the grip.
constexpr std::array<std::string_view, 22> kHandNorthSouthArt = {
    "     XX               ", "    X..X              ", "    X..X           X  ",
    "    X..X          X.X ", "    X..X         X...X", "    X..XXX       XX.XX",
    "    X..X..XXX     X.X ", "    X..X..X..XX   X.X ", " XX X..X..X..X.X  X.X ",
    "X..XX........X.X  X.X ", "X...X..........X  X.X ", " X.............X  X.X ",
    "  X............X  X.X ", "  X............X  X.X ", "   X...........X  X.X ",
    "   X..........X  XX.XX", "    X.........X  X...X", "    X........X    X.X ",
    "     X.......X     X  ", "     X.......X        ", "     XXXXXXXXX        ",
    "                      ",
};
// Column 5, row 0: the left outline pixel at the very top of the finger, so the rest of the
// picture lies below the pointed position.
constexpr gfx::Point kHandNorthSouthHotSpot{5, 0};

// A hand gripping, with an arrow left and right above it.
constexpr std::array<std::string_view, 22> kHandEastWestArt = {
    "   X           X    ", "  XX           XX   ", " X.XXXXXXXXXXXXX.X  ", "X...............X.X ",
    " X.XXXXXXXXXXXXX.X  ", "  XX    XX     XX   ", "   X   X..X    X    ", "       X..X         ",
    "       X..XXX       ", "       X..X..XXX    ", "    XX X..X..X..XX  ", "   X..XX........X.X ",
    "   X...X..........X ", "    X.............X ", "     X............X ", "     X............X ",
    "      X...........X ", "      X..........X  ", "       X.........X  ", "       X........X   ",
    "        X.......X   ", "        XXXXXXXXX   ",
};
// Column 9, row 12: a fill pixel inside the hand, since the arrow takes up the top rows and the
// finger starts at row 5.
constexpr gfx::Point kHandEastWestHotSpot{9, 12};

// A hand with a curved arrow round its fingertip, for turning.
constexpr std::array<std::string_view, 22> kHandKnobArt = {
    "    XXXXX        ", "  XX.....XX      ", " X..XXXXX..X     ", "X.XX  XX XX.X    ",
    "X.X  X..X  X.X   ", "XXX  X..X XX.XX  ", "     X..X  X...X ", "     X..XXX X.X  ",
    "     X..X..XXXX  ", "     X..X..X..XX ", "  XX X..X..X..X.X", " X..XX........X.X",
    " X...X..........X", "  X.............X", "   X............X", "   X............X",
    "    X...........X", "    X..........X ", "     X.........X ", "     X........X  ",
    "      X.......X  ", "      XXXXXXXXX  ",
};
// Column 6, row 5: a fill pixel inside the finger, two rows below its top outline in row 3.
constexpr gfx::Point kHandKnobHotSpot{6, 5};

// Converts and registers on every call; the local statics of the three callers below are what
// limit it to one call per cursor.
const window::CursorPicture& registered(const char* name, std::span<const std::string_view> art,
                                        gfx::Point hotSpot) {
    return window::registerCursorPicture(cursorFromArt(name, art, hotSpot));
}

// The static binds to the registered picture itself, not to the temporary made from the art, so
// that picture must outlive all callers.
const window::CursorPicture& handNorthSouthPicture() {
    static const window::CursorPicture& picture =
        registered(kHandNorthSouthCursorName, kHandNorthSouthArt, kHandNorthSouthHotSpot);
    return picture;
}
const window::CursorPicture& handEastWestPicture() {
    static const window::CursorPicture& picture =
        registered(kHandEastWestCursorName, kHandEastWestArt, kHandEastWestHotSpot);
    return picture;
}
// Each picture has its own static, so asking for one does not depend on the others.
const window::CursorPicture& handKnobPicture() {
    static const window::CursorPicture& picture =
        registered(kHandKnobCursorName, kHandKnobArt, kHandKnobHotSpot);
    return picture;
}

// Registered at load so that a desktop can draw the cursors before any control asks for one.
[[maybe_unused]] const bool kGaugeCursorsRegistered =
    (handNorthSouthPicture(), handEastWestPicture(), handKnobPicture(), true);

} // namespace

window::Cursor handNorthSouthCursor() {
    return handNorthSouthPicture().cursor();
}
window::Cursor handEastWestCursor() {
    return handEastWestPicture().cursor();
}
window::Cursor handKnobCursor() {
    return handKnobPicture().cursor();
}

} // namespace korvex::resources
