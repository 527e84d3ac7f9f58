/*
 * Checks how a point size becomes a font, how that font measures text, and how a surface draws it.
 * The font tests call the font directly; the surface tests draw through a shared fixture and then
 * look at the pixels, mostly by the bounding box of the ink. Widths come from measuring the same
 * string with the font rather than from fixed numbers, while heights rest on the 13 pixel line of
 * 8 point Arial. A test that draws more than once must paint the surface white in between, or old
 * ink counts as new. The last test compares pairs of bitmaps pixel by pixel.
 */
#include "surface_fixture.h"

#include "core/gfx/font.h"

namespace korvex::gfx {
namespace {

using testing::SurfaceTest;

TEST(Font, ArialResolvesToLiberationSansAtNinetySixDpi) {
    // Height is points times 96 / 72, rounded and negated: 8 points give 10.67, so -11, and 7.5
    // points give exactly -10. As in a Windows LOGFONT, a negative height means the character
    // height without internal leading.
    EXPECT_EQ(logFontHeightFromPoints(8.0), -11);
    EXPECT_EQ(logFontHeightFromPoints(12.0), -16);
    EXPECT_EQ(logFontHeightFromPoints(7.5), -10);
    const FontPtr font = Font::create(FontDescription{"Arial", 8.0});
    EXPECT_EQ(font->resolvedFamily(), "Liberation Sans");
    EXPECT_EQ(font->logFont().height, -11);
    // The logical font keeps the name that was asked for, although another family was resolved to
    // supply the glyphs.
    EXPECT_EQ(font->logFont().faceName, "Arial");
    const TextMetrics& tm = font->metrics();
    EXPECT_EQ(tm.ascent, 10);
    EXPECT_EQ(tm.descent, 3);
    // The metrics must agree with each other: 10 + 3 is the height of 13, and 13 less the
    // character height of 11 leaves the internal leading of 2.
    EXPECT_EQ(tm.height, 13);
    EXPECT_EQ(tm.internalLeading, 2);
    EXPECT_EQ(tm.aveCharWidth, 5);
    EXPECT_GT(tm.maxCharWidth, tm.aveCharWidth);
}

TEST(Font, MeasuredWidthIsPlausible) {
    const FontPtr font = Font::create(FontDescription{"Arial", 8.0});
    // Liberation Sans matches Arial's advances: "Hello" at 11 px is about 26 pixels.
    const Size hello = font->textExtent("Hello");
    EXPECT_GE(hello.cx, 24);
    EXPECT_LE(hello.cx, 28);
    // The extent's height is the font's line height, not the height of the glyphs in the string.
    EXPECT_EQ(hello.cy, 13);
    EXPECT_EQ(font->textExtent("").cx, 0);
    // Advances simply add up here, with no extra spacing between equal letters.
    EXPECT_EQ(font->textExtent("WWW").cx, 3 * font->advance(U'W'));
    EXPECT_LT(font->textExtent("iii").cx, font->textExtent("mmm").cx);
    // Bold is wider; the same request returns the cached font.
    FontDescription bold{"Arial", 8.0};
    bold.weight = 700;
    EXPECT_GT(Font::create(bold)->textExtent("Hello").cx, hello.cx);
    EXPECT_EQ(Font::create(FontDescription{"Arial", 8.0}), font);
}

TEST(Font, Utf8DecodingIsSafeOnMalformedInput) {
    struct Case {
        std::string text;
        std::vector<char32_t> expected;
    };
    // A valid sequence gives one code point: c3 a9 is 3 * 64 + 0x29 = 0xe9. In a malformed one
    // each byte turns into its own U+FFFD, so the three surrogate bytes give three.
    const Case cases[] = {
        {"A\xc3\xa9", {U'A', 0xe9}},
        {"\xe2\x82\xac", {0x20ac}},
        {"\xf0\x9f\x98\x80", {0x1f600}},
        {"\xc3", {0xfffd}},                         // truncated
        {"\xe2\x82", {0xfffd, 0xfffd}},             // truncated, each byte replaced
        {"\xc0\xaf", {0xfffd, 0xfffd}},             // overlong
        {"\xed\xa0\x80", {0xfffd, 0xfffd, 0xfffd}}, // surrogate
        {"\xff", {0xfffd}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // The loop has no step of its own: decodeUtf8 moves pos forward. It must do so on a bad
        // byte too, or this would never end.
        for (std::size_t pos = 0; pos < c.text.size();)
            got.push_back(decodeUtf8(c.text, pos));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST_F(SurfaceTest, CalcRectMeasuresWithoutDrawing) {
    // The rectangle starts one pixel wide and high, so the size checked below can't be left over
    // from the input. Measuring moves the right and bottom edges and keeps the top left corner.
    Rect r{5, 7, 6, 8};
    const int h = surface.drawText("Hello", r, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.width(), surface.getTextExtent("Hello").cx);
    EXPECT_EQ(r.height(), 13);
    EXPECT_EQ(inked(), Rect{});
    // Multi-line text: lines by \n, width of the widest.
    Rect m{0, 0, 0, 0};
    // Three lines of 13 pixels make 39; the \r\n counts as a single break.
    EXPECT_EQ(surface.drawText("ab\nlonger line\r\nc", m, DT_CALCRECT), 39);
    EXPECT_EQ(m.width(), surface.getTextExtent("longer line").cx);
    // Word breaking inside a narrow rectangle.
    Rect w{0, 0, surface.getTextExtent("abc abc").cx + 1, 0};
    // Two words fit with a pixel to spare, so five words break as 2 + 2 + 1, again three lines of
    // 13.
    EXPECT_EQ(surface.drawText("abc abc abc abc abc", w, DT_CALCRECT | DT_WORDBREAK), 39);
    // The width shrinks to the widest line, which drops the spare pixel.
    EXPECT_EQ(w.width(), surface.getTextExtent("abc abc").cx);
}

TEST_F(SurfaceTest, DrawTextAlignsInTheRectangle) {
    surface.setBkMode(TRANSPARENT);
    surface.setTextColor(0);
    const Rect box{0, 0, 64, 64};
    const int width = surface.getTextExtent("Mm").cx;
    struct Case {
        unsigned flags;
        int left, right; // expected ink columns, loosely (glyph bearings)
        int top, bottom;
    };
    // The rows follow from the 13 pixel line in a box of 64: bottom alignment starts at 64 - 13 =
    // 51, and centring starts at 25.5, hence 25 to 39 with room for rounding.
    const Case cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, 0, width + 1, 0, 13},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 64 - width - 1, 64, 51, 64},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, (64 - width) / 2 - 1, (64 + width) / 2 + 1, 25,
         39},
    };
    for (const Case& c : cases) {
        surface.fillRect(box, createSolidBrush(kWhite));
        surface.drawText("Mm", box, c.flags);
        const Rect ink = inked();
        EXPECT_GE(ink.left, c.left) << c.flags;
        EXPECT_LE(ink.right, c.right) << c.flags;
        EXPECT_GE(ink.top, c.top) << c.flags;
        EXPECT_LE(ink.bottom, c.bottom) << c.flags;
        // The bounds above would also accept ink that is cut short; this one demands nearly the
        // full text width.
        EXPECT_GT(ink.width(), width - 3) << c.flags;
    }
    // DrawText returns the offset of the text's bottom for DT_BOTTOM.
    surface.fillRect(box, createSolidBrush(kWhite));
    EXPECT_EQ(surface.drawText("Mm", box, DT_SINGLELINE | DT_BOTTOM), 64);
}

TEST_F(SurfaceTest, TextIsClippedToTheRectangleAndTheClipRegion) {
    surface.setBkMode(TRANSPARENT);
    surface.drawText("WWWWWWWW", Rect{0, 0, 20, 20}, DT_SINGLELINE);
    EXPECT_LE(inked().right, 20);
    surface.fillRect({0, 0, 64, 64}, createSolidBrush(kWhite));
    surface.drawText("WWWWWWWW", Rect{0, 0, 20, 20}, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(inked().right, 20);
    surface.fillRect({0, 0, 64, 64}, createSolidBrush(kWhite));
    // DT_NOCLIP lifts the clipping to the rectangle, but the selected clip region must still hold.
    surface.selectClipRegion(Region::ellipse({0, 0, 16, 16}));
    surface.drawText("WWWWWWWW", Rect{0, 0, 64, 64}, DT_SINGLELINE | DT_NOCLIP);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (at(x, y) != kWhite) {
                ASSERT_TRUE(Region::ellipse({0, 0, 16, 16}).contains(x, y)) << x << "," << y;
            }
        }
    // Had nothing been drawn, the loop above would have passed as well.
    EXPECT_NE(inked(), Rect{});
}

TEST_F(SurfaceTest, OpaqueModeFillsTheTextBackground) {
    surface.setBkMode(OPAQUE);
    surface.setBkColor(kBlue);
    surface.setTextColor(kRed);
    surface.selectFont(Font::create(FontDescription{"Arial", 20.0}));
    surface.textOut(2, 2, "Hi");
    const Size extent = surface.getTextExtent("Hi");
    // The background covers the whole text cell, so the ink box equals the extent exactly instead
    // of hugging the glyphs.
    EXPECT_EQ(inked(), (Rect{2, 2, 2 + extent.cx, 2 + extent.cy}));
    EXPECT_GT(count(kBlue), 0);
    EXPECT_GT(count(kRed), 5); // fully covered stem pixels take the text colour exactly
}

TEST_F(SurfaceTest, TextOutAlignmentAndDecorations) {
    surface.setBkMode(TRANSPARENT);
    // The point given to textOut is now the right end of the baseline. An x has no descender, so
    // its ink stops at row 40, give or take one.
    surface.setTextAlign(TA_RIGHT | TA_BASELINE);
    surface.textOut(60, 40, "x");
    const Rect ink = inked();
    EXPECT_LE(ink.right, 60);
    EXPECT_LE(ink.bottom, 41);
    surface.fillRect({0, 0, 64, 64}, createSolidBrush(kWhite));
    FontDescription d{"Arial", 12.0};
    d.underline = true;
    surface.selectFont(Font::create(d));
    surface.setTextAlign(TA_LEFT | TA_TOP);
    // The space matters: the underline has to run through the gap where no glyph leaves ink.
    surface.textOut(0, 0, "a a");
    const int w = surface.getTextExtent("a a").cx;
    // With TA_TOP at y 0 the baseline lies at the ascent, and the underline position is counted
    // down from there.
    const int underline = surface.getTextMetrics().ascent + surface.font()->underlinePosition();
    for (int x = 0; x < w; ++x)
        ASSERT_EQ(at(x, underline), Color{0}) << x;
    EXPECT_TRUE(surface.logFont().underline);
    EXPECT_EQ(surface.logFont().height, -16);
}

} // namespace
} // namespace korvex::gfx

