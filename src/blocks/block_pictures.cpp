/*
 * Draws the general blocks' pictures from text. Each glyph is a grid of letters, colorOf turns a
 * letter into a pixel colour, and tile paints the grid inside the raised border of a silver
 * square. The public functions at the end each build their picture on the first call and hand out
 * the same bitmap from then on. Changing a picture therefore means editing its letters only.
 */
#include "blocks/block_pictures.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace korvex::blocks {

namespace {

// The glyph is two pixels smaller than the tile each way, which leaves a one-pixel border on every
// side. A change to kSide needs a matching change to the row count of Glyph.
constexpr int kSide = 16;
using Glyph = std::array<std::string_view, 14>; // rows 1 ... 14, columns 1 ... 14

// Colours are 0xAARRGGBB with full alpha, so even black (0xff000000) differs from zero. That keeps
// 0 free to mean that nothing is painted, which is how tile treats '.' and any unknown letter.
std::uint32_t colorOf(char c) {
    switch (c) {
    case 'n':
        return 0xff000080u; // navy
    case 'g':
        return 0xff808080u; // grey
    case 'r':
        return 0xffff0000u; // red
    case 'k':
        return 0xff000000u; // black
    case 'w':
        return 0xffffffffu; // white
    case 'e':
        return 0xff008000u; // green
    default:
        return 0; // the tile shows through
    }
}

// Paints in layers: the silver ground, then the border, then the glyph's coloured letters.
gfx::Bitmap tile(const Glyph& glyph) {
    gfx::Bitmap picture(kSide, kSide, 0xffc0c0c0u);
    for (int i = 0; i < kSide; ++i) {
        // White top and left edges with grey bottom and right edges make the tile look raised. The
        // edges share corners, and the last write wins: the top right and bottom left corners turn
        // grey at i = 0 and white again at i = 15, while the bottom right corner ends grey.
        picture.setPixel(i, 0, 0xffffffffu);
        picture.setPixel(0, i, 0xffffffffu);
        picture.setPixel(i, kSide - 1, 0xff808080u);
        picture.setPixel(kSide - 1, i, 0xff808080u);
    }
    // Letters are shifted by one pixel, so row 0, column 0 lands at (1, 1) and row 13, column 13
    // at (14, 14), just inside the border. The bound on x cuts off a row that is too long, so it
    // can't overwrite the right edge; a short row just leaves silver.
    for (int y = 0; y < static_cast<int>(glyph.size()); ++y)
        for (int x = 0; x < static_cast<int>(glyph[y].size()) && x < kSide - 2; ++x)
            if (const std::uint32_t c = colorOf(glyph[y][x])) picture.setPixel(x + 1, y + 1, c);
    return picture;
}

// clang-format off
constexpr Glyph kConstant = {
    "..............",
    ".g............",
    ".g............",
    ".g............",
    ".gnnnnnnnnnnn.",
    ".gnnnnnnnnnnn.",
    ".g............",
    ".g............",
    ".g............",
    ".g............",
    ".g............",
    ".g............",
    ".ggggggggggggg",
    "..............",
};
constexpr Glyph kScaleOffset = {
    "..............",
    ".g..........n.",
    ".g.........n..",
    ".g........n...",
    ".g.......n....",
    ".g......n.....",
    ".g.....n......",
    ".g....n.......",
    ".g...n........",
    ".g..n.........",
    ".g.n..........",
    ".gn...........",
    ".ggggggggggggg",
    "..............",
};
constexpr Glyph kCompare = {
    "..............",
    "..............",
    ".......nnnnnn.",
    ".......n......",
    ".......n......",
    ".r.r.r.n.r.r..",
    ".......n......",
    ".......n......",
    ".......n......",
    ".nnnnnnn......",
    "..............",
    "..............",
    "..............",
    "..............",
};
constexpr Glyph kSelect = {
    "..............",
    "..............",
    "..............",
    ".kkk..........",
    "....k.........",
    ".....k........",
    "......k..kkkk.",
    ".......kk.....",
    "......kkk.....",
    ".kkk..........",
    "..............",
    "..............",
    "..............",
    "..............",
};
constexpr Glyph kFormula = {
    "..............",
    "....nnn.......",
    "...n..........",
    "...n..........",
    "..nnnn........",
    "...n..........",
    "...n..n...n...",
    "...n...n.n....",
    "...n....n.....",
    "...n...n.n....",
    "...n..n...n...",
    "..............",
    "..............",
    "..............",
};
constexpr Glyph kMovingAverage = {
    "..............",
    "..............",
    "...g.....g....",
    "..g.g...g.g...",
    ".g..g..g...g..",
    ".g...gg....g..",
    "nnnnnnnnnnnnnn",
    "..........g.g.",
    "...........g..",
    "..............",
    "..............",
    "..............",
    "..............",
    "..............",
};
// The page needs explicit 'w' letters, because a '.' would let the silver tile show through the
// paper.
constexpr Glyph kLogger = {
    "..kkkkkkkk....",
    "..kwwwwwwkk...",
    "..kwwwwwwkwk..",
    "..kwnnnnwkkkk.",
    "..kwwwwwwwwwk.",
    "..kwnnnnnnwwk.",
    "..kwwwwwwwwwk.",
    "..kwnnnnnnwwk.",
    "..kwwwwwwwwwk.",
    "..kwnnnnnnwwk.",
    "..kwwwwwwwwwk.",
    "..kwnnnnwwwwk.",
    "..kwwwwwwwwwk.",
    "..kkkkkkkkkkk.",
};
// clang-format on

} // namespace

// The function-local static is built once, even when threads race for the first call, and the
// reference stays valid until the program's static objects are destroyed. The functions below work
// the same way.
const gfx::Bitmap& constantPicture() {
    static const gfx::Bitmap picture = tile(kConstant);
    return picture;
}
const gfx::Bitmap& scaleOffsetPicture() {
    static const gfx::Bitmap picture = tile(kScaleOffset);
    return picture;
}
const gfx::Bitmap& comparePicture() {
    static const gfx::Bitmap picture = tile(kCompare);
    return picture;
}
const gfx::Bitmap& selectPicture() {
    static const gfx::Bitmap picture = tile(kSelect);
    return picture;
}
const gfx::Bitmap& formulaPicture() {
    static const gfx::Bitmap picture = tile(kFormula);
    return picture;
}
const gfx::Bitmap& movingAveragePicture() {
    static const gfx::Bitmap picture = tile(kMovingAverage);
    return picture;
}
const gfx::Bitmap& loggerPicture() {
    static const gfx::Bitmap picture = tile(kLogger);
    return picture;
}

} // namespace korvex::blocks
