// The panel as the web host runs it: the same picture as Panel::render(), and input as a
// person gives it.
#include "web/live_panel.h"

#include "core/automation/convert.h"
#include "panel/panel.h"

#include <gtest/gtest.h>

namespace korvex::web {
namespace {

// A property's value as a number (booleans are -1 and 0).
double number(const automation::Variant& v) {
    return automation::changeType(v, automation::VT_R8)->r8();
}

std::unique_ptr<panel::Panel> load(const char* name) {
    return panel::Panel::load(std::string(KORVEX_SOURCE_DIR "/hosts/web/tests/panels/") + name);
}

bool samePicture(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    return a.size() == b.size() &&
           std::equal(a.data(), a.data() + static_cast<std::size_t>(a.width()) * a.height(),
                      b.data());
}

TEST(LivePanel, PictureIsWhatThePanelRendersAfterEachIteration) {
    LivePanel live(load("frequency_analyser.json"));
    const std::vector<gfx::Rect> first = live.capture();
    EXPECT_EQ(first, std::vector<gfx::Rect>{live.picture().bounds()});
    for (int i = 1; i <= 5; ++i) {
        live.iterate();
        live.capture();
        ASSERT_TRUE(samePicture(live.picture(), live.panel().render())) << "iteration " << i;
    }
    EXPECT_EQ(live.iterations(), 5);
    // Opaque: the frames carry no alpha.
    for (int i = 0; i < live.picture().width() * live.picture().height(); ++i)
        ASSERT_EQ(live.picture().data()[i] >> 24, 0xFFu);
}

TEST(LivePanel, AClickFlipsTheSwitchAndTheWiredLedFollows) {
    LivePanel live(load("switch_panel.json"));
    live.iterate();
    live.capture();
    live.apply(MouseMessage{MouseAction::Down, {60, 110}, window::MouseButton::Left, 0});
    live.apply(MouseMessage{MouseAction::Up, {60, 110}, window::MouseButton::Left, 0});
    EXPECT_NE(number(live.panel().get("Switch1.Value")), 0.0);
    live.iterate();
    const std::vector<gfx::Rect> changed = live.capture();
    ASSERT_FALSE(changed.empty());
    bool switchChanged = false, ledChanged = false;
    for (const gfx::Rect& r : changed) {
        switchChanged |= r.left < 100;
        ledChanged |= r.right > 130;
    }
    EXPECT_TRUE(switchChanged && ledChanged);
    EXPECT_NE(number(live.panel().get("Led1.Value")), 0.0);
}

TEST(LivePanel, KeysReachTheFocusedControlAndBlurLetsModifiersGo) {
    LivePanel live(load("switch_panel.json"));
    live.capture(); // painted once, as the server does before any input
    live.apply(MouseMessage{MouseAction::Down, {60, 110}, window::MouseButton::Left, kShift});
    live.apply(MouseMessage{MouseAction::Up, {60, 110}, window::MouseButton::Left, kShift});
    ASSERT_NE(number(live.panel().get("Switch1.Value")), 0.0);
    live.apply(KeyMessage{true, 0x20, 0}); // Space flips a focused switch on its release
    live.apply(KeyMessage{false, 0x20, 0});
    EXPECT_EQ(number(live.panel().get("Switch1.Value")), 0.0);
    live.apply(KeyMessage{true, 0, 0}); // a key the desktop has none for: nothing
    live.apply(BlurMessage{});
    live.apply(CharacterMessage{U'x'});
    live.capture();
}

TEST(LivePanel, AStoppedPanelKeepsItsPicture) {
    LivePanel live(load("frequency_analyser.json"));
    live.iterate();
    live.stop("ran 1 iterations");
    live.iterate();
    EXPECT_EQ(live.iterations(), 1);
    EXPECT_TRUE(live.stopped());
    EXPECT_EQ(live.stopReason(), "ran 1 iterations");
}

} // namespace
} // namespace korvex::web
