/*
 * Checks how the LED control reacts to property writes, wired runs and repainting. Most tests
 * write to `led` by property name, then compare its getters, redraw counters and the `events` log.
 * Outside wired mode a Value write acts at once and a bad Style write throws; in wired mode a
 * Value write goes through a run with a fixed event order, and the Style error becomes a status
 * code. The window tests read pixels back from a desktop, and the last test owns its control so
 * that it can destroy it early.
 */
#include "led_fixture.h"

#include "core/control/offscreen_render.h"
#include "core/window/desktop.h"
#include "core/window/window.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using Events = std::vector<std::string>;

// TEST_F derives a class from this one for each test, so protected inheritance is enough to let
// the test bodies use the fixture's members.
class LedTest : public ::testing::Test, protected LedFixture {};

TEST_F(LedTest, NewLedIsRoundDarkRedOffAndTheDefaultSize) {
    EXPECT_EQ(led->extent(), (gfx::Size{32, 32}));
    EXPECT_FALSE(led->get("Style").boolean());
    EXPECT_FALSE(led->get("Value").boolean());
    // Red sits in the low byte, so 0x80 is half-strength red and 0xFF below is full red.
    EXPECT_EQ(led->get("ColorOff").ui4(), 0x80u);
    EXPECT_EQ(led->get("ColorOn").ui4(), 0xFFu);
    // Both sides are 32 pixels, reported here at 15 units a pixel: 32 * 15 = 480.
    EXPECT_EQ(led->get("OrvaneInfo", 1).i4(), 480);
    EXPECT_EQ(led->get("OrvaneInfo", 2).i4(), 480);
    EXPECT_EQ(led->styleDisplayString(), "Round");
}

TEST_F(LedTest, ValueWritesUseTheLowestBitAndRedrawOnlyOnChange) {
    led->put("Value", true);
    EXPECT_TRUE(led->value());
    EXPECT_TRUE(events.empty()) << "no event outside wired mode";
    EXPECT_EQ(led->lampUpdates(), 1);
    led->put("Value", true);
    EXPECT_EQ(led->lampUpdates(), 1) << "the same state redraws nothing";
    EXPECT_FALSE(led->isModified()) << "a lamp update marks nothing modified";

    // 2 is binary 10, so its lowest bit is clear; 3 is binary 11 and turns the lamp on again
    // through the direct setter.
    led->put("Value", 2); // even: off
    EXPECT_FALSE(led->value());
    led->setValue(3);
    EXPECT_TRUE(led->value());
    EXPECT_THROW(led->put("Value", "lamp"), AutomationError);
}

TEST_F(LedTest, StyleAcceptsExactlyZeroAndOne) {
    try {
        // Value would take -1 as on because its lowest bit is set, but Style looks at the whole
        // number and refuses it. FAIL() returns from the test, so the later checks are skipped if
        // nothing is thrown.
        led->put("Style", true); // -1
        FAIL();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), CTL_E_INVALIDPROPERTYVALUE);
        EXPECT_EQ(e.helpContext(), 100u);
        EXPECT_EQ(e.description(), "Led shape must be one of these\n0 (round) \n1 (rectangle)");
    }
    EXPECT_FALSE(led->style());
    std::vector<DispId> changes;
    led->setPropertyChangedListener([&](DispId d) { changes.push_back(d); });
    led->put("Style", "1");
    EXPECT_TRUE(led->style());
    EXPECT_TRUE(led->isModified());
    EXPECT_EQ(changes, (std::vector<DispId>{4}));
    EXPECT_EQ(led->styleDisplayString(), "Rectangle");
    const int invalidations = led->invalidationCount();
    led->put("Style", 1);
    EXPECT_EQ(led->invalidationCount(), invalidations) << "the current value does nothing";
}

TEST_F(LedTest, PropertyBrowserTexts) {
    const auto styles = led->predefinedValues(CLedCtrl::kDispStyle);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].text, "Round");
    EXPECT_EQ(styles[1].text, "Rectangle");
    EXPECT_EQ(styles[1].value, 1);
    const auto borders = led->predefinedValues(control::DISPID_BORDERSTYLE);
    ASSERT_EQ(borders.size(), 5u);
    EXPECT_EQ(borders[4].text, "4 - Three D");
    led->put("BorderStyle", 3);
    EXPECT_EQ(led->displayString(control::DISPID_BORDERSTYLE), "3 - Raised");
    EXPECT_EQ(led->displayString(control::DISPID_FONT), "Arial");
    led->put("Style", 1);
    EXPECT_EQ(led->displayString(CLedCtrl::kDispStyle), "Rectangle");
}

TEST_F(LedTest, WritingTheCurrentBorderStyleDoesNothing) {
    led->put("BorderStyle", 0);
    EXPECT_FALSE(led->isModified());
    led->put("BorderStyle", 3);
    EXPECT_TRUE(led->isModified());
}

TEST_F(LedTest, WiredRunFiresItsEventsInOrder) {
    led->put("InvalidProperty", 6);
    // Drops whatever the setup write fired, so the exact comparison below sees one run.
    events.clear();
    led->put("Value", 1);
    EXPECT_EQ(events,
              (Events{"RunBlock", "ErrorOut", "DataTrue(0)", "ValidateGroup(4)", "ControlOut"}));
    EXPECT_TRUE(led->value());
    events.clear();
    led->put("Value", 0);
    EXPECT_EQ(events,
              (Events{"RunBlock", "ErrorOut", "DataFalse(0)", "ValidateGroup(5)", "ControlOut"}));
}

