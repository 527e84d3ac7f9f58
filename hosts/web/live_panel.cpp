/*
 * Hosts a panel on a headless desktop: the constructor gives each showing control a window,
 * apply() turns client messages into desktop input, iterate() advances the runner, and capture()
 * composites the result and compares it with the previous picture. A non-empty stopReason_ is what
 * marks the panel as stopped; it ends iteration but not input or capture. The destructor undoes
 * the constructor's attachments while both panel and desktop still exist.
 */
#include "web/live_panel.h"

#include "core/control/control_base.h"
#include "core/gfx/system_colors.h"
#include "core/host/headless_container.h"
#include "core/window/virtual_keys.h"
#include "panel/panel.h"
#include "web/changed_rects.h"

#include <type_traits>
#include <utility>

namespace korvex::web {

using window::MouseButton;

// panel_ is declared before desktop_, so it already holds the panel when its size is read. The
// panel must not be null.
LivePanel::LivePanel(std::unique_ptr<panel::Panel> panel)
    : panel_(std::move(panel)), desktop_(panel_->size()) {
    desktop_.setBackground(gfx::translateColor(panel_->background()));
    if (host::HeadlessContainer* container = panel_->container()) container->setDesktop(&desktop_);
    for (const panel::PanelControl& pc : panel_->controls()) {
        // Controls skipped here never get a window on this desktop, so they are neither painted
        // nor reached by input.
        if (!pc.control || !pc.visibleAtRunTime || pc.rect.width() <= 0 || pc.rect.height() <= 0)
            continue;
        window::Window& win = desktop_.createWindow({.rect = pc.rect});
        pc.control->attachWindow(&win);
        win.invalidateRect();
        windows_.push_back(win.handle());
    }
}

LivePanel::~LivePanel() {
    // Only controls still attached to this desktop are detached; one that has since been given a
    // window elsewhere keeps it. Detaching comes before the windows are destroyed, so no control
    // is left pointing at a dead window.
    for (const panel::PanelControl& pc : panel_->controls())
        if (pc.control && pc.control->window() != nullptr &&
            &pc.control->window()->desktop() == &desktop_)
            pc.control->attachWindow(nullptr);
    for (window::WindowHandle w : windows_)
        desktop_.destroyWindow(w);
    if (host::HeadlessContainer* container = panel_->container()) container->setDesktop(nullptr);
}

const std::string& LivePanel::title() const {
    return panel_->title();
}

void LivePanel::iterate() {
    if (stopped()) return;
    try {
        panel_->runner().iterate();
        // Counted only after the runner returns, so an iteration that throws does not raise the
        // number.
        ++iterations_;
    } catch (const std::exception& e) {
        stopReason_ = e.what();
    }
    // A reason taken from an exception wins over the runner's own. The fallback text is needed
    // because an empty reason would leave stopped() false.
    if (stopReason_.empty() && panel_->runner().stopRequested()) {
        stopReason_ = panel_->runner().report().stopReason;
        if (stopReason_.empty()) stopReason_ = "stopped";
    }
}

// Sends only the differences between the message's modifier flags and the desktop's key state.
// With Control held on the desktop and only kShift in the message, Shift goes down and Control
// goes up. This catches up on modifier changes that were never sent as key messages.
void LivePanel::syncModifiers(unsigned modifiers) {
    const std::pair<unsigned, int> keys[] = {
        {kShift, window::VK_SHIFT}, {kControl, window::VK_CONTROL}, {kAlt, window::VK_MENU}};
    for (const auto& [modifier, vk] : keys) {
        const bool held = (modifiers & modifier) != 0;
        if (held && !desktop_.isKeyDown(vk)) desktop_.keyDown(vk);
        if (!held && desktop_.isKeyDown(vk)) desktop_.keyUp(vk);
    }
}

void LivePanel::apply(const ClientMessage& message) {
    std::visit(
        [this](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, MouseMessage>) {
                syncModifiers(m.modifiers);
                switch (m.action) {
                case MouseAction::Move:
                    desktop_.mouseMove(m.point);
                    break;
                case MouseAction::Down:
                    // The move comes first so that the desktop has the pointer at this point
                    // before the button goes down.
                    desktop_.mouseMove(m.point);
                    desktop_.mouseDown(m.point, m.button);
                    break;
                case MouseAction::Up:
                    desktop_.mouseUp(m.point, m.button);
                    break;
                case MouseAction::DoubleClick:
                    desktop_.doubleClickDown(m.point, m.button);
                    break;
                }
            } else if constexpr (std::is_same_v<M, WheelMessage>) {
                syncModifiers(m.modifiers);
                desktop_.mouseWheel(m.point, m.delta);
            } else if constexpr (std::is_same_v<M, KeyMessage>) {
                if (m.virtualKey == 0) return;
                const bool modifierKey = m.virtualKey == window::VK_SHIFT ||
                                         m.virtualKey == window::VK_CONTROL ||
                                         m.virtualKey == window::VK_MENU;
                // A modifier's own message skips the sync: a Shift press that already carries
                // kShift would otherwise be pressed twice, once by the sync and once below.
                if (!modifierKey) syncModifiers(m.modifiers);
                // Repeated downs all pass, but an up passes only for a key the desktop holds, so
                // an up without its down is dropped.
                if (m.down)
                    desktop_.keyDown(m.virtualKey);
                else if (desktop_.isKeyDown(m.virtualKey))
                    desktop_.keyUp(m.virtualKey);
            } else if constexpr (std::is_same_v<M, CharacterMessage>) {
                desktop_.typeCharacter(m.character);
            } else if constexpr (std::is_same_v<M, BlurMessage>) {
                // The keys and buttons held go up elsewhere.
                syncModifiers(0);
                if (desktop_.capture() != window::kNoWindow) desktop_.releaseCapture();
            }
        },
        message);
}

std::vector<gfx::Rect> LivePanel::capture() {
    // Pending work is pumped before compositing, so the picture includes the effect of input
    // applied just before.
    desktop_.pump();
    auto now = std::make_shared<const gfx::Bitmap>(desktop_.composite());
    std::vector<gfx::Rect> changed = changedRects(*picture_, *now);
    // The old bitmap is replaced, not painted over, so whoever still shares it keeps an unchanged
    // picture.
    picture_ = std::move(now);
    return changed;
}

} // namespace korvex::web
