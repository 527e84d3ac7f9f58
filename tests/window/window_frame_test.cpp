/*
 * Window styles are turned into frame widths, client rectangles and finally pixels, and each stage
 * is checked against the one before. Style bits written with setWindowLong are only stored; the
 * frame is computed anew when setWindowPos is called with SWP_FRAMECHANGED, so that order is part
 * of what is tested. The later tests draw into client areas and read the result from the composed
 * desktop, including stacking and hidden windows. Those tests depend on the process-wide system
 * colours, which their fixture resets around each test.
 */
#include "core/gfx/system_colors.h"
#include "core/window/desktop.h"

#include <gtest/gtest.h>

namespace korvex::window {
namespace {

// Applies a BorderStyle value to a window the way the control core does: clear the three
// extended bits, set the row's bits, set or clear WS_BORDER, then SetWindowPos with 0x77.
void applyBorderStyle(Window& window, int borderStyle) {
    // Indexed by borderStyle, which must be 0 to 4. Rows 0 and 1 have the same extended bits and
    // differ only in WS_BORDER below.
    static constexpr StyleBits rows[] = {0, 0, WS_EX_CLIENTEDGE, WS_EX_DLGMODALFRAME,
                                         WS_EX_CLIENTEDGE | WS_EX_STATICEDGE};
    StyleBits ex = static_cast<StyleBits>(window.getWindowLong(GWL_EXSTYLE));
    // Without clearing first, bits of an earlier style would remain when one window goes through
    // several styles, as it does in the next test.
    ex &= ~static_cast<StyleBits>(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME);
    ex |= rows[borderStyle];
    window.setWindowLong(GWL_EXSTYLE, static_cast<std::int32_t>(ex));
    StyleBits style = static_cast<StyleBits>(window.getWindowLong(GWL_STYLE));
    if (borderStyle == 0)
        style &= ~static_cast<StyleBits>(WS_BORDER);
    else
        style |= WS_BORDER;
    window.setWindowLong(GWL_STYLE, static_cast<std::int32_t>(style));
    // Ties the literal 0x77 to its flags. A fatal assertion returns only from this helper, and it
    // needs a function returning void.
    ASSERT_EQ(SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW |
                  SWP_FRAMECHANGED,
              0x77u);
    // The zeros for position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    window.setWindowPos(HWND_TOP, 0, 0, 0, 0, 0x77);
}

TEST(WindowFrame, BorderStyleRowsGiveThePlatformsFrameWidths) {
    struct Row {
        int borderStyle;
        int thickness;
    };
    // Border 1, client edge 2 and static edge 1 add up: style 2 is 1 + 2 = 3 and style 4 is 1 + 2
    // + 1 = 4. Style 3 is 3 because the modal frame takes the place of the border instead of
    // adding to it.
    const Row rows[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 4}};
    Desktop desktop;
    Window& window = desktop.createWindow({.rect = {10, 20, 110, 70}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.borderStyle);
        applyBorderStyle(window, row.borderStyle);
        EXPECT_EQ(window.frameThickness(), row.thickness);
        // The outer rectangle must not change: a thicker frame takes its room from the client
        // area. Style 2 leaves 100 - 6 = 94 by 50 - 6 = 44.
        EXPECT_EQ(window.windowRect(), (gfx::Rect{10, 20, 110, 70}));
        EXPECT_EQ(window.clientRect(),
                  (gfx::Rect{0, 0, 100 - 2 * row.thickness, 50 - 2 * row.thickness}));
        EXPECT_EQ(window.clientToScreen({0, 0}),
                  (gfx::Point{10 + row.thickness, 20 + row.thickness}));
        // The pixel buffer has to follow the client size at every change of frame.
        EXPECT_EQ(window.clientPixels().size(),
                  (gfx::Size{window.clientRect().width(), window.clientRect().height()}));
    }
}

TEST(WindowFrame, SunkenBorderSetsClientEdgeAndBorderAtOnceAndNoneRemovesBoth) {
    Desktop desktop;
    Window& window = desktop.createWindow({.rect = {0, 0, 40, 40}});
    applyBorderStyle(window, 2);
    EXPECT_TRUE(window.style() & WS_BORDER);
    EXPECT_TRUE(window.exStyle() & WS_EX_CLIENTEDGE);
    // Applied to the same window, so the bits set by style 2 really have to be removed.
    applyBorderStyle(window, 0);
    EXPECT_FALSE(window.style() & WS_BORDER);
    EXPECT_FALSE(window.exStyle() & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME));
    EXPECT_EQ(window.clientRect(), (gfx::Rect{0, 0, 40, 40}));
}

