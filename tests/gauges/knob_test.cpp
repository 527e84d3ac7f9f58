/*
 * Drives the knob as a user would, with mouse, keys and property writes, and checks its value,
 * angle, pixels, cursor and events. Angles run counterclockwise from the right, so the scale
 * starts at 220 degrees, passes 90 at the top and ends at 320, which is also -40. Those 260
 * degrees cover the values 0 to 10, or 26 degrees a unit, and the other 100 form a gap at the
 * bottom. Mouse tests first show the control in a window and, after the press, dispatch the posted
 * messages so that the cursor's jump to the pointer tip is over before the drag begins.
 */
#include "gauges/knob.h"
#include "input_gauge_fixture.h"

#include "core/persist/property_bag.h"
#include "objects/dial_geometry.h"
#include "resources/gauge_cursors.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using gauges::CKnobCtrl;
using gfx::Point;
using gfx::Rect;
using namespace window;

// Helpers that turn a dial position into a pixel, so that the tests can speak in degrees and
// radii.
class KnobTest : public ::testing::Test, protected InputGaugeFixture<CKnobCtrl> {
protected:
    objects::CCircularScale& scale() { return control->circularScaleRef(); }
    objects::CPointer& mark() { return control->pointer(); }
    Point faceCentre() const {
        const Rect f = control->faceRect();
        return {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    }
    // Half the width serves as the radius in both directions, which relies on the square 97 by 97
    // window the tests use.
    int faceRadius() const { return control->faceRect().width() / 2; }
    // The result is in client coordinates; pass it through onScreen() before giving it to the
    // desktop.
    Point onFace(double radius, int degrees) const {
        return objects::pointOnDial(faceCentre(), radius, degrees);
    }
};

TEST_F(KnobTest, NewKnobHasItsResetValues) {
    EXPECT_EQ(control->extent(), (gfx::Size{97, 97}));
    EXPECT_EQ(scale().minValue(), 0.0f);
    EXPECT_EQ(scale().maxValue(), 10.0f);
    EXPECT_EQ(scale().minAngle(), 220);
    EXPECT_EQ(scale().maxAngle(), 320);
    EXPECT_EQ(scale().span(), 260);
    EXPECT_FALSE(scale().useSysColor());
    EXPECT_EQ(control->majorTicks().numOfTicks(), 3);
    EXPECT_EQ(control->minorTicks().numOfTicks(), 4);
    EXPECT_EQ(mark().style(), objects::kPointerShort);
    EXPECT_EQ(mark().color(), 0x0000AAu);
    EXPECT_EQ(control->eventInfo().find(1)->name, "KnobRotate");
    EXPECT_FALSE(control->isModified());
}

TEST_F(KnobTest, ValueZeroPointsLowerLeftAndTheMarkIsDrawnThere) {
    showInWindow({97, 97});
    keep(win->clientPixels(), "knob_new");
    ASSERT_TRUE(control->layoutValid());
    EXPECT_EQ(control->knobAngle(), 220);
    const Point nearTip = onFace(faceRadius() * 0.75, 220);
    EXPECT_EQ(at(nearTip.x, nearTip.y), 0x0000AAu);
    // 40 degrees is 220 - 180, straight across the dial, so the mark's colour there would mean it
    // was drawn at the wrong end.
    const Point opposite = onFace(faceRadius() * 0.75, 40);
    EXPECT_NE(at(opposite.x, opposite.y), 0x0000AAu);
    // 25 is held at the maximum of 10. The angle is 220 - 260 = -40, not wrapped round to 320.
    mark().setValue(25.0f);
    EXPECT_EQ(mark().value(), 10.0f);
    EXPECT_EQ(control->knobAngle(), -40) << "beyond MaxValue: MaxAngle (320 = -40)";
}

TEST_F(KnobTest, RedFaceGetsALightAndADarkRim) {
    control->setFaceColor(0x0000FF);
    showInWindow({97, 97});
    keep(win->clientPixels(), "knob_red");
    const Rect f = control->circleRect().inflate(-2, -2);
    // The light and dark rims are compared on the diagonal at 135 and 315 degrees, where the light
    // half is lightest to the upper left and the dark half lies opposite.
    const int rim = (f.width() / 2) - f.width() / 16; // in the middle of the rim ring
    const Point c = faceCentre();
    const Point upperLeft = objects::pointOnDial(c, rim, 135);
    const Point lowerRight = objects::pointOnDial(c, rim, 315);
    EXPECT_EQ(at(upperLeft.x, upperLeft.y), gfx::rgb(255, 128, 128));
    EXPECT_EQ(at(lowerRight.x, lowerRight.y), gfx::rgb(191, 0, 0));
    // The sample lies up and to the right of the centre, away from the mark, which points to the
    // lower left at value 0.
    EXPECT_EQ(at(c.x + 3, c.y - 3), gfx::rgb(255, 0, 0)) << "the face";
}

TEST_F(KnobTest, KeyStepsAreOneMinorIntervalOnlyAtTicks) {
    showInWindow({97, 97});
    win->setFocus();
    // Three major ticks make 4 intervals and 4 minor ticks split each into 5, so one key press
    // moves 10 / 20 = 0.5.
    mark().setMovement(objects::kMoveOnlyAtTicks);
    altKey(VK_UP);
    EXPECT_FLOAT_EQ(mark().value(), 0.5f) << "10 / (4 * 5)";
    altKey(VK_RIGHT);
    EXPECT_FLOAT_EQ(mark().value(), 0.5f) << "the Knob turns with up and down only";
    altKey(VK_DOWN);
    // The first press down returns from 0.5 to 0; this second one has nowhere to go and is held
    // there.
    altKey(VK_DOWN);
    EXPECT_FLOAT_EQ(mark().value(), 0.0f) << "nothing below MinValue";
}

TEST_F(KnobTest, ClickingTheKnobPutsTheCursorOnThePointerTip) {
    showInWindow({97, 97});
    desktop.mouseMove(onScreen(faceCentre()));
    EXPECT_EQ(desktop.cursor(), resources::handKnobCursor());
    desktop.mouseDown(onScreen(faceCentre()));
    EXPECT_TRUE(win->hasCapture());
    // Pressing at the centre moves the cursor to the tip, since at the centre itself the mouse has
    // no direction to follow.
    EXPECT_EQ(desktop.cursorPos(), onScreen(onFace(faceRadius(), 220)));
    desktop.dispatchPostedMessages();
    EXPECT_EQ(mark().value(), 0.0f) << "the cursor's move to the tip turns nothing";
    desktop.mouseUp(desktop.cursorPos());
    EXPECT_FALSE(win->hasCapture());
    // The corner of the window lies outside the round knob, so the arrow returns.
    desktop.mouseMove(onScreen({1, 1}));
    EXPECT_EQ(desktop.cursor(), Cursor::arrow());
}

TEST_F(KnobTest, DraggingTurnsTheKnobToTheMouseDirection) {
    showInWindow({97, 97});
    desktop.mouseDown(onScreen(faceCentre()));
    desktop.dispatchPostedMessages();
    events.clear();
    desktop.mouseMove(onScreen(onFace(faceRadius(), 90))); // straight up: the middle
    // From 220 to 90 is 130 degrees, and 130 / 26 = 5. The tolerance allows for the angle being
    // taken from whole pixels.
    EXPECT_NEAR(mark().value(), 130.0f / 26.0f, 0.05f);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().rfind("KnobRotate(", 0), 0u);
    desktop.mouseMove(onScreen(onFace(faceRadius(), 320)));
    EXPECT_FLOAT_EQ(mark().value(), 10.0f);
    desktop.mouseUp(desktop.cursorPos());
}

