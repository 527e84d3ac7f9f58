/*
 * Scroll bar rules are checked first on a bare ScrollBar and then on a window whose horizontal bar
 * is worked with the mouse. Range, page and position pass through setInfo, which clamps them;
 * layout turns them into arrow, track and thumb geometry, which the tests use to aim their clicks.
 * Mouse input on the bar becomes WM_HSCROLL messages to the window's handler, and moving the
 * position is left to that handler. The last test reads pixels from the composed desktop.
 */
#include "core/gfx/system_colors.h"
#include "core/window/desktop.h"
#include "window/recording_handler.h"

#include <gtest/gtest.h>

namespace korvex::window {
namespace {

using testing::RecordingHandler;

TEST(ScrollInfoRules, PageAndPositionAreClampedAsThePlatformClampsThem) {
    struct Case {
        int min, max;
        unsigned page;
        int pos;
        unsigned wantPage;
        int wantPos;
    };
    // The highest position is max - page + 1: 99 - 10 + 1 = 90, so 95 falls back to 90. The range
    // 0..9 has ten places, so page 50 becomes 10 and only position 0 remains. With -20..-1 the low
    // end applies, and -30 rises to -20.
    const Case cases[] = {
        {0, 99, 10, 50, 10, 50},   {0, 99, 10, 95, 10, 90}, // the last page ends at max
        {0, 99, 0, 99, 0, 99},                              // page 0 counts as 1
        {0, 9, 50, 5, 10, 0},                               // page at most the range
        {-20, -1, 5, -30, 5, -20}, // negative ranges, as the history scroll uses
        {10, 5, 0, 7, 0, 10},      // max below min becomes min
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.min << ".." << c.max << " page " << c.page << " pos " << c.pos);
        ScrollBar bar;
        // setInfo returns the position after clamping, not the previous one.
        EXPECT_EQ(bar.setInfo({SIF_ALL, c.min, c.max, c.page, c.pos, 0}), c.wantPos);
        ScrollInfo out;
        bar.getInfo(out);
        EXPECT_EQ(out.page, c.wantPage);
        EXPECT_EQ(out.pos, c.wantPos);
        // With no drag under way the track position equals the position.
        EXPECT_EQ(out.trackPos, c.wantPos);
    }
    // Only the members named by the mask change.
    ScrollBar bar;
    bar.setInfo({SIF_ALL, 0, 99, 10, 40, 0});
    // The zeros for range and page are ignored because the mask names SIF_POS alone.
    bar.setInfo({SIF_POS, 0, 0, 0, 70, 0});
    EXPECT_EQ(bar.max(), 99);
    EXPECT_EQ(bar.page(), 10u);
    // Unlike setInfo, setPos returns the old position; the new one is clamped from 500 to 90.
    EXPECT_EQ(bar.setPos(500), 70);
    EXPECT_EQ(bar.pos(), 90);
}

class ScrollBarWindowTest : public ::testing::Test {
protected:
    RecordingHandler handler;
    Desktop desktop{{300, 200}};
    // The outer size is 200 by 100; the one-pixel border leaves a client area of 198 by 98.
    Window& window = desktop.createWindow({.style = WS_CHILD | WS_VISIBLE | WS_BORDER,
                                           .rect = {10, 10, 210, 110},
                                           .handler = &handler});

