#pragma once
// The frame a window's styles imply, added up as the platform adds it:
//   static edge alone (without a modal frame) 1 px, a modal or dialog frame 2 px,
//   then 1 px more for WS_BORDER, WS_DLGFRAME or a modal frame,
//   then the client edge 2 px inside that,
//   then the horizontal scroll bar at the bottom, inside the client edge.
// So BorderStyle 1 (border) is 1 px, 2 (border + client edge) 3 px, 3 (border + modal frame)
// 3 px and 4 (border + static edge + client edge) 4 px on every side.

#include "core/gfx/geometry.h"
#include "core/window/window_styles.h"

namespace korvex::gfx {
class Surface;
}

namespace korvex::window {

struct FrameStyles {
    StyleBits style = 0;
    StyleBits exStyle = 0;
    friend bool operator==(const FrameStyles&, const FrameStyles&) = default;
};

// Width of the frame on each side, without the scroll bar.
int frameThickness(const FrameStyles& styles);

struct FrameLayout {
    gfx::Rect client;        // the client area, in the coordinates of the window rectangle given
    gfx::Rect horizontalBar; // the horizontal scroll bar; empty when there is none
};

// Lays out a window rectangle: the scroll bar is shown when WS_HSCROLL is set and the area
// inside the frame is taller than the bar. Sizes never go below zero.
FrameLayout layoutFrame(const gfx::Rect& windowRect, const FrameStyles& styles);

// Draws the frame of a window occupying `windowRect` of `surface`, in the classic colours:
// the static edge as a sunken outer line, the modal frame as a raised edge and a button-face
// line, the border as a window-frame line, the client edge as a sunken edge.
void drawWindowFrame(gfx::Surface& surface, const gfx::Rect& windowRect, const FrameStyles& styles);

} // namespace korvex::window
