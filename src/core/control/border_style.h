#pragma once
// The window styles that show a control's BorderStyle (0 none, 1 simple, 2 sunken, 3 raised,
// 4 three-D).

#include "core/window/window_styles.h"

namespace korvex::window {
class Window;
}

namespace korvex::control {

struct BorderWindowStyles {
    window::StyleBits style;   // WS_BORDER or 0
    window::StyleBits exStyle; // the extended frame bits of the row
};

// The row of `borderStyle` (0..4; anything else gives the row of 0).
BorderWindowStyles borderWindowStyles(int borderStyle);

// Applies the row to `window`: the three extended frame bits and WS_BORDER are replaced, every
// other bit stays, then the frame is changed at once (SetWindowPos 0x77).
void applyBorderWindowStyles(window::Window& window, int borderStyle);

inline constexpr unsigned kBorderFrameChangeFlags =
    window::SWP_NOSIZE | window::SWP_NOMOVE | window::SWP_NOZORDER | window::SWP_NOACTIVATE |
    window::SWP_SHOWWINDOW | window::SWP_FRAMECHANGED;
static_assert(kBorderFrameChangeFlags == 0x77);

} // namespace korvex::control