    // The scroll messages received: (code, position).
    std::vector<std::pair<int, int>> scrolls() const {
        std::vector<std::pair<int, int>> out;
        for (const Message& m : handler.only(WM_HSCROLL))
            out.emplace_back(m.scrollCode(), m.scrollPosition());
        return out;
    }
    // Takes x from the left edge of the bar and the middle of its height, so tests can aim without
    // knowing where the bar lies on the screen.
    gfx::Point barPoint(int x) const {
        const gfx::Rect bar = window.horizontalScrollBarRect();
        return {bar.left + x, bar.top + bar.height() / 2};
    }
};

TEST_F(ScrollBarWindowTest, ShowingTheBarTakesItsHeightFromTheClientArea) {
    EXPECT_EQ(window.clientRect(), (gfx::Rect{0, 0, 198, 98}));
    // WS_HSCROLL written alone waits for the frame change, as the history display does it.
    window.setWindowLong(GWL_STYLE,
                         window.getWindowLong(GWL_STYLE) | static_cast<std::int32_t>(WS_HSCROLL));
    EXPECT_FALSE(window.hasHorizontalScrollBar());
    // 0x77 includes SWP_FRAMECHANGED, which puts the new style into effect, and SWP_NOSIZE and
    // SWP_NOMOVE, so the four zeros do not move or shrink the window.
    window.setWindowPos(HWND_TOP, 0, 0, 0, 0, 0x77);
    EXPECT_TRUE(window.hasHorizontalScrollBar());
    EXPECT_EQ(window.clientRect(), (gfx::Rect{0, 0, 198, 98 - kScrollBarHeight}));
    // The bar lies inside the border: the window spans x 10..210 and ends at y 110, which gives
    // 11..209 and a bottom of 109.
    EXPECT_EQ(window.horizontalScrollBarRect(), (gfx::Rect{11, 109 - kScrollBarHeight, 209, 109}));
    EXPECT_TRUE(handler.only(WM_SIZE).size() >= 1u);
    EXPECT_TRUE(window.showScrollBar(SB_HORZ, false));
    EXPECT_EQ(window.clientRect(), (gfx::Rect{0, 0, 198, 98}));
    // Other bars are refused.
    ScrollInfo info;
    EXPECT_FALSE(window.getScrollInfo(SB_VERT, info));
}

TEST_F(ScrollBarWindowTest, ClicksOnArrowsAndTrackBecomeScrollMessages) {
    window.showScrollBar(SB_HORZ, true);
    // Position 50 of 0..90 keeps the thumb away from both ends, so there is track to click on
    // either side of it.
    window.setScrollInfo(SB_HORZ, {SIF_ALL, 0, 99, 10, 50, 0});
    const ScrollBar::Layout layout =
        window.horizontalScrollBar().layout(window.horizontalScrollBarRect());
    ASSERT_FALSE(layout.thumb.empty());
    const int barLeft = window.horizontalScrollBarRect().left;

    // Each click gives two messages, the scroll code on the press and SB_ENDSCROLL on the release.
    // Only thumb codes carry a position, so these show 0.
    desktop.click(barPoint(3));                                            // left arrow
    desktop.click(barPoint(window.horizontalScrollBarRect().width() - 3)); // right arrow
    desktop.click(barPoint(layout.thumb.left - barLeft - 2));  // track left of the thumb
    desktop.click(barPoint(layout.thumb.right - barLeft + 2)); // track right of the thumb
    using P = std::pair<int, int>;
    EXPECT_EQ(scrolls(), (std::vector<P>{{SB_LINELEFT, 0},
                                         {SB_ENDSCROLL, 0},
                                         {SB_LINERIGHT, 0},
                                         {SB_ENDSCROLL, 0},
                                         {SB_PAGELEFT, 0},
                                         {SB_ENDSCROLL, 0},
                                         {SB_PAGERIGHT, 0},
                                         {SB_ENDSCROLL, 0}}));
    // The bar does not move itself, and no client messages came from it.
    EXPECT_EQ(window.getScrollPos(SB_HORZ), 50);
    EXPECT_TRUE(handler.only(WM_LBUTTONDOWN).empty());
}

TEST_F(ScrollBarWindowTest, DraggingTheThumbTracksAndEndsWithThumbPosition) {
    window.showScrollBar(SB_HORZ, true);
    window.setScrollInfo(SB_HORZ, {SIF_ALL, 0, 99, 10, 0, 0});
    const gfx::Rect bar = window.horizontalScrollBarRect();
    const ScrollBar::Layout layout = window.horizontalScrollBar().layout(bar);
    // Two pixels inside the thumb; the drag is measured from this point, not from the thumb's
    // edge.
    const gfx::Point grab{layout.thumb.left + 2, bar.top + 4};

    desktop.mouseDown(grab);
    // The overshoot is clamped to the last position, 99 - 10 + 1 = 90, and leaving the bar
    // vertically does not end the drag.
    desktop.mouseMove({grab.x + 2000, grab.y + 30}); // far right and off the bar: the end
    ScrollInfo info;
    info.mask = SIF_TRACKPOS | SIF_POS;
    window.getScrollInfo(SB_HORZ, info);
    EXPECT_EQ(info.trackPos, 90);
    // During the drag only the track position moves; the position stays 0 because nothing here
    // answers the messages by setting it.
    EXPECT_EQ(info.pos, 0);
    // The thumb can travel the track width less its own width; half of that is half of 90, about
    // 45, with one step allowed for rounding to pixels.
    desktop.mouseMove({grab.x + (layout.track.width() - layout.thumb.width()) / 2, grab.y});
    // Released far from the bar, yet SB_THUMBPOSITION repeats the last tracked value instead of
    // computing one from this point.
    desktop.mouseUp({0, 0});

    const auto got = scrolls();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], (std::pair{int{SB_THUMBTRACK}, 90}));
    EXPECT_EQ(got[1].first, SB_THUMBTRACK);
    EXPECT_NEAR(got[1].second, 45, 1);
    EXPECT_EQ(got[2], (std::pair{int{SB_THUMBPOSITION}, got[1].second}));
    EXPECT_EQ(got[3].first, SB_ENDSCROLL);
    EXPECT_FALSE(window.horizontalScrollBar().tracking());
    // The bar keeps the mouse for itself during the drag, so the client area sees no moves.
    EXPECT_TRUE(handler.only(WM_MOUSEMOVE).empty());
}

