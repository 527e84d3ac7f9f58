// The ToggleSwitch's input: the press cursor over the lever, a click on the lever, Enter and
// Space, and the caption's mnemonic as an accelerator table.
#include "discrete/toggle_switch.h"

#include "core/window/desktop.h"
#include "core/window/mnemonic.h"
#include "core/window/virtual_keys.h"
#include "core/window/window.h"
#include "resources/cursors.h"

namespace korvex::discrete {

using namespace window;

AcceleratorTable CToggleSwCtrl::keyboardAccelerators() const {
    return mnemonicAccelerators(caption(), kMnemonicCommand);
}

bool CToggleSwCtrl::onMnemonic(const Message& message) {
    if (message.id == WM_SYSKEYUP) {
        mnemonicKeyDown_ = false;
        return false;
    }
    if (!keyboardAccelerators().translate(message)) return false;
    if (message.id == WM_SYSCHAR && mnemonicKeyDown_) {
        // The character typed by the key press that has already flipped the switch.
        mnemonicKeyDown_ = false;
        return true;
    }
    mnemonicKeyDown_ = message.id == WM_SYSKEYDOWN;
    flip(shownState_ == 0 ? 1 : 0);
    return true;
}

void CToggleSwCtrl::showCursorFor(gfx::Point client) {
    if (window() == nullptr) return;
    window()->desktop().setCursor(leverRegion_.contains(client) ? resources::pressCursor()
                                                                : Cursor::arrow());
}

bool CToggleSwCtrl::onMessage(const Message& message) {
    switch (message.id) {
    case WM_SETCURSOR:
        // The window class has no cursor of its own: over the client area the switch sets it.
        if (window() == nullptr || message.hitTest() != HTCLIENT) break;
        showCursorFor(window()->screenToClient(window()->desktop().cursorPos()));
        return true;
    case WM_MOUSEMOVE: showCursorFor(message.point()); break;
    case WM_LBUTTONDOWN:
        if (leverRegion_.contains(message.point())) {
            flip(shownState_ == 0 ? 1 : 0);
            return true;
        }
        break;
    case WM_KEYUP:
        if (message.virtualKey() == VK_RETURN || message.virtualKey() == VK_SPACE) {
            flip(shownState_ == 0 ? 1 : 0);
            if (wiredMode()) block().tryRun();
        }
        break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: onMnemonic(message); break;
    default: break;
    }
    return BlockControl::onMessage(message);
}

} // namespace korvex::discrete
