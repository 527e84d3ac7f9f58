/*
 * Checks the system colour table and the PNG encoder and decoder. The colour tests work on one
 * shared table, which setSysColor changes and translateColor reads, so they call resetSysColors to
 * get the classic scheme back. The PNG tests encode bitmaps in memory and compare the decoded
 * pixels, or expect bad input to be refused.
 */
#include "core/gfx/png.h"
#include "core/gfx/system_colors.h"

#include <gtest/gtest.h>

namespace korvex::gfx {
namespace {

TEST(SystemColors, ClassicSchemeAndTranslation) {
    resetSysColors();
    EXPECT_EQ(sysColor(COLOR_BTNFACE), Color{0xc0c0c0});
    EXPECT_EQ(sysColor(COLOR_BTNSHADOW), Color{0x808080});
    EXPECT_EQ(sysColor(COLOR_BTNHIGHLIGHT), Color{0xffffff});
    EXPECT_EQ(sysColor(COLOR_WINDOW), Color{0xffffff});
    EXPECT_EQ(sysColor(COLOR_WINDOWTEXT), Color{0});
    EXPECT_EQ(sysColor(COLOR_GRAYTEXT), Color{0x808080});
    EXPECT_EQ(translateColor(0x000000ff), Color{0xff});
    // With the high bit set, the rest is an index into the system colours, not an RGB value.
    EXPECT_EQ(translateColor(0x80000000u | COLOR_BTNFACE), Color{0xc0c0c0});
    EXPECT_EQ(translateColor(0x02123456), Color{0x123456});
    // Invalid forms: nullopt from the checked form, black from the plain one.
    for (OleColor bad : {0x80000000u + 31, 0x80ffffffu, 0x01000003u, 0x40000000u}) {
        EXPECT_FALSE(tryTranslateColor(bad).has_value()) << std::hex << bad;
        EXPECT_EQ(translateColor(bad), Color{0}) << std::hex << bad;
    }
}

TEST(SystemColors, SchemeChangesAreSeenAndReset) {
    EXPECT_TRUE(setSysColor(COLOR_BTNFACE, 0x00112233));
    EXPECT_EQ(translateColor(oleSystemColor(COLOR_BTNFACE)), Color{0x112233});
    // One step outside either end of the valid indices, 0 to kSysColorCount - 1.
    EXPECT_FALSE(setSysColor(-1, 0));
    EXPECT_FALSE(setSysColor(kSysColorCount, 0));
    EXPECT_EQ(sysColor(99), Color{0});
    resetSysColors();
    EXPECT_EQ(sysColor(COLOR_BTNFACE), Color{0xc0c0c0});
}

TEST(Png, RoundTripKeepsPixels) {
    Bitmap b(7, 3, 0xff000000u);
    b.setPixel(0, 0, toPixel(rgb(255, 0, 0)));
    b.setPixel(6, 2, toPixel(rgb(1, 2, 3)));
    // Partial alpha and three different channels, so lost alpha, premultiplying or swapped red and
    // blue would show.
    b.setPixel(3, 1, 0x80402010u);
    const std::vector<std::uint8_t> png = encodePng(b);
    // Must stop the test here, since png[1] is read next; 8 bytes is the PNG signature alone.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    const std::optional<Bitmap> back = decodePng(png);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), b.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(back->pixel(x, y), b.pixel(x, y)) << x << "," << y;
}

TEST(Png, MalformedInputIsRejected) {
    EXPECT_FALSE(decodePng({}).has_value());
    const std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(decodePng(junk).has_value());
    std::vector<std::uint8_t> truncated = encodePng(Bitmap(20, 20, 0xff00ff00u));
    // The signature survives the cut, so the refusal has to come from what follows it.
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(decodePng(truncated).has_value());
    EXPECT_TRUE(encodePng(Bitmap()).empty());
    EXPECT_FALSE(writePng(Bitmap(2, 2), "/nonexistent-dir/x.png"));
}

} // namespace
} // namespace korvex::gfx