TEST(DrawTextPrefixTest, AmpersandUnderlinesTheNextCharacterAndHidesItself) {
    using namespace korvex::gfx;
    Bitmap withPrefix(80, 20, 0xffffffffu), plain(80, 20, 0xffffffffu);
    for (auto* b : {&withPrefix, &plain}) {
        Surface s(*b);
        s.setBkMode(TRANSPARENT);
        s.drawText(b == &withPrefix ? "&Pump" : "Pump", Rect{0, 0, 80, 20}, DT_SINGLELINE);
    }
    // Same glyphs and width, plus an underline below the P only.
    Rect measured{0, 0, 80, 20};
    // DT_CALCRECT leaves the bitmaps untouched, so they can still be compared afterwards.
    Surface(withPrefix).drawText("&Pump", measured, DT_SINGLELINE | DT_CALCRECT);
    Rect plainRect{0, 0, 80, 20};
    Surface(plain).drawText("Pump", plainRect, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(measured.width(), plainRect.width());
    // The glyphs cancel out in the comparison, so what differs is the underline; its rightmost
    // column shows whether it stays below the first letter.
    int differing = 0, rightmost = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            if (withPrefix.pixel(x, y) != plain.pixel(x, y)) {
                ++differing;
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GT(differing, 3);
    const int pWidth = Surface(plain).getTextExtent("P").cx;
    EXPECT_LT(rightmost, pWidth + 1);

    Bitmap doubled(80, 20, 0xffffffffu), single(80, 20, 0xffffffffu);
    // A doubled ampersand draws one, which must match a single ampersand drawn with prefix
    // handling off.
    Surface(doubled).drawText("A&&B", Rect{0, 0, 80, 20}, DT_SINGLELINE);
    Surface(single).drawText("A&B", Rect{0, 0, 80, 20}, DT_SINGLELINE | DT_NOPREFIX);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(doubled.pixel(x, y), single.pixel(x, y)) << x << "," << y;
}
