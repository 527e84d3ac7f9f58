/*
 * Checks the toggle switch's behaviour: what flips it, which events that fires and when the
 * reported value follows the shown one. Property writes, clicks on the lever, Enter, Space and the
 * caption's mnemonic all lead to a flip, which fires ToggleStateChanged once. In wired mode a flip
 * also involves a block run; one made inside a run shows at once, but `value()` reports it after
 * the run has ended. The tests drive a simulated desktop and compare the fixture's `events` log,
 * while `onEvent` lets a test act in the middle of a run.
 */
#include "discrete_fixture.h"

#include "core/window/cursor_pictures.h"
#include "core/window/virtual_keys.h"
#include "discrete/toggle_switch.h"
#include "resources/cursors.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using discrete::CToggleSwCtrl;
using namespace window;

class ToggleSwitchTest : public ::testing::Test, protected DiscreteFixture<CToggleSwCtrl> {
protected:
    // In a 36 x 63 window with the focus (the default size).
    void showFocused() {
        showInWindow({36, 63});
        win->setFocus();
        // The focus change posts messages; they are handled here and the log is cleared
        // afterwards, so a test starts with its own events and no leftover redraw.
        desktop.dispatchPostedMessages();
        events.clear();
    }
    // A point inside the lever and one on the socket beside it.
    gfx::Point onLever() const {
        // The region need not fill its bounding box, so the centre is checked as well. EXPECT is
        // used because ASSERT needs a function that returns void.
        const gfx::Rect box = control->leverRegion().boundingBox();
        const gfx::Point p{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        EXPECT_TRUE(control->leverRegion().contains(p));
        return p;
    }
};

TEST_F(ToggleSwitchTest, NewSwitchIsGreyVerticalOffAndTheDefaultSize) {
    EXPECT_EQ(control->extent(), (gfx::Size{36, 63}));
    EXPECT_EQ(control->get("ColorOn").ui4(), 0x888888u);
    EXPECT_EQ(control->get("ColorOff").ui4(), 0x9F9F9Fu);
    EXPECT_FALSE(control->get("Style").boolean());
    EXPECT_FALSE(control->get("Value").boolean());
    EXPECT_EQ(control->borderStyle(), 0);
    // The size at 15 units a pixel: 36 * 15 = 540 for the width and 63 * 15 = 945 for the height.
    EXPECT_EQ(control->get("OrvaneInfo", 1).i4(), 540);
    EXPECT_EQ(control->get("OrvaneInfo", 2).i4(), 945);
    EXPECT_EQ(control->styleDisplayString(), "0 - Vertical");

    control->put("ColorOn", 1);
    control->resetState();
    EXPECT_EQ(control->colorOn(), 0x888888u) << "reset restores the grey switch";
    EXPECT_EQ(control->colorOff(), 0x9F9F9Fu);
}

TEST_F(ToggleSwitchTest, ValueWritesFlipOnTheLowestBitAndFireOncePerChange) {
    control->put("Value", true); // -1
    EXPECT_TRUE(control->value());
    EXPECT_EQ(events, (Events{"ToggleStateChanged(1)"}));
    // 1 and 3 both have the lowest bit set, so for a switch that is already on they are no change.
    control->put("Value", 1);
    control->put("Value", 3);
    EXPECT_EQ(events.size(), 1u) << "the current state fires nothing";
    control->put("Value", 2); // even: off
    EXPECT_FALSE(control->value());
    EXPECT_EQ(events.back(), "ToggleStateChanged(0)");
}

TEST_F(ToggleSwitchTest, DisabledSwitchIgnoresEveryInputPath) {
    showFocused();
    control->put("Caption", "&Pump");
    control->put("Enabled", false);
    // The property write, the click and the key are each tried while disabled. None may flip the
    // switch, fire an event or leave a status code.
    control->put("Value", 1);
    desktop.click(win->clientToScreen(onLever()));
    desktop.pressKey(VK_SPACE);
    EXPECT_FALSE(control->value());
    EXPECT_FALSE(control->shownState());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(control->statusCode(), 0) << "ignored without error";
}

TEST_F(ToggleSwitchTest, ClickOnTheLeverFlipsAndClickBesideItDoesNot) {
    showFocused();
    ASSERT_FALSE(control->leverRegion().empty());
    // The window's corner lies outside the lever, whose box starts at (5, 31) when the switch is
    // off.
    const gfx::Point beside{1, 1};
    ASSERT_FALSE(control->leverRegion().contains(beside));

    desktop.click(win->clientToScreen(beside));
    EXPECT_FALSE(control->value());
    EXPECT_EQ(events, (Events{"MouseDown", "MouseUp", "Click"})) << "the platform's handling";

    events.clear();
    desktop.click(win->clientToScreen(onLever()));
    EXPECT_TRUE(control->value());
    EXPECT_EQ(events.front(), "ToggleStateChanged(1)");
    EXPECT_EQ(std::count(events.begin(), events.end(), "MouseDown"), 0)
        << "a press on the lever skips the platform's handling";
    // The region has moved with the flip: its top was 31 with the lever down and is near 4 with
    // the lever up.
    EXPECT_TRUE(control->leverRegion().boundingBox().top < 20) << "the lever now points up";
}

TEST_F(ToggleSwitchTest, EnterAndSpaceFlipOnKeyUp) {
    showFocused();
    desktop.keyDown(VK_RETURN);
    EXPECT_FALSE(control->value()) << "nothing on key down";
    desktop.keyUp(VK_RETURN);
    EXPECT_TRUE(control->value());
    desktop.pressKey(VK_SPACE);
    EXPECT_FALSE(control->value());
    // A key that is neither Enter nor Space must leave the state alone; the two counts below then
    // show one flip for each real press.
    desktop.pressKey('A');
    EXPECT_FALSE(control->value());
    EXPECT_EQ(std::count(events.begin(), events.end(), "ToggleStateChanged(1)"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ToggleStateChanged(0)"), 1);
}

TEST_F(ToggleSwitchTest, MnemonicIsAnAcceleratorTableAndFlipsOncePerPress) {
    control->put("Caption", "&Pump");
    // The table is available before there is a window. It has two entries, one for the virtual
    // key, which uses the capital letter, and one for the typed character in lower case.
    const AcceleratorTable table = control->keyboardAccelerators();
    EXPECT_EQ(table.entries(),
              (std::vector<Accelerator>{{FVIRTKEY | FALT, 'P', CToggleSwCtrl::kMnemonicCommand},
                                        {FALT, 'p', CToggleSwCtrl::kMnemonicCommand}}));
    showFocused();
    // Alt stays down until the keyUp below, so the letters in between arrive as system key
    // messages.
    desktop.keyDown(VK_MENU);
    desktop.pressKey('P'); // WM_SYSKEYDOWN 'P', WM_SYSCHAR 'p', WM_SYSKEYUP
    // The key and its character both match the table. If each of them flipped the switch, it would
    // end up off again.
    EXPECT_TRUE(control->value());
    EXPECT_EQ(events, (Events{"ToggleStateChanged(1)"})) << "one flip for the key and its character";
    desktop.pressKey('Q');
    EXPECT_TRUE(control->value()) << "another letter is no mnemonic";
    desktop.pressKey('P');
    desktop.keyUp(VK_MENU);
    EXPECT_FALSE(control->value());

    // A host that routes only the character of the mnemonic.
    Message character{win->handle(), WM_SYSCHAR, 'p', kKeyDataAltDown};
    EXPECT_TRUE(control->onMnemonic(character));
    EXPECT_TRUE(control->value());
}

TEST_F(ToggleSwitchTest, CaptionsWithoutAMnemonic) {
    // A doubled ampersand is literal text and a trailing one marks no letter, so neither gives a
    // mnemonic. In "A && &b" the pair is skipped and b is found. For a digit, both entries hold
    // the same code.
    const std::pair<const char*, std::vector<Accelerator>> cases[] = {
        {"Pump", {}},
        {"Salt && Pepper", {}},
        {"Trailing &", {}},
        {"A && &b", {{FVIRTKEY | FALT, 'B', 1}, {FALT, 'b', 1}}},
        {"&7", {{FVIRTKEY | FALT, '7', 1}, {FALT, '7', 1}}},
        {"&\u00e9t\u00e9", {{FALT, 0xE9, 1}}}, // no key types it: the character only
    };
    for (const auto& [caption, expected] : cases) {
        control->put("Caption", caption);
        EXPECT_EQ(control->keyboardAccelerators().entries(), expected) << caption;
    }
}

TEST_F(ToggleSwitchTest, PressCursorOverTheLeverOnly) {
    showFocused();
    desktop.mouseMove(win->clientToScreen(onLever()));
    EXPECT_EQ(desktop.cursor(), resources::pressCursor());
    EXPECT_EQ(desktop.cursor().name, "presscursor");

    // The desktop shows the picture with its hot spot (the fingertip) on the cursor position.
    const gfx::Point at = desktop.cursorPos();
    const gfx::Bitmap screen = compositeWithCursor(desktop);
    EXPECT_EQ(screen.colorAt(at.x, at.y), 0u) << "the fingertip's outline";
    // One pixel right and two down from the hot spot lies inside the outline, so a picture drawn
    // at the wrong offset would fail here.
    EXPECT_EQ(screen.colorAt(at.x + 1, at.y + 2), 0xFFFFFFu) << "the finger";
    keepPicture(screen, "switch_press_cursor");

    desktop.mouseMove(win->clientToScreen({1, 1}));
    EXPECT_EQ(desktop.cursor(), Cursor::arrow());
    const gfx::Bitmap plain = compositeWithCursor(desktop);
    const gfx::Bitmap composite = desktop.composite();
    // Compares width * height pixels in one pass from row 0, which relies on the rows following
    // each other without gaps.
    EXPECT_TRUE(std::equal(plain.row(0), plain.row(0) + plain.width() * plain.height(),
                           composite.row(0)))
        << "no picture for the arrow";
}

TEST_F(ToggleSwitchTest, StyleAcceptsExactlyZeroAndOne) {
    try {
        // True arrives as -1. Value accepts that through its lowest bit, but Style compares the
        // whole number and refuses it.
        control->put("Style", true); // -1
        FAIL();
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), CTL_E_INVALIDPROPERTYVALUE);
        EXPECT_EQ(e.helpContext(), 103u);
        EXPECT_EQ(e.description(), "Style must be 0 (vertical) or 1 (horizontal)");
    }
    std::vector<DispId> changes;
    control->setPropertyChangedListener([&](DispId d) { changes.push_back(d); });
    control->put("Style", 1);
    EXPECT_TRUE(control->style());
    EXPECT_EQ(changes, (std::vector<DispId>{4}));
    EXPECT_EQ(control->styleDisplayString(), "1 - Horizontal");

    // In wired mode the bad write no longer throws: the error goes to the status code and the
    // style stays horizontal.
    control->put("OrvaneInfo", 6, true);
    control->put("Style", 2);
    EXPECT_EQ(control->statusCode(), static_cast<std::int32_t>(TYPE_E_TYPEMISMATCH));
    EXPECT_TRUE(control->style());
}

TEST_F(ToggleSwitchTest, ColourWritesInvalidateOnlyTheStateShown) {
    const int before = control->invalidationCount();
    // The off state is on show, so a new on colour changes nothing visible; the ColorOff write
    // that follows needs exactly one invalidation.
    control->put("ColorOn", 0x0000FF);
    EXPECT_EQ(control->invalidationCount(), before) << "the switch is off";
    control->put("ColorOff", 0x00FF00);
    EXPECT_EQ(control->invalidationCount(), before + 1);
    EXPECT_TRUE(control->isModified());
}

TEST_F(ToggleSwitchTest, WiredRunFiresItsEventsAndValueSettlesAfterIt) {
    control->put("InvalidProperty", 6);
    events.clear();
    bool valueDuringRun = true;
    // Reads the value while RunBlock is being fired. The flip came before the run, as the event
    // order shows, so the new state is already reported.
    onEvent = [&](DispId id) {
        if (id == CToggleSwCtrl::kRunBlock) valueDuringRun = control->value();
    };
    control->put("Value", 1);
    EXPECT_EQ(events, (Events{"ToggleStateChanged(1)", "RunBlock", "ErrorOut", "DataReady(0)",
                              "ControlOut"}));
    EXPECT_TRUE(valueDuringRun) << "written outside a run: reported at once";
    EXPECT_TRUE(control->value());
}

TEST_F(ToggleSwitchTest, FlipDuringARunIsReportedWhenTheRunEnds) {
    control->put("OrvaneInfo", 6, true);
    // Starts as true so that the later check for false also proves that the handler ran.
    bool reportedInRun = true;
    onEvent = [&](DispId id) {
        if (id != CToggleSwCtrl::kRunBlock) return;
        // Writes from inside the run. The lever moves at once, but no second run starts, and the
        // reported value waits for the current run to finish.
        control->put("Value", 1); // no nested run
        reportedInRun = control->value();
    };
    control->put("EnabledState", true); // slot 3: runs the block
    EXPECT_TRUE(control->shownState());
    EXPECT_FALSE(reportedInRun) << "Value keeps the old state while the run is in progress";
    EXPECT_TRUE(control->value());
    EXPECT_EQ(std::count(events.begin(), events.end(), "RunBlock"), 1);
}

TEST_F(ToggleSwitchTest, CancelledRunStillSettlesTheReportedState) {
    control->put("OrvaneInfo", 6, true);
    onEvent = [&](DispId id) {
        if (id == CToggleSwCtrl::kRunBlock) {
            // The flip comes before the cancel, so its event falls between RunBlock and
            // ValidateGroup(0). Cancelling drops ErrorOut, DataReady and ControlOut but does not
            // undo the flip.
            control->put("Value", 1);
            control->put("CancelBlock", true);
        }
    };
    events.clear();
    control->put("EnabledState", true);
    EXPECT_EQ(events, (Events{"RunBlock", "ToggleStateChanged(1)", "ValidateGroup(0)"}));
    EXPECT_TRUE(control->value());
}

TEST_F(ToggleSwitchTest, SpaceInWiredModeRunsTheBlockTwice) {
    showFocused();
    control->put("OrvaneInfo", 6, true);
    events.clear();
    desktop.pressKey(VK_SPACE);
    EXPECT_TRUE(control->value());
    // One press gives two runs but a single state change, so runs and flips are counted
    // separately.
    EXPECT_EQ(std::count(events.begin(), events.end(), "RunBlock"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ToggleStateChanged(1)"), 1);

    control->put("InvalidProperty", 7); // ControlIn wired: the key alone runs nothing
    events.clear();
    desktop.pressKey(VK_SPACE);
    EXPECT_EQ(std::count(events.begin(), events.end(), "RunBlock"), 0);
}

TEST_F(ToggleSwitchTest, EnabledStateIsABlockInput) {
    // Marks the input as not valid; writing EnabledState below makes it valid again and starts a
    // run, even though the write disables the switch.
    control->put("InvalidProperty", 13);
    EXPECT_FALSE(control->propertyValid(13));
    events.clear();
    control->put("EnabledState", false);
    EXPECT_FALSE(control->enabled());
    EXPECT_TRUE(control->propertyValid(13));
    EXPECT_EQ(events.front(), "RunBlock");
}

TEST_F(ToggleSwitchTest, ShowControlSetsTheExtendedVisible) {
    control->put("ShowControl", false);
    EXPECT_FALSE(site->visible());
    control->put("ShowControl", true);
    EXPECT_TRUE(site->visible());

    // Made without the fixture's site, so there is no container object whose visibility could be
    // set.
    Ref<CToggleSwCtrl> alone = makeRef<CToggleSwCtrl>();
    EXPECT_NO_THROW(alone->put("ShowControl", false)) << "no extended control: nothing happens";
}

TEST_F(ToggleSwitchTest, LabelChangeRedrawsTheSwitchInPlace) {
    showFocused();
    control->setModifiedFlag(false);
    const int redraws = control->switchRedraws();
    // The switch is off, so OffLabel is the label on show and its new text has to be drawn
    // straight away.
    Ref<Dispatch> label = control->get("OffLabel").dispatch();
    label->put("Text", "OFF");
    EXPECT_EQ(control->switchRedraws(), redraws + 1);
    EXPECT_TRUE(control->isModified());
    EXPECT_FALSE(win->needsPaint()) << "drawn in place, not invalidated";
    EXPECT_TRUE(events.empty()) << "no event, no state change";
}

} // namespace
} // namespace korvex::testing
