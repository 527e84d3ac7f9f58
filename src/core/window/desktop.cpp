/*
 * Owns the windows and carries messages to them. Focus, capture, creation and destruction send
 * theirs at once through sendMessage and deliver, while postMessage queues them for
 * dispatchPostedMessages, which pump alternates with painting. Handlers may call back into the
 * desktop, so state is updated with that in mind and handles are looked up again after a message.
 * A destroyed window waits in destroyed_ until the outermost DispatchScope ends.
 */
#include "core/window/desktop.h"

#include "core/window/window_handler.h"

#include <algorithm>
#include <utility>

namespace korvex::window {

Desktop::Desktop(gfx::Size size)
    : size_{std::max(0, size.cx), std::max(0, size.cy)}, background_(gfx::rgb(0, 128, 128)) {}

void Desktop::resize(gfx::Size size) {
    size_ = {std::max(0, size.cx), std::max(0, size.cy)};
}

Desktop::~Desktop() {
    while (!zOrder_.empty())
        destroyWindow(zOrder_.back());
}

Window& Desktop::createWindow(const WindowCreation& creation) {
    const WindowHandle handle = nextHandle_++;
    auto created =
        std::unique_ptr<Window>(new Window(*this, handle, creation.className, creation.style,
                                           creation.exStyle, creation.rect, creation.handler));
    Window& window = *created;
    windows_.emplace(handle, std::move(created));
    zOrder_.push_back(handle);
    // A cursor set for the class earlier is kept, also when it was set to none.
    if (!classCursors_.count(creation.className))
        classCursors_[creation.className] = Cursor::arrow();
    {
        DispatchScope scope(*this);
        sendMessage(handle, WM_CREATE);
        // The WM_CREATE handler may have destroyed the window, so it is looked up again by handle.
        if (Window* alive = find(handle)) alive->invalidateRect();
    }
    return window;
}

bool Desktop::destroyWindow(WindowHandle handle) {
    auto it = windows_.find(handle);
    if (it == windows_.end()) return false;
    {
        DispatchScope scope(*this);
        if (focus_ == handle) setFocus(kNoWindow);
        if (capture_ == handle) releaseCapture();
        // Sent while the window is still in the map, so its handler can still reach it by handle.
        sendMessage(handle, WM_DESTROY);
        it = windows_.find(handle); // the handlers may have destroyed it already
        if (it == windows_.end()) return true;
        if (scrollPress_.window == handle) scrollPress_ = {};
        std::erase_if(queue_, [&](const Message& m) { return m.window == handle; });
        removeFromZOrder(handle);
        // Parked, not freed: a handler of this window may still be running further up the call
        // stack.
        destroyed_.push_back(std::move(it->second));
        windows_.erase(it);
    }
    return true;
}

Window* Desktop::find(WindowHandle handle) const {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second.get();
}

Window* Desktop::windowFromPoint(gfx::Point screen) const {
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        Window* window = find(*it);
        if (window && window->isVisible() && window->windowRect().contains(screen)) return window;
    }
    return nullptr;
}

void Desktop::removeFromZOrder(WindowHandle handle) {
    std::erase(zOrder_, handle);
}

void Desktop::placeInZOrder(WindowHandle handle, WindowHandle insertAfter) {
    removeFromZOrder(handle);
    if (insertAfter == HWND_TOP) {
        zOrder_.push_back(handle);
    } else if (insertAfter == HWND_BOTTOM) {
        zOrder_.insert(zOrder_.begin(), handle);
    } else {
        // Directly below insertAfter, which precedes it in the z-order.
        auto above = std::find(zOrder_.begin(), zOrder_.end(), insertAfter);
        // The vector runs bottom to top, so inserting before insertAfter puts the window right
        // below it. When insertAfter is not in the list, the window ends up on top.
        zOrder_.insert(above, handle);
    }
}

WindowHandle Desktop::setFocus(WindowHandle handle) {
    if (handle != kNoWindow && !find(handle)) return kNoWindow;
    const WindowHandle previous = focus_;
    if (previous == handle) return previous;
    DispatchScope scope(*this);
    // Set before either message goes out, so a WM_KILLFOCUS handler already sees the new focus and
    // can override it.
    focus_ = handle;
    if (previous != kNoWindow) sendMessage(previous, WM_KILLFOCUS, handle);
    // A handler of WM_KILLFOCUS may have moved the focus elsewhere.
    if (handle != kNoWindow && focus_ == handle) sendMessage(handle, WM_SETFOCUS, previous);
    return previous;
}