TEST_F(ScrollBarWindowTest, ABarWithNothingToScrollSendsNothing) {
    window.showScrollBar(SB_HORZ, true);
    // The ten places of 0..9 fit into a page of 10, so position 0 is the only one.
    window.setScrollInfo(SB_HORZ, {SIF_ALL, 0, 9, 10, 0, 0});
    EXPECT_FALSE(window.horizontalScrollBar().scrollable());
    // One click on the arrow and one on the track; neither may send even SB_ENDSCROLL.
    desktop.click(barPoint(3));
    desktop.click(barPoint(100));
    EXPECT_TRUE(scrolls().empty());
}

TEST_F(ScrollBarWindowTest, TheDesktopDrawsTheBarInTheClassicLook) {
    // System colours are shared by the whole process, so values set by another test must not carry
    // over.
    gfx::resetSysColors();
    window.showScrollBar(SB_HORZ, true);
    // Position 0 puts the thumb at the left end, leaving free track to its right for the pattern
    // check.
    window.setScrollInfo(SB_HORZ, {SIF_ALL, 0, 99, 10, 0, 0});
    const gfx::Rect bar = window.horizontalScrollBarRect();
    const gfx::Bitmap screen = desktop.composite();
    // The left arrow button is raised (highlight-coloured top left), its arrow dark.
    EXPECT_EQ(screen.colorAt(bar.left, bar.top), gfx::sysColor(gfx::COLOR_3DLIGHT));
    EXPECT_EQ(screen.colorAt(bar.left + 7, bar.top + 8), gfx::sysColor(gfx::COLOR_BTNTEXT));
    // The track right of the thumb is a checkerboard of highlight and face.
    const ScrollBar::Layout layout = window.horizontalScrollBar().layout(bar);
    const int x = layout.thumb.right + 10;
    // Horizontal neighbours differ while diagonal ones match, which identifies a checkerboard
    // whatever its two colours are.
    EXPECT_NE(screen.colorAt(x, bar.top + 5), screen.colorAt(x + 1, bar.top + 5));
    EXPECT_EQ(screen.colorAt(x, bar.top + 5), screen.colorAt(x + 1, bar.top + 6));
}

} // namespace
} // namespace korvex::window