TEST(WindowFrame, StyleWritesTakeEffectOnlyAtAFrameChange) {
    Desktop desktop;
    Window& window = desktop.createWindow({.rect = {0, 0, 40, 40}});
    const StyleBits style = window.style();
    // setWindowLong returns the previous value, while the rectangle stays as it was until a frame
    // change.
    EXPECT_EQ(window.setWindowLong(GWL_STYLE, static_cast<std::int32_t>(style | WS_BORDER)),
              static_cast<std::int32_t>(style));
    window.setWindowLong(GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    EXPECT_EQ(window.clientRect(), (gfx::Rect{0, 0, 40, 40}));

    // Moving without SWP_FRAMECHANGED keeps the old frame.
    window.setWindowPos(HWND_TOP, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(window.clientRect(), (gfx::Rect{0, 0, 40, 40}));
    // The move works although the waiting style bits do not: only SWP_FRAMECHANGED brings those
    // in.
    EXPECT_EQ(window.windowRect(), (gfx::Rect{5, 5, 45, 45}));

    window.setWindowPos(HWND_TOP, 0, 0, 0, 0,
                        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // Both stored styles take effect together, 1 + 2 = 3 on each side: 40 - 6 = 34. On the screen
    // the window at 5..45 has its client area at 8..42.
    EXPECT_EQ(window.clientRect(), (gfx::Rect{0, 0, 34, 34}));
    EXPECT_EQ(window.clientRectOnScreen(), (gfx::Rect{8, 8, 42, 42}));
    // Unknown indices read 0 and change nothing.
    EXPECT_EQ(window.getWindowLong(-99), 0);
    EXPECT_EQ(window.setWindowLong(-99, 5), 0);
}

TEST(WindowFrame, StaticEdgeAloneIsOnePixelAndAModalFrameThree) {
    EXPECT_EQ(frameThickness({0, WS_EX_STATICEDGE}), 1);
    EXPECT_EQ(frameThickness({WS_BORDER, WS_EX_STATICEDGE}), 2);
    EXPECT_EQ(frameThickness({0, WS_EX_DLGMODALFRAME}), 3);
    // The modal frame decides alone; neither the border nor the static edge adds to its 3 pixels.
    EXPECT_EQ(frameThickness({WS_BORDER, WS_EX_DLGMODALFRAME | WS_EX_STATICEDGE}), 3);
    EXPECT_EQ(frameThickness({0, WS_EX_CLIENTEDGE}), 2);
    // A frame wider than the window leaves an empty client area, not a negative one.
    FrameLayout tiny = layoutFrame({0, 0, 5, 5}, {WS_BORDER, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE});
    // The frame takes 1 + 2 + 1 = 4 pixels on each side, 8 together, from a window only 5 wide.
    EXPECT_TRUE(tiny.client.empty());
    EXPECT_GE(tiny.client.width(), 0);
}

TEST(WindowFrame, ResizingKeepsPixelsAndInvalidatesTheClientArea) {
    Desktop desktop;
    Window& window = desktop.createWindow({.rect = {0, 0, 10, 10}});
    // A new window is invalid as a whole; validating it first leaves the resize as the only source
    // of the region checked below.
    window.validateRect();
    {
        gfx::Surface dc = window.getDC();
        dc.setPixel(2, 3, gfx::rgb(255, 0, 0));
    }
    window.setWindowPos(HWND_TOP, 0, 0, 20, 15, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(window.clientPixels().size(), (gfx::Size{20, 15}));
    EXPECT_EQ(window.clientPixels().colorAt(2, 3), gfx::rgb(255, 0, 0));
    // The whole client area is invalid after growing, not just the added strips, although the old
    // pixels were kept.
    EXPECT_EQ(window.updateRegion().boundingBox(), (gfx::Rect{0, 0, 20, 15}));
}

class CompositeTest : public ::testing::Test {
protected:
    void SetUp() override { gfx::resetSysColors(); }
    // Restores the colours as well, since a test here changes one and tests run later share the
    // same table.
    void TearDown() override { gfx::resetSysColors(); }
};

TEST_F(CompositeTest, FramesClientPixelsAndBackgroundLandWhereTheyBelong) {
    Desktop desktop({60, 40});
    desktop.setBackground(gfx::rgb(0, 0, 255));
    Window& simple =
        desktop.createWindow({.style = WS_CHILD | WS_VISIBLE | WS_BORDER, .rect = {2, 2, 22, 22}});
    Window& sunken = desktop.createWindow({.style = WS_CHILD | WS_VISIBLE | WS_BORDER,
                                           .exStyle = WS_EX_CLIENTEDGE,
                                           .rect = {30, 2, 50, 22}});
    // Only the client areas are drawn; the frames seen in the composed picture come from the
    // desktop.
    for (Window* w : {&simple, &sunken}) {
        gfx::Surface dc = w->getDC();
        dc.fillRect(w->clientRect(), gfx::createSolidBrush(gfx::rgb(0, 255, 0)));
    }
    const gfx::Bitmap screen = desktop.composite();

    EXPECT_EQ(screen.colorAt(0, 0), gfx::rgb(0, 0, 255));
    EXPECT_EQ(screen.colorAt(2, 2), gfx::sysColor(gfx::COLOR_WINDOWFRAME));
    // Edges are exclusive on the right and bottom: the window 2..22 has its last border pixel at
    // 21, and 22 is background again.
    EXPECT_EQ(screen.colorAt(21, 21), gfx::sysColor(gfx::COLOR_WINDOWFRAME));
    EXPECT_EQ(screen.colorAt(3, 3), gfx::rgb(0, 255, 0));
    EXPECT_EQ(screen.colorAt(22, 22), gfx::rgb(0, 0, 255));

    // Border, then the sunken client edge: shadow and dark shadow on the top left, highlight
    // and light on the bottom right, then the client.
    EXPECT_EQ(screen.colorAt(30, 10), gfx::sysColor(gfx::COLOR_WINDOWFRAME));
    // Row 10 avoids the corners. Going inward from the left the pixels are 30 border, 31 shadow,
    // 32 dark shadow and 33 client; from the right they are 49 border, 48 highlight, 47 light.
    EXPECT_EQ(screen.colorAt(31, 10), gfx::sysColor(gfx::COLOR_BTNSHADOW));
    EXPECT_EQ(screen.colorAt(32, 10), gfx::sysColor(gfx::COLOR_3DDKSHADOW));
    EXPECT_EQ(screen.colorAt(48, 10), gfx::sysColor(gfx::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(screen.colorAt(47, 10), gfx::sysColor(gfx::COLOR_3DLIGHT));
    EXPECT_EQ(screen.colorAt(33, 10), gfx::rgb(0, 255, 0));
    // Three frame pixels on each side turn 30..50 into 33..47 and 2..22 into 5..19.
    EXPECT_EQ(sunken.clientRectOnScreen(), (gfx::Rect{33, 5, 47, 19}));

    // The frame follows the colour scheme.
    gfx::setSysColor(gfx::COLOR_WINDOWFRAME, gfx::rgb(200, 10, 10));
    // Composing again is enough to show the new colour; no window is repainted for it.
    EXPECT_EQ(desktop.composite().colorAt(2, 2), gfx::rgb(200, 10, 10));
}

TEST_F(CompositeTest, HiddenWindowsAreLeftOutAndUpperWindowsCoverLowerOnes) {
    Desktop desktop({30, 30});
    // The window created later lies on top. The two overlap from (10, 10) to (20, 20), so (15, 15)
    // shows which one wins.
    Window& lower = desktop.createWindow({.rect = {0, 0, 20, 20}});
    Window& upper = desktop.createWindow({.rect = {10, 10, 30, 30}});
    for (auto [w, c] :
         {std::pair{&lower, gfx::rgb(255, 0, 0)}, std::pair{&upper, gfx::rgb(0, 0, 255)}}) {
        gfx::Surface dc = w->getDC();
        dc.fillRect(w->clientRect(), gfx::createSolidBrush(c));
    }
    EXPECT_EQ(desktop.composite().colorAt(15, 15), gfx::rgb(0, 0, 255));
    // Changes only the stacking order; the client pixels drawn earlier are kept and used again by
    // the next composition.
    upper.setWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(desktop.composite().colorAt(15, 15), gfx::rgb(255, 0, 0));
    lower.show(false);
    EXPECT_EQ(desktop.composite().colorAt(15, 15), gfx::rgb(0, 0, 255));
    // (5, 5) belonged to the hidden window alone, so both the picture and the hit test find
    // nothing there, while (15, 15) still shows the other window.
    EXPECT_EQ(desktop.composite().colorAt(5, 5), desktop.background());
    EXPECT_EQ(desktop.windowFromPoint({5, 5}), nullptr);
}

} // namespace
} // namespace korvex::window
