// The container routes its controls' accelerators: Alt and a caption's mnemonic reach the
// control that has it, whichever control has the focus.
#include "core/automation/events.h"
#include "core/host/headless_container.h"
#include "core/registry/class_table.h"
#include "core/window/desktop.h"
#include "core/window/virtual_keys.h"
#include "core/window/window.h"
#include "discrete/toggle_switch.h"

#include <gtest/gtest.h>

#include <deque>

namespace korvex::host {
namespace {

using namespace window;
using automation::Ref;

class AcceleratorRoutingTest : public ::testing::Test {
protected:
    struct Placed {
        Ref<control::ControlBase> control;
        Window* window = nullptr;
    };

    // A control of the class with `caption`, in a window of its own to the right of the last.
    Placed& place(std::string_view progId, const std::string& caption) {
        Ref<control::ControlBase> c = registry::ClassTable::instance().create(progId);
        c->setSite(container.createSite(caption));
        c->resetState();
        c->setCaption(caption);
        const gfx::Size size = c->extent();
        Window& w = desktop.createWindow({.rect = {nextX, 0, nextX + size.cx, size.cy}});
        nextX += size.cx + 4;
        c->attachWindow(&w);
        placed.push_back({c, &w});
        return placed.back();
    }
    static discrete::CToggleSwCtrl& toggle(const Placed& p) {
        return static_cast<discrete::CToggleSwCtrl&>(*p.control);
    }
    // Alt held while the key is pressed: WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP.
    void altPress(int key) {
        desktop.keyDown(VK_MENU);
        desktop.pressKey(key);
        desktop.keyUp(VK_MENU);
    }

    void TearDown() override {
        for (Placed& p : placed)
            p.control->attachWindow(nullptr);
    }

    Desktop desktop{{600, 300}};
    HeadlessContainer container{&desktop};
    std::deque<Placed> placed; // stable references
    int nextX = 0;
};

TEST_F(AcceleratorRoutingTest, AltMnemonicFlipsAnUnfocusedToggleSwitchOncePerPress) {
    Placed& pump = place("KORVEX.ToggleSwitchCtrl", "&Pump");
    Placed& slider = place("KORVEX.sliderCtrl", "&Gain");
    int flips = 0;
    pump.control->events().connect(automation::makeRef<automation::CallbackSink>(
        [&](automation::DispId id, std::span<automation::Variant>) {
            flips += id == discrete::CToggleSwCtrl::kToggleStateChanged;
        }));
    slider.window->setFocus();

    altPress('P');
    EXPECT_TRUE(toggle(pump).value());
    EXPECT_EQ(flips, 1) << "one flip per press";
    EXPECT_TRUE(slider.window->hasFocus()) << "a switch's mnemonic does not move the focus";

    altPress('P');
    EXPECT_FALSE(toggle(pump).value());
    EXPECT_EQ(flips, 2);

    desktop.pressKey('P');
    EXPECT_FALSE(toggle(pump).value()) << "without Alt the letter is no mnemonic";
    altPress('Q');
    EXPECT_EQ(flips, 2);
}

TEST_F(AcceleratorRoutingTest, AnInputGaugesMnemonicTakesTheFocusFromAnotherControl) {
    Placed& pump = place("KORVEX.ToggleSwitchCtrl", "&Pump");
    Placed& knob = place("KORVEX.KnobCtrl", "&Trim");
    pump.window->setFocus();
    altPress('T');
    EXPECT_TRUE(knob.window->hasFocus());
    EXPECT_FALSE(toggle(pump).value()) << "the focused switch never saw the key";

    // The focused control's own mnemonic still reaches it the ordinary way.
    pump.window->setFocus();
    altPress('P');
    EXPECT_TRUE(toggle(pump).value());
    EXPECT_TRUE(pump.window->hasFocus());

    // Also when no control has the focus at all.
    desktop.setFocus(kNoWindow);
    altPress('T');
    EXPECT_TRUE(knob.window->hasFocus());
}

TEST_F(AcceleratorRoutingTest, HiddenAndDisabledControlsAreSkippedAndSharedMnemonicsTakeTurns) {
    Placed& first = place("KORVEX.sliderCtrl", "&Level");
    Placed& second = place("KORVEX.sliderCtrl", "&Limit");
    Placed& hidden = place("KORVEX.ToggleSwitchCtrl", "&Heat");
    Placed& disabled = place("KORVEX.ToggleSwitchCtrl", "&Fan");
    hidden.window->show(false);
    disabled.window->enable(false);
    first.window->setFocus();

    altPress('H');
    altPress('F');
    EXPECT_FALSE(toggle(hidden).value());
    EXPECT_FALSE(toggle(disabled).value());

    altPress('L');
    EXPECT_TRUE(second.window->hasFocus()) << "the search starts after the focused control";
    altPress('L');
    EXPECT_TRUE(first.window->hasFocus()) << "and wraps around";
}

TEST_F(AcceleratorRoutingTest, AControlLeavingItsSiteIsNoLongerRouted) {
    Placed& pump = place("KORVEX.ToggleSwitchCtrl", "&Pump");
    desktop.setFocus(kNoWindow);
    pump.control->setSite(nullptr); // out of the container
    altPress('P');
    EXPECT_FALSE(toggle(pump).value());

    // Another container on the same desktop routes only its own controls.
    HeadlessContainer other(&desktop);
    pump.control->setSite(other.createSite("Pump"));
    altPress('P');
    EXPECT_TRUE(toggle(pump).value());
    EXPECT_EQ(placed.size(), 1u);
}

} // namespace
} // namespace korvex::host