TEST_F(KnobTest, DraggingIntoTheGapHoldsAtTheNearerEndAndParksTheCursor) {
    showInWindow({97, 97});
    desktop.mouseDown(onScreen(faceCentre()));
    desktop.dispatchPostedMessages();
    // 210 degrees is (220 - 210) / 26, about 0.38, so the drag goes into the gap from close to the
    // minimum.
    desktop.mouseMove(onScreen(onFace(faceRadius(), 210))); // near the minimum end
    ASSERT_LT(mark().value(), 1.0f);
    // 250 is 30 degrees past the minimum end and 70 from the maximum end, so the minimum holds.
    desktop.mouseMove(onScreen(onFace(faceRadius(), 250))); // into the gap at the bottom
    desktop.dispatchPostedMessages();
    EXPECT_EQ(mark().value(), 0.0f) << "held at MinValue";
    EXPECT_EQ(desktop.cursorPos(), onScreen(onFace(faceRadius(), 225))) << "5 degrees into the gap";
    EXPECT_EQ(control->knobAngle(), 225);

    // 330 is the same as -30: (220 + 30) / 26 is about 9.6. The gap is now entered from the
    // maximum side, and the cursor parks at 320 - 5 = 315.
    desktop.mouseMove(onScreen(onFace(faceRadius(), 330)));
    ASSERT_GT(mark().value(), 9.0f);
    desktop.mouseMove(onScreen(onFace(faceRadius(), 290)));
    desktop.dispatchPostedMessages();
    EXPECT_EQ(mark().value(), 10.0f) << "held at MaxValue";
    EXPECT_EQ(desktop.cursorPos(), onScreen(onFace(faceRadius(), 315)));
    desktop.mouseUp(desktop.cursorPos());
}

TEST_F(KnobTest, WiredDragRunsDuringTheDragAndOutputsOnRelease) {
    wire();
    control->put("ValueIn", 0.0f);
    showInWindow({97, 97});
    desktop.mouseDown(onScreen(faceCentre()));
    desktop.dispatchPostedMessages();
    events.clear();
    desktop.mouseMove(onScreen(onFace(faceRadius(), 90)));
    EXPECT_TRUE(control->dragging());
    // The run during the drag ends without ControlOut; the output waits for the release, which
    // fires that event alone.
    EXPECT_EQ(events.back(), "ValidateGroup(999)");
    events.clear();
    desktop.mouseUp(desktop.cursorPos());
    EXPECT_EQ(events, (Events{"ControlOut"}));
    EXPECT_FALSE(control->dragging());
    EXPECT_NEAR(control->valueOut(), 5.0f, 0.05f);
}

TEST_F(KnobTest, SavingShowsThePointerAtMinValueAndKeepsValueInAndFaceColour) {
    mark().setValue(6.0f);
    control->setFaceColor(0x00FF00);
    control->put("ValueIn", 4.0f);
    persist::PropertyBag bag;
    control->save(bag);
    // Saving changes the live control too: its pointer goes from 6 back to the minimum, so the
    // dragged position is not stored.
    EXPECT_EQ(mark().value(), 0.0f);
    EXPECT_TRUE(bag.contains("FaceClr"));
    auto loaded = makeRef<CKnobCtrl>();
    loaded->setSite(site);
    loaded->load(bag);
    EXPECT_EQ(loaded->faceColor(), 0x00FF00u);
    EXPECT_EQ(loaded->valueIn(), 4.0f);
    EXPECT_EQ(loaded->pointer().value(), 0.0f);
    // The restored ValueIn counts as new input, still waiting for a run, which is why the pointer
    // stands at 0 and not at 4.
    EXPECT_TRUE(loaded->newInput());
}

} // namespace
} // namespace korvex::testing
