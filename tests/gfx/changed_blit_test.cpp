// A copy (SRCCOPY) writes only the blocks that change; what it leaves must be what a plain copy
// leaves, for every width, offset, clip and alpha.

#include "core/gfx/surface.h"

#include <gtest/gtest.h>

#include <random>

namespace korvex::gfx {
namespace {

// What a plain copy of (sx, sy, w, h) from `from` to (x, y) of `to` leaves, within `clip` when
// given (destination coordinates); pixels outside the source read black.
void referenceCopy(Bitmap& to, const Bitmap& from, int x, int y, int w, int h, int sx, int sy,
                   const Region* clip) {
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const int dx = x + col, dy = y + row;
            if (!to.bounds().contains({dx, dy}) || (clip && !clip->contains(dx, dy))) continue;
            const Point s{sx + col, sy + row};
            const Pixel p = from.bounds().contains(s) ? from.pixel(s.x, s.y) : 0;
            to.setPixel(dx, dy, p | 0xff000000u);
        }
}

Bitmap randomBitmap(int w, int h, std::mt19937& rng) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, static_cast<Pixel>(rng()));
    return b;
}

// A destination that is the source copied already, except for a few scattered pixels and a
// stretch or two: most blocks are unchanged and must stay, the others must be written.
Bitmap mostlyTheSame(const Bitmap& source, int w, int h, std::mt19937& rng) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y,
                       x < source.width() && y < source.height() ? source.pixel(x, y) | 0xff000000u
                                                                 : static_cast<Pixel>(rng()));
    for (int i = 0; i < 12; ++i)
        b.setPixel(static_cast<int>(rng() % w), static_cast<int>(rng() % h),
                   static_cast<Pixel>(rng()));
    // A pixel equal but for its alpha still has to be written (copies are opaque).
    b.setPixel(w / 2, h / 2, b.pixel(w / 2, h / 2) & 0x00ffffffu);
    const int row = static_cast<int>(rng() % h), x0 = static_cast<int>(rng() % w);
    for (int x = x0; x < std::min(w, x0 + 19); ++x)
        b.setPixel(x, row, 0xff123456u);
    return b;
}

TEST(ChangedBlitTest, LeavesWhatAPlainCopyLeaves) {
    std::mt19937 rng(5);
    const Region ellipse = Region::ellipse({-10, -3, 60, 14});
    const Region box = Region::rect({5, 2, 41, 8});
    struct Case {
        const char* name;
        int x, y, w, h, sx, sy;
        const Region* clip;
    };
    const Case cases[] = {
        {"whole", 0, 0, 70, 9, 0, 0, nullptr},
        {"one pixel wide", 3, 1, 1, 5, 2, 2, nullptr},
        {"a block and a tail", 1, 0, 37, 4, 0, 0, nullptr},
        {"vectors and a tail", 2, 3, 12, 5, 1, 0, nullptr},
        {"offsets", 5, 2, 47, 6, 9, 1, nullptr},
        {"source hanging off", -4, -2, 80, 12, 10, 3, nullptr},
        {"elliptic clip", 0, 0, 70, 9, 0, 0, &ellipse},
        {"rectangular clip", -3, 1, 70, 9, 2, 0, &box},
    };
    for (const Case& c : cases)
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(c.name);
            const Bitmap source = randomBitmap(70, 9, rng);
            Bitmap drawn = round % 2 ? mostlyTheSame(source, 70, 9, rng) : randomBitmap(70, 9, rng);
            Bitmap expected = drawn;
            Bitmap sourceBitmap = source;
            Surface from(sourceBitmap), to(drawn);
            if (c.clip) to.selectClipRegion(*c.clip);
            ASSERT_TRUE(to.bitBlt(c.x, c.y, c.w, c.h, from, c.sx, c.sy, SRCCOPY));
            referenceCopy(expected, source, c.x, c.y, c.w, c.h, c.sx, c.sy, c.clip);
            bool same = true;
            for (int y = 0; y < 9 && same; ++y)
                for (int x = 0; x < 70 && same; ++x)
                    same = drawn.pixel(x, y) == expected.pixel(x, y);
            EXPECT_TRUE(same) << "round " << round;
        }
}

} // namespace
} // namespace korvex::gfx
