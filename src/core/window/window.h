#pragma once
// A headless window: a rectangle on the desktop with style bits, the frame they imply, a
// horizontal scroll bar, an update region and its own client pixels. Focus, capture, the
// cursor and the message queue are the desktop's; the window's calls for them act on itself.
//
// Frame styles (WS_BORDER, WS_DLGFRAME, WS_HSCROLL, WS_EX_CLIENTEDGE, WS_EX_STATICEDGE,
// WS_EX_DLGMODALFRAME) written with setWindowLong take effect at the next setWindowPos with
// SWP_FRAMECHANGED (or showScrollBar), as on the platform; WS_VISIBLE and WS_DISABLED at once.

#include "core/gfx/bitmap.h"
#include "core/gfx/region.h"
#include "core/gfx/surface.h"
#include "core/window/cursor.h"
#include "core/window/messages.h"
#include "core/window/scroll_bar.h"
#include "core/window/window_frame.h"
#include "core/window/window_styles.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvex::window {

class Desktop;
class WindowHandler;

class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowHandle handle() const { return handle_; }
    Desktop& desktop() const { return desktop_; }
    const std::string& className() const { return className_; }
    WindowHandler* handler() const { return handler_; }
    void setHandler(WindowHandler* handler) { handler_ = handler; }

    // --- styles ---
    StyleBits style() const { return style_; }
    StyleBits exStyle() const { return exStyle_; }
    // GWL_STYLE, GWL_EXSTYLE or GWL_ID; 0 for any other index.
    std::int32_t getWindowLong(int index) const;
    // Returns the previous value; 0 (and no change) for an unknown index.
    std::int32_t setWindowLong(int index, std::int32_t value);
    // The styles the frame was last laid out with.
    const FrameStyles& appliedFrameStyles() const { return applied_; }

    // --- position and size (screen coordinates) ---
    // insertAfter: HWND_TOP, HWND_BOTTOM or a window to go above. Returns false for an
    // unknown insertAfter window (nothing changes then).
    bool setWindowPos(WindowHandle insertAfter, int x, int y, int cx, int cy, unsigned flags);
    bool moveWindow(const gfx::Rect& windowRect);
    gfx::Rect windowRect() const { return rect_; }
    // (0, 0, client width, client height).
    gfx::Rect clientRect() const;
    // The client area in screen coordinates.
    gfx::Rect clientRectOnScreen() const;
    int frameThickness() const { return window::frameThickness(applied_); }
    gfx::Point clientToScreen(gfx::Point p) const;
    gfx::Point screenToClient(gfx::Point p) const;

    // --- visibility and input ---
    bool isVisible() const { return (style_ & WS_VISIBLE) != 0; }
    // ShowWindow; returns whether it was visible. Hiding the focused window takes the focus away.
    bool show(bool visible);
    bool isEnabled() const { return (style_ & WS_DISABLED) == 0; }
    // EnableWindow; returns whether it was disabled. Disabling takes away the focus and the
    // capture; WM_ENABLE tells the window.
    bool enable(bool enabled);

    // --- horizontal scroll bar (SB_HORZ; other bars are refused) ---
    // The bar is on screen while WS_HSCROLL is applied and there is room for it.
    bool hasHorizontalScrollBar() const { return !layout_.horizontalBar.empty(); }
    // In window-rectangle coordinates relative to the screen.
    gfx::Rect horizontalScrollBarRect() const { return layout_.horizontalBar; }
    const ScrollBar& horizontalScrollBar() const { return hScroll_; }
    ScrollBar& horizontalScrollBar() { return hScroll_; }
    // SetScrollInfo: returns the new position (0 for another bar).
    int setScrollInfo(int bar, const ScrollInfo& info, bool redraw = true);
    // GetScrollInfo: false for another bar.
    bool getScrollInfo(int bar, ScrollInfo& info) const;
    // SetScrollPos: returns the previous position.
    int setScrollPos(int bar, int pos, bool redraw = true);
    int getScrollPos(int bar) const;
    bool setScrollRange(int bar, int min, int max, bool redraw = true);
    // ShowScrollBar: sets or clears WS_HSCROLL and applies the frame at once.
    bool showScrollBar(int bar, bool show);

    // --- painting ---
    // InvalidateRect: adds `rect` (client coordinates; the whole client area when absent) to
    // the update region. There is no background brush, so `erase` changes nothing.
    void invalidateRect(const std::optional<gfx::Rect>& rect = std::nullopt, bool erase = true);
    void invalidateRegion(const gfx::Region& region);
    void validateRect(const std::optional<gfx::Rect>& rect = std::nullopt);
    const gfx::Region& updateRegion() const { return update_; }
    bool needsPaint() const { return !update_.empty(); }
    // UpdateWindow: paints the update region now, when there is one.
    void updateWindow();
    // GetDC: a surface over the client pixels (not clipped to the update region). It is valid
    // until the window is resized or destroyed.
    gfx::Surface getDC();
    // The same surface for a caller that draws only in `area` (client coordinates): only that
    // area counts as changed.
    gfx::Surface getDC(const gfx::Rect& area);
    const gfx::Bitmap& clientPixels() const { return client_; }
    // The client pixels that may have changed since the last call (client coordinates): the
    // update regions painted, the areas of getDC(area) surfaces, all of it after getDC() or a
    // new size. A host that shows the window repaints only these.
    gfx::Region takeChangedPixels();

    // --- focus, capture, cursors, messages (through the desktop) ---
    WindowHandle setFocus();
    bool hasFocus() const;
    WindowHandle setCapture();
    bool hasCapture() const;
    // SetClassLong(GCL_HCURSOR): the cursor of every window of this class; none leaves the
    // cursor to whatever the window sets.
    void setClassCursor(const std::optional<Cursor>& cursor);
    std::optional<Cursor> classCursor() const;
    bool postMessage(unsigned id, WPARAM wParam = 0, LPARAM lParam = 0);
    bool sendMessage(unsigned id, WPARAM wParam = 0, LPARAM lParam = 0);
    // DefWindowProc: WM_SETCURSOR over the client area shows the class cursor (when the class
    // has one; over the frame or the scroll bar the arrow); other messages need nothing.
    bool defaultHandling(const Message& message);

    // DestroyWindow.
    void destroy();

private:
    friend class Desktop;
    Window(Desktop& desktop, WindowHandle handle, std::string className, StyleBits style,
           StyleBits exStyle, const gfx::Rect& rect, WindowHandler* handler);

    // Lays the frame out again from the applied styles and fits the client pixels to it.
    void relayout();
    // Paints the update region through the handler (WM_PAINT).
    void paint();

    Desktop& desktop_;
    WindowHandle handle_;
    std::string className_;
    WindowHandler* handler_;
    StyleBits style_;
    StyleBits exStyle_;
    std::int32_t id_ = 0;
    FrameStyles applied_;
    gfx::Rect rect_;
    FrameLayout layout_;
    ScrollBar hScroll_;
    gfx::Region update_;
    gfx::Region changed_; // see takeChangedPixels
    gfx::Bitmap client_;
};

} // namespace korvex::window
