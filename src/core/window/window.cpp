/*
 * Implements a window as style bits, a rectangle and a bitmap of client pixels, and leaves focus,
 * capture, z-order and message delivery to the desktop. Geometry changes go through setWindowPos,
 * which has relayout recompute the frame and refit the bitmap before WM_SIZE and WM_MOVE are sent.
 * Painting is deferred: invalidation gathers an update region, and paint later passes it to the
 * handler and adds it to the changed pixels that a host collects.
 */
#include "core/window/window.h"

#include "core/window/desktop.h"
#include "core/window/window_handler.h"

#include <algorithm>
#include <utility>

namespace korvex::window {

namespace {

FrameStyles frameStylesOf(StyleBits style, StyleBits exStyle) {
    return {style & kFrameStyleBits, exStyle & kFrameExStyleBits};
}

} // namespace

Window::Window(Desktop& desktop, WindowHandle handle, std::string className, StyleBits style,
               StyleBits exStyle, const gfx::Rect& rect, WindowHandler* handler)
    : desktop_(desktop), handle_(handle), className_(std::move(className)), handler_(handler),
      style_(style), exStyle_(exStyle), applied_(frameStylesOf(style, exStyle)), rect_(rect) {
    // An inverted rectangle collapses to zero size at its left or top edge: left 50 and right 20
    // become 50 and 50.
    rect_.right = std::max(rect_.left, rect_.right);
    rect_.bottom = std::max(rect_.top, rect_.bottom);
    relayout();
}

std::int32_t Window::getWindowLong(int index) const {
    switch (index) {
    case GWL_STYLE:
        return static_cast<std::int32_t>(style_);
    case GWL_EXSTYLE:
        return static_cast<std::int32_t>(exStyle_);
    case GWL_ID:
        return id_;
    default:
        return 0;
    }
}

std::int32_t Window::setWindowLong(int index, std::int32_t value) {
    const std::int32_t previous = getWindowLong(index);
    switch (index) {
    case GWL_STYLE: {
        const StyleBits bits = static_cast<StyleBits>(value);
        const StyleBits immediate = WS_VISIBLE | WS_DISABLED;
        // The visible and disabled bits keep their old values here, because show and enable
        // compare against style_ and do nothing when the state already matches. Writing them
        // directly would suppress WM_SHOWWINDOW, WM_ENABLE and the focus changes.
        style_ = (bits & ~immediate) | (style_ & immediate);
        show((bits & WS_VISIBLE) != 0);
        enable((bits & WS_DISABLED) == 0);
        break;
    }
    case GWL_EXSTYLE:
        exStyle_ = static_cast<StyleBits>(value);
        break;
    case GWL_ID:
        id_ = value;
        break;
    default:
        return 0;
    }
    return previous;
}

bool Window::setWindowPos(WindowHandle insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    const bool reorder = (flags & SWP_NOZORDER) == 0;
    // Checked before anything changes, so a refusal leaves the window as it was. A window cannot
    // be placed above itself. With SWP_NOZORDER insertAfter is ignored, even an unknown one.
    if (reorder && insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM &&
        (insertAfter == handle_ || !desktop_.find(insertAfter))) {
        return false;
    }
    gfx::Rect next = rect_;
    if (!(flags & SWP_NOMOVE)) next = next.offset(x - next.left, y - next.top);
    // The size is measured from the origin already moved above: a window moved to x 50 with cx 30
    // spans 50 to 80. Negative sizes become zero.
    if (!(flags & SWP_NOSIZE)) {
        next.right = next.left + std::max(0, cx);
        next.bottom = next.top + std::max(0, cy);
    }
    const gfx::Rect oldClient = layout_.client;
    rect_ = next;
    if (flags & SWP_FRAMECHANGED) applied_ = frameStylesOf(style_, exStyle_);
    relayout();
    if (reorder) desktop_.placeInZOrder(handle_, insertAfter);
    if (flags & SWP_SHOWWINDOW) show(true);
    if (flags & SWP_HIDEWINDOW) show(false);

    const WindowHandle self = handle_;
    Desktop& desktop = desktop_;
    if (oldClient.width() != layout_.client.width() ||
        oldClient.height() != layout_.client.height()) {
        desktop.sendMessage(self, WM_SIZE, 0,
                            makeLParam(layout_.client.width(), layout_.client.height()));
    }
    // The WM_SIZE handler may have destroyed this window, so the desktop is asked through the
    // local copies before layout_ is read again. The origin compared is the client area's, so a
    // thicker frame alone also sends WM_MOVE.
    if (desktop.find(self) &&
        (oldClient.left != layout_.client.left || oldClient.top != layout_.client.top)) {
        desktop.sendMessage(self, WM_MOVE, 0, makeLParam(layout_.client.left, layout_.client.top));
    }
    return true;
}

bool Window::moveWindow(const gfx::Rect& windowRect) {
    return setWindowPos(HWND_TOP, windowRect.left, windowRect.top, windowRect.width(),
                        windowRect.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

gfx::Rect Window::clientRect() const {
    return {0, 0, layout_.client.width(), layout_.client.height()};
}

gfx::Rect Window::clientRectOnScreen() const {
    return layout_.client;
}

gfx::Point Window::clientToScreen(gfx::Point p) const {
    return {p.x + layout_.client.left, p.y + layout_.client.top};
}

gfx::Point Window::screenToClient(gfx::Point p) const {
    return {p.x - layout_.client.left, p.y - layout_.client.top};
}

bool Window::show(bool visible) {
    const bool was = isVisible();
    if (was == visible) return was;
    if (visible)
        style_ |= WS_VISIBLE;
    else
        style_ &= ~static_cast<StyleBits>(WS_VISIBLE);
    const WindowHandle self = handle_;
    Desktop& desktop = desktop_;
    desktop.sendMessage(self, WM_SHOWWINDOW, visible ? 1 : 0, 0);
    // The WM_SHOWWINDOW handler may destroy the window; the locals stay usable then, the members
    // do not.
    if (!desktop.find(self)) return was;
    if (visible)
        invalidateRect();
    else if (desktop.focus() == self)
        desktop.setFocus(kNoWindow);
    return was;
}

bool Window::enable(bool enabled) {
    const bool wasDisabled = !isEnabled();
    // The two flags have opposite senses, so unequal means the state is already as asked: an
    // enabled window (wasDisabled false) told to enable (true) returns here.
    if (wasDisabled != enabled) return wasDisabled;
    if (enabled)
        style_ &= ~static_cast<StyleBits>(WS_DISABLED);
    else
        style_ |= WS_DISABLED;
    const WindowHandle self = handle_;
    Desktop& desktop = desktop_;
    // Focus and capture are given up before WM_ENABLE goes out. Nothing after that send touches a
    // member, as the handler may destroy the window.
    if (!enabled) {
        if (desktop.focus() == self) desktop.setFocus(kNoWindow);
        if (desktop.capture() == self) desktop.releaseCapture();
    }
    desktop.sendMessage(self, WM_ENABLE, enabled ? 1 : 0, 0);
    return wasDisabled;
}

int Window::setScrollInfo(int bar, const ScrollInfo& info, bool redraw) {
    (void)redraw; // the bar is drawn by the desktop at every composite
    if (bar != SB_HORZ) return 0;
    return hScroll_.setInfo(info);
}

bool Window::getScrollInfo(int bar, ScrollInfo& info) const {
    if (bar != SB_HORZ) return false;
    hScroll_.getInfo(info);
    return true;
}

int Window::setScrollPos(int bar, int pos, bool redraw) {
    (void)redraw;
    if (bar != SB_HORZ) return 0;
    return hScroll_.setPos(pos);
}

int Window::getScrollPos(int bar) const {
    return bar == SB_HORZ ? hScroll_.pos() : 0;
}

bool Window::setScrollRange(int bar, int min, int max, bool redraw) {
    if (bar != SB_HORZ) return false;
    ScrollInfo info;
    info.mask = SIF_RANGE;
    info.min = min;
    info.max = max;
    setScrollInfo(bar, info, redraw);
    return true;
}

bool Window::showScrollBar(int bar, bool show) {
    if (bar != SB_HORZ && bar != SB_BOTH) return false;
    if (show)
        style_ |= WS_HSCROLL;
    else
        style_ &= ~static_cast<StyleBits>(WS_HSCROLL);
    // These flags make the position and size arguments irrelevant; the call is made for
    // SWP_FRAMECHANGED, which also applies other frame bits still pending from setWindowLong.
    return setWindowPos(HWND_TOP, 0, 0, 0, 0,
                        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Window::invalidateRect(const std::optional<gfx::Rect>& rect, bool erase) {
    (void)erase;
    // Clipped to the client area, so a rectangle wholly outside it neither marks anything nor
    // notifies the desktop.
    const gfx::Rect area = rect ? rect->intersect(clientRect()) : clientRect();
    if (area.empty()) return;
    update_ = update_.unite(gfx::Region::rect(area));
    desktop_.notifyActivity();
}

void Window::invalidateRegion(const gfx::Region& region) {
    update_ = update_.unite(region.intersect(clientRect()));
    desktop_.notifyActivity();
}

void Window::validateRect(const std::optional<gfx::Rect>& rect) {
    if (!rect)
        update_ = gfx::Region();
    else
        update_ = update_.subtract(gfx::Region::rect(*rect));
}

void Window::updateWindow() {
    if (needsPaint()) paint();
}

gfx::Surface Window::getDC() {
    changed_ = gfx::Region::rect(client_.bounds());
    desktop_.notifyActivity(); // the caller draws on the screen directly
    return gfx::Surface(client_, client_.bounds());
}

gfx::Surface Window::getDC(const gfx::Rect& area) {
    // The surface still covers the whole client area, so the caller has to stay inside `area`:
    // pixels drawn elsewhere are not recorded as changed.
    changed_ = changed_.unite(gfx::Region::rect(area.intersect(client_.bounds())));
    desktop_.notifyActivity();
    return gfx::Surface(client_, client_.bounds());
}

gfx::Region Window::takeChangedPixels() {
    // Reading resets the region, so a change is reported once and a second caller would miss it.
    return std::exchange(changed_, gfx::Region());
}

WindowHandle Window::setFocus() {
    return desktop_.setFocus(handle_);
}
bool Window::hasFocus() const {
    return desktop_.focus() == handle_;
}
WindowHandle Window::setCapture() {
    return desktop_.setCapture(handle_);
}
bool Window::hasCapture() const {
    return desktop_.capture() == handle_;
}

void Window::setClassCursor(const std::optional<Cursor>& cursor) {
    desktop_.setClassCursor(className_, cursor);
}

std::optional<Cursor> Window::classCursor() const {
    return desktop_.classCursor(className_);
}

bool Window::postMessage(unsigned id, WPARAM wParam, LPARAM lParam) {
    return desktop_.postMessage(handle_, id, wParam, lParam);
}

bool Window::sendMessage(unsigned id, WPARAM wParam, LPARAM lParam) {
    return desktop_.sendMessage(handle_, id, wParam, lParam);
}

bool Window::defaultHandling(const Message& message) {
    if (message.id == WM_SETCURSOR && message.window == handle_) {
        if (message.hitTest() != HTCLIENT) {
            desktop_.setCursor(Cursor::arrow());
        } else if (std::optional<Cursor> cursor = classCursor()) {
            desktop_.setCursor(*cursor);
        }
    }
    return false;
}

void Window::destroy() {
    desktop_.destroyWindow(handle_);
}

void Window::relayout() {
    layout_ = layoutFrame(rect_, applied_);
    const int width = layout_.client.width();
    const int height = layout_.client.height();
    // A pure move, or a frame change that leaves the client size alone, keeps the bitmap and the
    // pending update region.
    if (width == client_.width() && height == client_.height()) return;
    // The overlap of old and new is kept and the rest starts white: going from 100 by 50 to 120 by
    // 40 copies 40 rows of 100 pixels.
    gfx::Bitmap resized(width, height, gfx::toPixel(gfx::rgb(255, 255, 255)));
    const int keepWidth = std::min(width, client_.width());
    for (int y = 0; y < std::min(height, client_.height()); ++y) {
        std::copy_n(client_.row(y), keepWidth, resized.row(y));
    }
    client_ = std::move(resized);
    // Regions measured against the old size are dropped, and the whole new area becomes both
    // changed and due for painting.
    update_ = gfx::Region();
    changed_ = gfx::Region::rect(client_.bounds());
    invalidateRect();
}

void Window::paint() {
    gfx::Region region = std::move(update_);
    // Emptied before the handler runs, so that whatever it invalidates while painting stays for
    // the next paint instead of being wiped. Without a handler the region is simply dropped.
    update_ = gfx::Region();
    if (!handler_ || region.empty()) return;
    changed_ = changed_.unite(region);
    Desktop::DispatchScope scope(desktop_);
    gfx::Surface surface(client_, client_.bounds());
    surface.selectClipRegion(region);
    handler_->onPaint(surface, region.boundingBox());
}

} // namespace korvex::window
