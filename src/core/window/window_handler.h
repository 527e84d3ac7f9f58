#pragma once
// What a control implements to receive its window's messages.

#include "core/gfx/geometry.h"
#include "core/window/messages.h"

namespace korvex::gfx {
class Surface;
}

namespace korvex::window {

class WindowHandler {
public:
    virtual ~WindowHandler() = default;

    // WM_PAINT: `surface` draws on the window's client pixels, clipped to the update region;
    // `invalid` is that region's bounding box in client coordinates. The region is already
    // validated when this is called.
    virtual void onPaint(gfx::Surface& surface, const gfx::Rect& invalid) {
        (void)surface;
        (void)invalid;
    }

    // Every other message (WM_CREATE, WM_SETFOCUS, mouse, keys, WM_HSCROLL, WM_SETCURSOR,
    // posted messages ...). Returns true when handled; false lets the default handling run
    // (Window::defaultHandling), which for WM_SETCURSOR shows the class cursor.
    virtual bool onMessage(const Message& message) {
        (void)message;
        return false;
    }
};

} // namespace korvex::window
