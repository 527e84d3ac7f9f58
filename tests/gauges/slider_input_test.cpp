// The Slider in a window: what it draws, dragging the thumb, the keys and the mnemonic.
#include "gauges/slider.h"
#include "input_gauge_fixture.h"

#include "core/window/virtual_keys.h"
#include "resources/gauge_cursors.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvex::testing {
namespace {

using gauges::CsliderCtrl;
using gfx::Point;
using gfx::Rect;
using namespace window;

// Pixels are compared with this value without setting a colour first, because it is the colour a
// new slider's pointer already has.
constexpr gfx::Color kDarkRed = 0x0000AA;

// The geometry helpers read the live control, so a test calls them after showInWindow and again
// after anything that moves the thumb.
class SliderInputTest : public ::testing::Test, protected InputGaugeFixture<CsliderCtrl> {
protected:
    objects::CPointer& thumb() { return control->pointer(); }
    // The groove the thumb runs along (window coordinates: the window paints at the origin).
    Rect groove() const {
        // A quarter of the scale's width comes off both sides: with a scale 40 wide, left moves in
        // by 10 and right by 10. Top and bottom stay those of the tick extent, and a vertical
        // slider's positions are measured between them.
        const Rect s = control->scaleRect();
        Rect g = control->tickExtent();
        g.left += s.width() / 4;
        g.right -= s.width() / 4;
        return g;
    }
    // Fits a vertical slider: x is the middle of the scale and y is where the current value falls
    // on the groove.
    Point thumbCentre() const {
        const Rect s = control->scaleRect();
        return {(s.left + s.right) / 2, control->positionOf(control->pointer().value(), groove())};
    }
    // The point of the track at the fraction f, as the drag reads it.
    Point trackPoint(double f) const {
        // The track is inset by one font height at both ends. With top 20, bottom 160 and a font
        // height of 10, f = 0 gives y 150, f = 1 gives 30 and f = 0.5 gives 160 - 10 - 0.5 * 120 =
        // 90.
        const Rect r = control->scaleRect();
        const int m = control->fontHeight();
        return {(r.left + r.right) / 2, static_cast<int>(r.bottom - m - f * (r.height() - 2 * m))};
    }
    // The mouse jumps to the end in a single move. Posted messages are dispatched last, so
    // whatever the drag queued has been handled before a test looks at the result.
    void drag(Point from, Point to) {
        desktop.mouseDown(onScreen(from));
        desktop.mouseMove(onScreen(to));
        desktop.mouseUp(onScreen(to));
        desktop.dispatchPostedMessages();
    }
};

TEST_F(SliderInputTest, ThumbIsARaisedBlockInThePointerColourAtItsValue) {
    thumb().setStyle(objects::kPointerLong);
    thumb().setValue(5.0f);
    showInWindow({53, 164});
    keep(win->clientPixels(), "slider_long");
    ASSERT_TRUE(control->vertical());
    const Point c = thumbCentre();
    // The value 5 on the range 0 to 10 is the fraction 0.5, counted up from the bottom of the
    // groove.
    EXPECT_EQ(c.y, static_cast<int>(groove().bottom - 0.5 * groove().height()));
    EXPECT_EQ(at(c.x, c.y + 2), kDarkRed) << "between the centre line and the raised edge";
    EXPECT_TRUE(control->grabRegion().contains(c));
    // One font height below the centre is already off the thumb, which bounds how tall the grab
    // region may be.
    EXPECT_FALSE(control->grabRegion().contains({c.x, c.y + control->fontHeight()}));
    // The thumb spans the scale rectangle across, from 2 pixels inside its left edge.
    EXPECT_TRUE(control->grabRegion().contains({control->scaleRect().left + 2, c.y + 2}));
}

TEST_F(SliderInputTest, FillToMinDrawsABarBelowAButtonFaceThumb) {
    thumb().setStyle(objects::kPointerFillToMin);
    thumb().setValue(5.0f);
    showInWindow({53, 164});
    keep(win->clientPixels(), "slider_fill");
    const Point c = thumbCentre();
    EXPECT_EQ(at(c.x, c.y + 2), gfx::sysColor(gfx::COLOR_BTNFACE)) << "the thumb";
    // With the value at mid-range about half of the groove is free on both sides of the thumb, so
    // the two midpoints sampled here and below lie clear of it.
    EXPECT_EQ(at(c.x, (c.y + groove().bottom) / 2), kDarkRed) << "the bar below it";
    EXPECT_NE(at(c.x, (c.y + groove().top) / 2), kDarkRed) << "nothing above";
}

TEST_F(SliderInputTest, DefaultThinStyleIsATrianglePointingAtTheTicks) {
    thumb().setStyle(objects::kPointerThin);
    thumb().setValue(2.0f);
    showInWindow({53, 164});
    keep(win->clientPixels(), "slider_triangle");
    const Rect s = control->scaleRect();
    const int p = control->positionOf(2.0f, groove());
    // Near the right edge, in the value's own row, the triangle still has colour, and the same
    // point must be grabbable.
    EXPECT_EQ(at(s.right - 3, p), kDarkRed);
    EXPECT_TRUE(control->grabRegion().contains({s.right - 3, p}));
    EXPECT_FALSE(control->grabRegion().contains({s.left + 1, p + control->fontHeight() - 1}));
}

TEST_F(SliderInputTest, HorizontalSliderRunsLeftToRightAndInvertedRightToLeft) {
    thumb().setStyle(objects::kPointerLong);
    thumb().setValue(10.0f);
    showInWindow({200, 60});
    keep(win->clientPixels(), "slider_horizontal");
    // No orientation is set anywhere: a 200 by 60 window makes the slider horizontal, while the 53
    // by 164 one of the other tests makes it vertical.
    ASSERT_FALSE(control->vertical());
    const Rect r = control->tickExtent();
    const auto middleX = [](const Rect& b) { return (b.left + b.right) / 2; };
    // The value is the maximum, 10, so the thumb sits at one end and its side of the middle shows
    // the direction of the scale.
    EXPECT_GT(middleX(control->grabRegion().boundingBox()), middleX(r));
    control->linearScaleRef().setInverted(true);
    // The grab region is read again after painting, so that it reflects the inverted scale.
    repaint();
    EXPECT_LT(middleX(control->grabRegion().boundingBox()), middleX(r));
}

TEST_F(SliderInputTest, DraggingTheThumbFollowsTheMouseAndClickingBesideItDoesNothing) {
    thumb().setStyle(objects::kPointerLong);
    showInWindow({53, 164});
    events.clear();
    // Half of the range 0 to 10 is 5. The mouse moves in whole pixels and 10 units share at most
    // 164 of them, so one pixel is worth at least 0.06 and the value is compared with a tolerance.
    drag(thumbCentre(), trackPoint(0.5));
    EXPECT_NEAR(thumb().value(), 5.0f, 0.1f);
    ASSERT_FALSE(events.empty());
    // Comparing with rfind at position 0 tests for a prefix; the number after it depends on pixel
    // rounding.
    EXPECT_EQ(events.front().rfind("SliderMove(", 0), 0u);
    EXPECT_FALSE(win->hasCapture()) << "released at button up";

    const float before = thumb().value();
    // The thumb stands near 5 after the first drag, so a press at the fraction 0.9 misses it. The
    // value must stay exactly equal, not just close.
    drag(trackPoint(0.9), trackPoint(0.1));
    EXPECT_EQ(thumb().value(), before) << "a press beside the thumb grabs nothing";

    // The end point lies 50 pixels above the window, past the position of the maximum.
    drag(thumbCentre(), {thumbCentre().x, -50});
    EXPECT_EQ(thumb().value(), 10.0f) << "beyond the end: clamped";
}

TEST_F(SliderInputTest, DragWithMovementAtEndOutputsOnlyOnRelease) {
    thumb().setStyle(objects::kPointerLong);
    thumb().setMovement(objects::kMoveAtEndOfMovement);
    wire();
    showInWindow({53, 164});
    control->put("ValueIn", 0.0f); // the first run after loading or reset always outputs
    events.clear();
    // The steps of drag() are spelled out here because the state between press and release has to
    // be inspected.
    desktop.mouseDown(onScreen(thumbCentre()));
    desktop.mouseMove(onScreen(trackPoint(0.7)));
    EXPECT_TRUE(control->dragging());
    // Copied because the log is cleared before the release, whose events are compared separately.
    const Events duringDrag(events.begin(), events.end());
    ASSERT_GE(duringDrag.size(), 5u);
    EXPECT_EQ(duringDrag.back(), "ValidateGroup(999)") << "a run during a drag";
    // The block does run while the thumb moves, but it must not announce new data until the button
    // goes up.
    EXPECT_EQ(std::count(duringDrag.begin(), duringDrag.end(), "DataReady(0)"), 0);
    EXPECT_EQ(std::count(duringDrag.begin(), duringDrag.end(), "ValidateGroup(3)"), 1);
    events.clear();
    desktop.mouseUp(onScreen(trackPoint(0.7)));
    // The button is released where the last move ended, and the list holds the output events
    // without another SliderMove.
    EXPECT_EQ(events, (Events{"ErrorOut(0)", "DataReady(0)", "ControlOut"}));
    EXPECT_FALSE(control->dragging());
    EXPECT_NEAR(control->valueOut(), 7.0f, 0.1f);
}

TEST_F(SliderInputTest, CursorShowsTheHandOverTheThumbOnly) {
    thumb().setStyle(objects::kPointerLong);
    showInWindow({53, 164});
    // No button is down, so this is plain hovering. The thumb rests at 0, far from the fraction
    // 0.9 tried next.
    desktop.mouseMove(onScreen(thumbCentre()));
    EXPECT_EQ(desktop.cursor(), resources::handNorthSouthCursor());
    desktop.mouseMove(onScreen(trackPoint(0.9)));
    EXPECT_EQ(desktop.cursor(), Cursor::arrow());
}

TEST_F(SliderInputTest, AltArrowKeysStepTowardTheEnds) {
    showInWindow({53, 164});
    win->setFocus();
    events.clear();
    // A step that cannot change the value must not fire SliderMove either.
    altKey(VK_DOWN);
    EXPECT_TRUE(events.empty()) << "already at MinValue";
    altKey(VK_UP);
    // With a label precision of 1 the step is 10^-1, so 0 becomes 0.1.
    EXPECT_FLOAT_EQ(thumb().value(), 0.1f) << "10^-LabelPrecision";
    thumb().setMovement(objects::kMoveOnlyAtTicks);
    altKey(VK_RIGHT);
    // 0.1 plus the minor interval of 0.5 is 0.6, and the tick nearest to that is 0.5. Right
    // increases the value just as Up does.
    EXPECT_FLOAT_EQ(thumb().value(), 0.5f) << "one minor interval, snapped";
    control->linearScaleRef().setInverted(true);
    altKey(VK_DOWN);
    EXPECT_FLOAT_EQ(thumb().value(), 1.0f) << "inverted: down moves toward the maximum";
    desktop.pressKey(VK_UP);
    EXPECT_FLOAT_EQ(thumb().value(), 1.0f) << "without Alt nothing moves";
}

TEST_F(SliderInputTest, WiredKeyStepRunsTheBlock) {
    showInWindow({53, 164});
    win->setFocus();
    wire();
    events.clear();
    altKey(VK_UP);
    // The key's own move fires the first SliderMove. The new value then goes in as ValueIn and
    // starts a run, which moves to it again and so fires the second one between RunBlock and the
    // outputs.
    EXPECT_EQ(events, (Events{"SliderMove(0.1)", "RunBlock", "SliderMove(0.1)", "ErrorOut(0)",
                              "DataReady(0)", "ControlOut"}));
    EXPECT_FLOAT_EQ(control->valueIn(), 0.1f);
    EXPECT_FLOAT_EQ(control->valueOut(), 0.1f);
}

TEST_F(SliderInputTest, CaptionMnemonicFocusesTheControl) {
    control->setCaption("&Gain");
    const window::AcceleratorTable table = control->keyboardAccelerators();
    // One mnemonic needs two entries with the same command, 1: a virtual key for WM_SYSKEYDOWN and
    // a character for WM_SYSCHAR.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.entries()[0], (Accelerator{FVIRTKEY | FALT, 'G', 1}));
    EXPECT_EQ(table.entries()[1], (Accelerator{FALT, 'g', 1}));
    showInWindow({53, 164});
    // The container translates the accelerator and hands the control the message.
    desktop.setFocus(kNoWindow);
    // Q is not the mnemonic, so this shows that an arbitrary Alt key leaves the focus alone.
    win->sendMessage(WM_SYSKEYDOWN, 'Q', kKeyDataAltDown);
    EXPECT_FALSE(win->hasFocus());
    win->sendMessage(WM_SYSKEYDOWN, 'G', kKeyDataAltDown);
    EXPECT_TRUE(win->hasFocus());
    // The focus is taken away again so that the character message has to bring it back by itself.
    desktop.setFocus(kNoWindow);
    win->sendMessage(WM_SYSCHAR, 'g', kKeyDataAltDown);
    EXPECT_TRUE(win->hasFocus());
    control->setCaption("Gain && Trim");
    // A doubled ampersand is a literal one in the text, so there is no mnemonic and no entry.
    EXPECT_TRUE(control->keyboardAccelerators().empty());
}

TEST_F(SliderInputTest, DisabledCaptionIsEtchedInGreyOverWhite) {
    control->setCaption("Gain");
    showInWindow({80, 164});
    // The darkest caption pixel, and whether any is (nearly) white.
    const auto caption = [&] {
        // Pixels are read anew on every call, so the same lambda serves before and after
        // disabling. The scan covers the window's full width of 80 and its top 14 rows.
        int darkest = 255;
        bool white = false;
        for (int x = 0; x < 80; ++x)
            for (int y = 0; y < 14; ++y) {
                const gfx::Color c = at(x, y);
                // The smallest channel counts, so a saturated colour reads as dark.
                darkest = std::min({darkest, gfx::redOf(c), gfx::greenOf(c), gfx::blueOf(c)});
                // For the same reason a pixel passes as white when its three channels are all
                // above 0xE0.
                white = white || std::min({gfx::redOf(c), gfx::greenOf(c), gfx::blueOf(c)}) > 0xE0;
            }
        return std::pair{darkest, white};
    };
    const auto [enabledDarkest, enabledWhite] = caption();
    EXPECT_LT(enabledDarkest, 0x40) << "black text";
    // This also proves that the background is not near white, without which the later check for
    // white would mean nothing.
    EXPECT_FALSE(enabledWhite);
    control->setEnabled(false);
    // The disabled look has to be painted before the pixels are sampled again.
    repaint();
    keep(win->clientPixels(), "slider_disabled");
    const auto [disabledDarkest, disabledWhite] = caption();
    EXPECT_GE(disabledDarkest, 0x70) << "grey text, nothing darker";
    EXPECT_TRUE(disabledWhite) << "the white copy beside it";
}

} // namespace
} // namespace korvex::testing
