/*
 * Checks how a number becomes text with a precision and a unit, how a tick label is chosen and
 * shortened, and how the values of several pointers are joined and drawn as one centred line. The
 * drawing tests paint into an in-memory bitmap and search its pixels by colour. Their expected
 * positions come from the extents of the same font, so they don't depend on fixed glyph widths.
 */
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "objects/value_text.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace korvex::objects {
namespace {

TEST(ValueTextTest, FormatIsPrecisionThenUnit) {
    struct Case {
        double value;
        int precision;
        const char* unit;
        const char* expected;
    };
    // Precision is limited at both ends: 9 acts as 7, and -3 acts as 0, which turns 1.5 into "2".
    const Case cases[] = {
        {2.5, 2, "V", "2.50V"},    {3, 0, "V", "3V"},
        {-0.25, 1, "", "-0.2"},    // printf rounding: half to even of the binary value
        {1.5, 9, "", "1.5000000"}, // precision limited to 7
        {1.5, -3, "A", "2A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValueText(c.value, c.precision, c.unit), c.expected) << c.expected;
    // The widest float at precision 7 is formatted whole.
    const std::string wide = formatValueText(-FLT_MAX, 7, "");
    // 48 is the sign, the 39 digits of FLT_MAX before the point, the point itself and 7 decimals.
    EXPECT_EQ(wide.size(), 48u);
}

TEST(ValueTextTest, LabelTextsAreCutToThirtyOneCodePoints) {
    // A custom text replaces both number and unit; an empty one falls back to the formatted value.
    EXPECT_EQ(tickLabelText(1, 0, "V", "custom"), "custom");
    EXPECT_EQ(tickLabelText(1, 0, "V", ""), "1V");
    const std::string longText(40, 'a');
    EXPECT_EQ(tickLabelText(0, 0, "", longText).size(), 31u);
    // 1e30 has 31 digits before the point, so the cut drops the point, the decimals and the unit.
    EXPECT_EQ(tickLabelText(1e30, 7, "mV", ""), formatValueText(1e30, 7, "mV").substr(0, 31));
    // Never cut inside a code point: 40 two-byte characters keep 31 whole ones.
    std::string umlauts;
    for (int i = 0; i < 40; ++i)
        umlauts += "\u00e4";
    // 31 characters of two bytes each make 62 bytes; a limit counted in bytes would split the
    // sixteenth character.
    EXPECT_EQ(tickLabelText(0, 0, "", umlauts), std::string(umlauts, 0, 62));
}

struct TestPointer : PointerValueSource {
    bool contributes;
    float value;
    gfx::OleColor color;
    TestPointer(bool c, float v, gfx::OleColor col) : contributes(c), value(v), color(col) {}
    bool contributesValue() const override { return contributes; }
    float pointerValue() const override { return value; }
    gfx::OleColor pointerColor() const override { return color; }
};

TEST(PointerValueLineTest, ContributingPointersInSlotOrderEachWithItsBlank) {
    TestPointer a(true, 1.5f, 0), b(false, 9.0f, 0), c(true, 20.0f, 0);
    // The second pointer doesn't contribute, so its 9.0 must leave neither text nor blank, and the
    // null slot is skipped.
    const PointerValueSource* slots[4] = {&a, &b, &c, nullptr};
    EXPECT_EQ(pointerValueLine(slots, 1, "A"), "1.5A 20.0A ");
    const PointerValueSource* none[4] = {&b, nullptr, nullptr, nullptr};
    EXPECT_EQ(pointerValueLine(none, 1, "A"), "");
}

// Horizontal extent of the pixels of one colour.
std::pair<int, int> columnsOf(const gfx::Bitmap& b, gfx::Color color) {
    int lo = b.width(), hi = -1;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.colorAt(x, y) == color) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

TEST(PointerValueLineTest, LineIsCentredAndEachTextInItsPointersColour) {
    gfx::Bitmap bitmap(200, 30, 0xff000000);
    gfx::Surface surface(bitmap);
    const gfx::FontPtr font = gfx::Font::create(gfx::FontDescription{"Arial", 14.0, 700});
    TestPointer red(true, 1.5f, 0x0000FF), blue(true, 20.0f, 0xFF0000);
    const PointerValueSource* slots[4] = {&red, &blue, nullptr, nullptr};
    const gfx::Rect area{0, 5, 200, 30};
    drawPointerValueLine(surface, area, 0x00FFFFFF, font, slots, 1, "A");

    // The bitmap was filled with 0xff000000 but reads back as 0, so colorAt leaves the alpha byte
    // out.
    EXPECT_EQ(bitmap.colorAt(0, 4), 0u) << "only the area is touched";
    EXPECT_EQ(bitmap.colorAt(0, 5), 0xFFFFFFu) << "the area is cleared with the back colour";
    const int lineWidth = font->textExtent("1.5A 20.0A ").cx;
    const int x0 = (200 - lineWidth) / 2;
    const auto [redLo, redHi] = columnsOf(bitmap, 0x0000FF);
    const auto [blueLo, blueHi] = columnsOf(bitmap, 0xFF0000);
    ASSERT_GE(redHi, 0);
    ASSERT_GE(blueHi, 0);
    EXPECT_NEAR(redLo, x0, 2);
    EXPECT_LT(redHi, blueLo) << "the second text starts where the first ended";
    // The blank after the first value takes part in the advance, so "1.5A " is measured with it.
    EXPECT_NEAR(blueLo, x0 + font->textExtent("1.5A ").cx, 3);
    EXPECT_LE(blueHi, x0 + lineWidth);
}

TEST(PointerValueLineTest, SinglePointerIsCentredOnItsOwn) {
    gfx::Bitmap bitmap(200, 30, 0xff000000);
    gfx::Surface surface(bitmap);
    const gfx::FontPtr font = gfx::Font::create(gfx::FontDescription{"Arial", 14.0, 700});
    TestPointer off(false, 1.0f, 0x0000FF), on(true, 7.0f, 0x0000FF);
    // The skipped pointers share the drawn one's colour, so painting them by mistake would widen
    // the measured range.
    const PointerValueSource* slots[4] = {&off, &off, &on, nullptr};
    drawPointerValueLine(surface, bitmap.bounds(), 0x00FFFFFF, font, slots, 0, "");
    const auto [lo, hi] = columnsOf(bitmap, 0x0000FF);
    const int width = font->textExtent("7 ").cx;
    EXPECT_NEAR(lo, (200 - width) / 2, 2);
    EXPECT_LT(hi, 100 + width);
}

} // namespace
} // namespace korvex::objects