WindowHandle Desktop::setCapture(WindowHandle handle) {
    if (!find(handle)) return kNoWindow;
    const WindowHandle previous = capture_;
    capture_ = handle;
    if (previous != kNoWindow && previous != handle) {
        sendMessage(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(handle));
    }
    return previous;
}

bool Desktop::releaseCapture() {
    const WindowHandle previous = capture_;
    capture_ = kNoWindow;
    if (previous != kNoWindow) sendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

Cursor Desktop::setCursor(const Cursor& cursor) {
    if (cursor != cursor_) notifyActivity();
    return std::exchange(cursor_, cursor);
}

void Desktop::setCursorPos(gfx::Point screen) {
    // The last pixel is the size minus one: on an 800 by 600 screen, (900, -5) becomes (799, 0).
    cursorPos_ = {std::clamp(screen.x, 0, std::max(0, size_.cx - 1)),
                  std::clamp(screen.y, 0, std::max(0, size_.cy - 1))};
    Window* target = capture_ != kNoWindow ? find(capture_) : windowFromPoint(cursorPos_);
    if (!target) return;
    // Without a capture, a position outside the target's client area posts no move.
    if (capture_ == kNoWindow && hitTest(*target, cursorPos_) != HTCLIENT) return;
    const gfx::Point client = target->screenToClient(cursorPos_);
    postMessage(target->handle(), WM_MOUSEMOVE, mouseKeyState(), makeLParam(client.x, client.y));
}

std::optional<Cursor> Desktop::classCursor(const std::string& className) const {
    auto it = classCursors_.find(className);
    // An unknown class gets the arrow, while a class whose cursor was set to none returns nothing.
    return it == classCursors_.end() ? std::optional<Cursor>(Cursor::arrow()) : it->second;
}

void Desktop::setClassCursor(const std::string& className, const std::optional<Cursor>& cursor) {
    classCursors_[className] = cursor;
}

bool Desktop::postMessage(WindowHandle handle, unsigned id, WPARAM wParam, LPARAM lParam) {
    if (!find(handle)) return false;
    queue_.push_back(Message{handle, id, wParam, lParam});
    notifyActivity();
    return true;
}

bool Desktop::sendMessage(WindowHandle handle, unsigned id, WPARAM wParam, LPARAM lParam) {
    Window* window = find(handle);
    return window && deliver(*window, Message{handle, id, wParam, lParam});
}

bool Desktop::deliver(Window& window, const Message& message) {
    DispatchScope scope(*this);
    bool handled = window.handler() && window.handler()->onMessage(message);
    // A handler may destroy its own window, and default handling is then skipped. The scope above
    // keeps the object allocated until this check is done.
    if (!handled && find(message.window) == &window) handled = window.defaultHandling(message);
    return handled;
}

std::size_t Desktop::dispatchPostedMessages(std::size_t limit) {
    std::size_t delivered = 0;
    while (!queue_.empty() && delivered < limit) {
        // Copied and removed before delivery, so a handler that dispatches messages itself goes on
        // with the next one, not this one again.
        const Message message = queue_.front();
        queue_.pop_front();
        if (Window* window = find(message.window)) deliver(*window, message);
        ++delivered;
    }
    return delivered;
}

std::size_t Desktop::paintInvalidWindows() {
    std::size_t painted = 0;
    // A copy, because painting may run code that changes the z-order; handles that are gone by
    // their turn are skipped.
    const std::vector<WindowHandle> order = zOrder_;
    for (WindowHandle handle : order) {
        Window* window = find(handle);
        if (window && window->isVisible() && window->needsPaint()) {
            window->paint();
            ++painted;
        }
    }
    return painted;
}

void Desktop::pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        // Painting may post messages and handling them may invalidate windows, so rounds repeat
        // until one finds no work.
        const std::size_t work = dispatchPostedMessages() + paintInvalidWindows();
        if (work == 0) return;
    }
}

void Desktop::collectDestroyed() {
    destroyed_.clear();
}

} // namespace korvex::window
