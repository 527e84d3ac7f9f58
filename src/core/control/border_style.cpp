/*
 * Maps a BorderStyle number to window style bits and writes them to a window. The lookup has no
 * side effects; the apply function merges its row into the window's present bits, and the
 * ControlBase method feeds it the control's own window and stored style.
 */
#include "core/control/border_style.h"

#include "core/control/control_base.h"
#include "core/window/window.h"

namespace korvex::control {

using namespace window;

BorderWindowStyles borderWindowStyles(int borderStyle) {
    switch (borderStyle) {
    case 1:
        return {WS_BORDER, 0};
    case 2:
        return {WS_BORDER, WS_EX_CLIENTEDGE};
    case 3:
        return {WS_BORDER, WS_EX_DLGMODALFRAME};
    case 4:
        return {WS_BORDER, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE};
    default:
        return {0, 0};
    }
}

void applyBorderWindowStyles(Window& window, int borderStyle) {
    const BorderWindowStyles row = borderWindowStyles(borderStyle);
    constexpr StyleBits kExBits = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME;
    // Clearing first matters when the style drops: going from 4 to 3 must lose both edge bits
    // before WS_EX_DLGMODALFRAME goes in.
    const StyleBits ex = (window.exStyle() & ~kExBits) | row.exStyle;
    const StyleBits style = (window.style() & ~StyleBits{WS_BORDER}) | row.style;
    window.setWindowLong(GWL_EXSTYLE, static_cast<std::int32_t>(ex));
    window.setWindowLong(GWL_STYLE, static_cast<std::int32_t>(style));
    window.setWindowPos(HWND_TOP, 0, 0, 0, 0, kBorderFrameChangeFlags);
}

void ControlBase::applyBorderStyle() {
    if (window_ != nullptr) applyBorderWindowStyles(*window_, borderStyle_);
}

} // namespace korvex::control
