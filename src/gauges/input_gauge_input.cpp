// The input gauges' mouse, keyboard and mnemonic handling, and the etched caption of a
// disabled control.
#include "gauges/input_gauge.h"

#include "core/gfx/surface.h"
#include "core/window/desktop.h"
#include "core/window/mnemonic.h"
#include "core/window/virtual_keys.h"
#include "core/window/window.h"

namespace korvex::gauges {

using namespace window;

// Built from the current caption on each call, so a changed caption needs no update here.
AcceleratorTable InputGaugeControl::keyboardAccelerators() const {
    return mnemonicAccelerators(caption(), kMnemonicCommand);
}

bool InputGaugeControl::onMnemonic(const Message& message) {
    if (message.id != WM_SYSKEYDOWN && message.id != WM_SYSCHAR) return false;
    if (!keyboardAccelerators().translate(message)) return false;
    if (window() != nullptr) window()->setFocus();
    return true;
}

void InputGaugeControl::showCursorFor(gfx::Point client) {
    if (window() == nullptr) return;
    window()->desktop().setCursor(grabRegion().contains(client) ? grabCursor() : Cursor::arrow());
}

bool InputGaugeControl::onMessage(const Message& message) {
    const bool captured = window() != nullptr && window()->hasCapture();
    // Combined with the base's answer at the end. The base call stands first in that expression,
    // because a true left operand would skip it.
    bool handled = false;
    switch (message.id) {
    case WM_SETCURSOR:
        // Without a class cursor the control sets the cursor over its client area itself.
        if (window() == nullptr || window()->classCursor() || message.hitTest() != HTCLIENT) break;
        // While the mouse is captured the cursor stays as it was, even when the drag leaves the
        // grab region.
        if (!captured) showCursorFor(window()->screenToClient(window()->desktop().cursorPos()));
        return true;
    case WM_MOUSEMOVE:
        if (captured)
            onDrag(message.point());
        else
            showCursorFor(message.point());
        break;
    case WM_LBUTTONDOWN:
        if (grabRegion().contains(message.point())) {
            // The capture keeps later moves and the release coming here when the mouse leaves the
            // window, and WM_MOUSEMOVE takes it as the sign of a drag.
            window()->setCapture();
            onGrab(message.point());
            handled = true;
        } else if (captured) {
            window()->desktop().releaseCapture();
        }
        break;
    case WM_LBUTTONUP:
        // Gives the capture back and, for a wired block with valid inputs that was not cancelled,
        // fires the outputs due at the end of the movement.
        endDrag();
        break;
    case WM_SYSKEYDOWN:
        // Keys pressed with Alt arrive as system keys. The direction is tested first, so a key
        // that moves the pointer is not tried as the mnemonic.
        if (const int direction = keyDirection(message.virtualKey()); direction != 0) {
            moveByKey(direction);
            handled = true;
        } else {
            handled = onMnemonic(message);
        }
        break;
    case WM_SYSCHAR:
        handled = onMnemonic(message);
        break;
    default:
        break;
    }
    // The base also receives what was handled here (focus, stock mouse and key events).
    return BlockControl::onMessage(message) || handled;
}

int InputGaugeControl::drawCaption(gfx::Surface& memory, const gfx::Rect& r) {
    if (enabled()) return BlockControl::drawCaption(memory, r);
    return drawEtchedCaption(memory, r);
}

} // namespace korvex::gauges