TEST_F(LedTest, WiredValueWaitsForTheRun) {
    led->put("InvalidProperty", 7); // ControlIn wired
    led->put("Value", 1);
    EXPECT_FALSE(led->value()) << "nothing visible before the run";
    EXPECT_TRUE(led->pendingValue());
    led->put("ControlIn", true);
    EXPECT_TRUE(led->value());
}

TEST_F(LedTest, CancelledRunKeepsTheLampAsItWas) {
    // The handler cancels while RunBlock is still being fired. The run then ends with
    // ValidateGroup(0): no ErrorOut, data event or ControlOut follows, and the shown value stays
    // off.
    led->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant>) {
        if (id == CLedCtrl::kRunBlock) led->put("CancelBlock", true);
    }));
    led->put("OrvaneInfo", 6, true);
    events.clear();
    led->put("Value", 1);
    EXPECT_EQ(events, (Events{"RunBlock", "ValidateGroup(0)"}));
    EXPECT_FALSE(led->value());
}

TEST_F(LedTest, WiredStyleErrorIsAStatusCode) {
    led->put("OrvaneInfo", 6, true);
    // Outside wired mode a bad Style throws; here the write returns normally and leaves a negative
    // HRESULT in StatusCode, hence the signed cast.
    led->put("Style", 5);
    EXPECT_EQ(led->get("StatusCode").i4(), static_cast<std::int32_t>(TYPE_E_TYPEMISMATCH));
    EXPECT_FALSE(led->style());
}

TEST_F(LedTest, ColorChangeKeepsValueAndPendingValue) {
    // This must come before ControlIn is marked as wired, or the write would stay pending and the
    // lamp would not be on.
    led->put("Value", 1);
    led->put("OrvaneInfo", 6, true);
    led->put("InvalidProperty", 7);
    led->put("Value", 0); // pending off, shown on
    std::vector<DispId> changes;
    led->setPropertyChangedListener([&](DispId d) { changes.push_back(d); });
    const int updates = led->lampUpdates();
    // The lamp still shows on, so ColorOn is the visible colour and one redraw is due. That redraw
    // must not turn the pending off state into the shown one.
    led->put("ColorOn", 0x00FF00);
    EXPECT_EQ(led->lampUpdates(), updates + 1);
    EXPECT_TRUE(led->value());
    EXPECT_FALSE(led->pendingValue());
    EXPECT_EQ(changes, (std::vector<DispId>{1}));
    led->put("ColorOn", 0x00FF00);
    EXPECT_EQ(led->lampUpdates(), updates + 1) << "the current colour does nothing";
    gfx::Bitmap picture = control::renderControl(*led, {32, 32});
    EXPECT_EQ(picture.colorAt(16, 16), 0x00FF00u);
}

// A Led in a window: direct redraws change the window's pixels in place.
class LedWindowTest : public LedTest {
protected:
    void SetUp() override {
        window::WindowCreation creation;
        creation.rect = {0, 0, 32, 32};
        win = &desktop.createWindow(creation);
        led->attachWindow(win);
        // Paints the first picture at once, because the tests read client pixels directly and need
        // no paint to be outstanding when they check needsPaint().
        win->invalidateRect();
        win->updateWindow();
    }
    gfx::Color at(int x, int y) const { return win->clientPixels().colorAt(x, y); }
    window::Desktop desktop;
    window::Window* win = nullptr;
};

TEST_F(LedWindowTest, ValueAndColourRedrawTheLampDirectly) {
    EXPECT_EQ(led->ledRect(), (gfx::Rect{2, 2, 30, 30}));
    EXPECT_EQ(at(16, 16), 0x80u);
    led->put("Value", 1);
    EXPECT_FALSE(win->needsPaint()) << "drawn in place, not invalidated";
    EXPECT_EQ(at(16, 16), 0xFFu);
    led->put("ColorOn", 0xFF0000);
    EXPECT_EQ(at(16, 16), 0xFF0000u);
}

TEST_F(LedWindowTest, LabelTextChangeRepaintsTheLamp) {
    // The lamp is on so that OnLabel is the label being drawn; clearing the flag next ties the
    // later isModified() check to the label writes.
    led->put("Value", 1);
    led->setModifiedFlag(false);
    const gfx::Bitmap before = win->clientPixels();
    Ref<Dispatch> label = led->get("OnLabel").dispatch();
    label->put("Color", 0xFFFFFF);
    label->put("Text", "ON");
    EXPECT_TRUE(led->isModified());
    int changed = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            changed += win->clientPixels().pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(changed, 10) << "the text is drawn on the lamp";
}

TEST_F(LedWindowTest, FocusedRoundLampPostsAFocusMessage) {
    win->setFocus();
    // Drains what taking the focus posted, so the single message counted below comes from the
    // repaint.
    desktop.dispatchPostedMessages();
    win->invalidateRect();
    win->updateWindow();
    EXPECT_EQ(desktop.pendingMessages(), 1u) << "WM_SETFOCUS redraws the focus rectangle";
}

TEST(LedLifetimeTest, LabelHeldByAScriptOutlivesTheLed) {
    // Declared outside the block so that the label reference survives the closing brace, where the
    // test lets go of the control.
    Ref<Dispatch> label;
    {
        Ref<CLedCtrl> led = makeRef<CLedCtrl>();
        label = led->get("OffLabel").dispatch();
        EXPECT_EQ(led->get("OffLabel").dispatch().get(), label.get()) << "the same object";
    }
    label->put("Text", "still here"); // the owner is gone: nothing is reported
    EXPECT_EQ(label->get("Text").bstr(), "still here");
}

} // namespace
} // namespace korvex::testing
