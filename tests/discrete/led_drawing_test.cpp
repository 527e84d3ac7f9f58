/*
 * Compares pixels of a lamp control, round and rectangular, with colours derived from its lamp,
 * background and system colours. Most tests set properties, render offscreen and probe points
 * chosen from the lamp's geometry; the label test scans the whole picture instead. The last test
 * runs the command line program as a separate process, so it can judge only by the exit code and
 * the PNG file left behind.
 */
#include "led_fixture.h"

#include "core/control/offscreen_render.h"
#include "core/gfx/png.h"
#include "core/gfx/system_colors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace korvex::testing {
namespace {

using gfx::Color;

// Red is in the low byte and blue in the high one, so 0x0000FF is pure red.
constexpr Color kRed = 0x0000FF;
constexpr Color kDarkRed = 0x000080;
constexpr Color kButtonFace = 0xC0C0C0;

class LedDrawingTest : public ::testing::Test, protected LedFixture {
protected:
    // The expected greys and edges depend on system colours, which are shared state that another
    // test may have changed.
    void SetUp() override { gfx::resetSysColors(); }
    gfx::Bitmap render(gfx::Size size = {32, 32}) { return control::renderControl(*led, size); }
};

// 32 x 32: content (2, 2, 30, 30), s = 28, bezel t = 2, shadow k = 2, highlight m = 4.
TEST_F(LedDrawingTest, RoundLampOnAtDefaultSize) {
    led->put("Value", 1);
    const gfx::Bitmap p = render();
    struct Probe {
        int x, y;
        Color expected;
        const char* what;
    };
    // The bezel shades come from the 0xC0 background: 0xC0 - 0x20 = 0xA0 and 0xC0 + 0x20 = 0xE0.
    // The shadow takes 64 from the red lamp: 0xFF - 0x40 = 0xBF, while green and blue stop at 0
    // rather than wrapping.
    const Probe probes[] = {
        {16, 16, kRed, "lamp centre"},
        {0, 0, kButtonFace, "background outside the lamp"},
        {6, 6, 0xA0A0A0, "upper-left bezel: BackColor - 32"},
        {25, 25, 0xE0E0E0, "lower-right bezel: BackColor + 32"},
        {26, 16, 0x0000BF, "shadow crescent: lamp colour - 64"},
        {10, 12, 0xFFFFFF, "highlight crescent: button highlight"},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(p.colorAt(probe.x, probe.y), probe.expected) << probe.what;
}

TEST_F(LedDrawingTest, OffLampIsDarkRed) {
    // No Value is written: a new lamp starts off.
    EXPECT_EQ(render().colorAt(16, 16), kDarkRed);
}

TEST_F(LedDrawingTest, WhiteBackColorGivesWhiteAndGreyBezelHalves) {
    led->put("BackColor", 0xFFFFFF);
    const gfx::Bitmap p = render();
    // Adding 32 to white must stop at 0xFF in each channel; the dark half is 0xFF - 0x20 = 0xDF.
    EXPECT_EQ(p.colorAt(25, 25), 0xFFFFFFu);
    EXPECT_EQ(p.colorAt(6, 6), 0xDFDFDFu);
}

TEST_F(LedDrawingTest, WideContentGetsACentredSquareLamp) {
    // Content 100 x 40: a 40 x 40 circle with 30 pixels cut from each side.
    const gfx::Bitmap p = render({104, 44});
    // The content starts at x = 2, so the circle covers columns 2 + 30 = 32 to 71. The probes sit
    // on both sides of each edge, where an offset of one pixel would show.
    EXPECT_EQ(p.colorAt(31, 22), kButtonFace);
    EXPECT_EQ(p.colorAt(32, 22), 0xA0A0A0u) << "left edge of the circle, dark half";
    EXPECT_EQ(p.colorAt(71, 22), 0xE0E0E0u) << "right edge of the circle, light half";
    EXPECT_EQ(p.colorAt(72, 22), kButtonFace);
    EXPECT_EQ(p.colorAt(52, 22), kDarkRed);
}

TEST_F(LedDrawingTest, RectangularLampFillsTheContentInsideARaisedEdge) {
    led->put("Style", 1);
    led->put("Value", 1);
    const gfx::Bitmap p = render();
    // The first and last pixels of the content (2, 2, 30, 30), corners that a round lamp would
    // leave uncovered.
    EXPECT_EQ(p.colorAt(2, 2), kRed);
    EXPECT_EQ(p.colorAt(29, 29), kRed);
    EXPECT_EQ(p.colorAt(1, 1), kButtonFace) << "between the edge and the lamp";
    EXPECT_EQ(p.colorAt(0, 16), gfx::sysColor(gfx::COLOR_3DLIGHT)) << "raised edge, light side";
    EXPECT_EQ(p.colorAt(31, 16), gfx::sysColor(gfx::COLOR_3DDKSHADOW)) << "raised edge, dark side";
    EXPECT_EQ(p.colorAt(16, 31), gfx::sysColor(gfx::COLOR_3DDKSHADOW));
}

TEST_F(LedDrawingTest, LabelShowsOnlyInsideTheBody) {
    led->put("Value", 1);
    // The label is an object of its own, and what is written to it shows in the lamp's next
    // picture.
    Ref<Dispatch> label = led->get("OnLabel").dispatch();
    label->put("Color", 0x00FF00);
    // A long text, so that the cut at the circle's edge is put to the test.
    label->put("Text", "WWWWWWWW");
    const gfx::Bitmap p = render({64, 64});
    // Text pixels are the ones where green dominates (the lamp is red, the highlight white).
    auto isText = [](Color c) { return gfx::greenOf(c) > gfx::redOf(c) + 32; };
    int text = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (!isText(p.colorAt(x, y))) continue;
            ++text;
            // Inner circle of a 64 x 64 Led: content (2, 2, 62, 62) shrunk by t = 3.
            const double dx = x + 0.5 - 32.0, dy = y + 0.5 - 32.0;
            // The radius is 60 / 2 - 3 = 27 around (32, 32). Distances are taken from pixel
            // centres, hence the 0.5, and compared as squares.
            EXPECT_LE(dx * dx + dy * dy, 27.0 * 27.0)
                << "text outside the body at " << x << "," << y;
        }
    // Without this the loop would also pass on a picture with no text at all.
    EXPECT_GT(text, 20);
}

// The command line draws the same picture.
TEST(LedCommandLineTest, RenderWritesTheLamp) {
    const std::filesystem::path korvex =
        std::filesystem::path(KORVEX_BINARY_DIR) / "bin" / "korvex";
    // Partial builds lack the program, so the test is skipped there instead of failing.
    if (!std::filesystem::exists(korvex)) GTEST_SKIP() << "korvex is built in full builds only";
    const std::filesystem::path round = std::filesystem::temp_directory_path() / "korvex-led.png";
    const std::filesystem::path rect =
        std::filesystem::temp_directory_path() / "korvex-led-rect.png";
    // An ASSERT, because the file read next exists only if the program succeeded.
    ASSERT_EQ(
        std::system((korvex.string() + " render KORVEX.LedCtrl --set Value=1 -o " + round.string())
                        .c_str()),
        0);
    std::optional<gfx::Bitmap> p = gfx::readPng(round.string());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), (gfx::Size{32, 32}));
    EXPECT_EQ(p->colorAt(16, 16), kRed);
    EXPECT_EQ(p->colorAt(6, 6), 0xA0A0A0u);
    EXPECT_EQ(p->colorAt(25, 25), 0xE0E0E0u);

    // The dotted name reaches a property of the label object from the command line.
    ASSERT_EQ(std::system((korvex.string() +
                           " render KORVEX.LedCtrl --set Style=1 --set Value=1 "
                           "--set OnLabel.Text=ON -o " +
                           rect.string())
                              .c_str()),
              0);
    std::optional<gfx::Bitmap> r = gfx::readPng(rect.string());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->colorAt(2, 2), kRed);

    // A refused property value, and below an unknown control name, must show in the exit code; the
    // expected error text is discarded. The file from the earlier run still exists, so its
    // presence would prove nothing.
    EXPECT_NE(std::system((korvex.string() + " render KORVEX.LedCtrl --set Style=-1 -o " +
                           rect.string() + " 2>/dev/null")
                              .c_str()),
              0);
    EXPECT_NE(
        std::system((korvex.string() + " render KORVEX.NoSuch -o " + rect.string() + " 2>/dev/null")
                        .c_str()),
        0);
    std::filesystem::remove(round);
    std::filesystem::remove(rect);
}

} // namespace
} // namespace korvex::testing
