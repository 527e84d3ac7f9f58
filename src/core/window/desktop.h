#pragma once
// The headless desktop: owns the windows and their z-order, the focus, the mouse capture, the
// cursor and its position, and the posted-message queue. It injects input as a user would
// (mouse at screen coordinates, keys to the focused window), pumps posted messages, paints
// invalid windows and composites everything into one screen bitmap.
//
// Messages are delivered on the caller's thread; a window destroyed while one of its messages
// is being handled stays valid until that handling returns.

#include "core/gfx/bitmap.h"
#include "core/gfx/color.h"
#include "core/gfx/geometry.h"
#include "core/window/accelerator_routing.h"
#include "core/window/cursor.h"
#include "core/window/messages.h"
#include "core/window/window.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korvex::window {

class WindowHandler;

struct WindowCreation {
    std::string className = "KorvexControl";
    StyleBits style = WS_CHILD | WS_VISIBLE;
    StyleBits exStyle = 0;
    gfx::Rect rect;                   // the window rectangle, frame included, on the screen
    WindowHandler* handler = nullptr; // not owned; must outlive the window or be cleared
};

enum class MouseButton { Left, Right };

class Desktop {
public:
    explicit Desktop(gfx::Size size = {800, 600});
    ~Desktop(); // destroys the remaining windows
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    gfx::Size size() const { return size_; }
    // The screen's size changes (a host's window was resized); the windows stay where they are.
    void resize(gfx::Size size);
    gfx::Color background() const { return background_; }
    void setBackground(gfx::Color color) { background_ = color; }

    // --- windows ---
    // Creates the window on top of the others, sends WM_CREATE, and invalidates it.
    Window& createWindow(const WindowCreation& creation);
    // Sends WM_DESTROY and removes the window; false for an unknown handle.
    bool destroyWindow(WindowHandle handle);
    Window* find(WindowHandle handle) const;
    // Bottom to top.
    const std::vector<WindowHandle>& zOrder() const { return zOrder_; }
    // The topmost visible window whose rectangle holds the point, or null.
    Window* windowFromPoint(gfx::Point screen) const;

    // --- focus (WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new) ---
    WindowHandle focus() const { return focus_; }
    // Returns the previous focus; kNoWindow takes the focus away. An unknown handle changes
    // nothing and returns kNoWindow.
    WindowHandle setFocus(WindowHandle handle);

    // --- capture: while set, mouse messages go to the capturing window, also outside it ---
    WindowHandle capture() const { return capture_; }
    // Returns the previous capture (kNoWindow, and no change, for an unknown handle); the
    // window losing the capture gets WM_CAPTURECHANGED.
    WindowHandle setCapture(WindowHandle handle);
    bool releaseCapture();

    // --- cursors ---
    const Cursor& cursor() const { return cursor_; }
    // SetCursor: returns the previous cursor.
    Cursor setCursor(const Cursor& cursor);
    gfx::Point cursorPos() const { return cursorPos_; }
    // SetCursorPos: moves the cursor; like the platform, the move then reaches the window
    // under it (or the capture) as a posted WM_MOUSEMOVE.
    void setCursorPos(gfx::Point screen);
    std::optional<Cursor> classCursor(const std::string& className) const;
    void setClassCursor(const std::string& className, const std::optional<Cursor>& cursor);

    // --- messages ---
    // False for an unknown window.
    bool postMessage(WindowHandle handle, unsigned id, WPARAM wParam = 0, LPARAM lParam = 0);
    // Delivers now: the handler, then the default handling when the handler did not handle it.
    // Returns whether it was handled (false for an unknown window).
    bool sendMessage(WindowHandle handle, unsigned id, WPARAM wParam = 0, LPARAM lParam = 0);
    std::size_t pendingMessages() const { return queue_.size(); }
    // Delivers posted messages in order until the queue is empty, including messages posted
    // meanwhile, up to `limit`; returns how many were delivered.
    std::size_t dispatchPostedMessages(std::size_t limit = 100000);
    // Told when there is something for a host to show or do: a window was invalidated or
    // drawn on directly (GetDC), a message was posted, the cursor changed. A GUI host wakes
    // its event loop from it (pump, then present); it must not re-enter the desktop.
    void setActivityListener(std::function<void()> listener) { activity_ = std::move(listener); }
    // Paints every visible window that has an update region, bottom to top.
    std::size_t paintInvalidWindows();
    // Posted messages, then painting, until neither has work (at most `rounds` times).
    void pump(int rounds = 100);

    // --- input ---
    void mouseMove(gfx::Point screen);
    void mouseDown(gfx::Point screen, MouseButton button = MouseButton::Left);
    void mouseUp(gfx::Point screen, MouseButton button = MouseButton::Left);
    void click(gfx::Point screen, MouseButton button = MouseButton::Left);
    // Down, up, double-click message, up: the platform's sequence.
    void doubleClick(gfx::Point screen);
    // The second press of a double click alone (WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK), for a
    // host whose toolkit reports the first press and the releases itself.
    void doubleClickDown(gfx::Point screen, MouseButton button = MouseButton::Left);
    // WM_MOUSEWHEEL to the capture or the window under the point (wParam: key state | delta
    // << 16, lParam: the screen point). Returns whether the window handled it.
    bool mouseWheel(gfx::Point screen, int delta);
    // Keys go to the focused window (after the keyboard filters, which see them also when no
    // window has the focus); with Alt (VK_MENU) held they are system keys.
    void keyDown(int virtualKey);
    void keyUp(int virtualKey);
    // WM_CHAR (WM_SYSCHAR while Alt is held).
    void typeCharacter(char32_t character);
    // Down, the character it types (if any, and unless a keyboard filter took the key), up.
    void pressKey(int virtualKey);
    bool isKeyDown(int virtualKey) const { return keysDown_.count(virtualKey) != 0; }
    // Pre-translation: every key and character message for the focused window is first
    // offered to the filters (a container's accelerator routing), in the order added; one that
    // takes it keeps it from the window. Filters are not owned and remove themselves.
    void addKeyboardFilter(KeyboardFilter* filter);
    void removeKeyboardFilter(KeyboardFilter* filter);
    // The MK_ flags of the buttons and modifiers held now.
    unsigned mouseKeyState() const;

    // --- compositing ---
    // The screen: the background, then every visible window bottom to top with its frame,
    // client pixels and scroll bar.
    gfx::Bitmap composite() const;

private:
    friend class Window;
    void notifyActivity() {
        if (activity_) activity_();
    }
    // Windows destroyed while it is alive are freed when the outermost scope ends.
    class DispatchScope {
    public:
        explicit DispatchScope(Desktop& desktop) : desktop_(desktop) { ++desktop_.dispatchDepth_; }
        ~DispatchScope() {
            if (--desktop_.dispatchDepth_ == 0) desktop_.collectDestroyed();
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        Desktop& desktop_;
    };
    struct ScrollPress {
        WindowHandle window = kNoWindow;
        ScrollBar::Part part = ScrollBar::Part::None;
    };

    bool deliver(Window& window, const Message& message);
    void removeFromZOrder(WindowHandle handle);
    void placeInZOrder(WindowHandle handle, WindowHandle insertAfter);
    void mouseButton(gfx::Point screen, MouseButton button, bool down, bool doubleClick);
    bool pressScrollBar(Window& window, gfx::Point screen);
    void trackScrollBar(gfx::Point screen);
    void releaseScrollBar();
    void sendMouse(Window& window, unsigned id, gfx::Point screen);
    // A key message: to the keyboard filters, then to the focused window. True when a filter
    // took it.
    bool sendKey(unsigned id, WPARAM wParam, LPARAM lParam);
    int hitTest(const Window& window, gfx::Point screen) const;
    void collectDestroyed();

    gfx::Size size_;
    gfx::Color background_;
    std::map<WindowHandle, std::unique_ptr<Window>> windows_;
    std::vector<std::unique_ptr<Window>> destroyed_; // kept alive while messages are handled
    std::vector<WindowHandle> zOrder_;
    WindowHandle nextHandle_ = kFirstWindowHandle;
    WindowHandle focus_ = kNoWindow;
    WindowHandle capture_ = kNoWindow;
    Cursor cursor_ = Cursor::arrow();
    gfx::Point cursorPos_;
    std::map<std::string, std::optional<Cursor>> classCursors_;
    std::deque<Message> queue_;
    std::set<int> keysDown_;
    std::vector<KeyboardFilter*> keyboardFilters_;
    bool keyDownFiltered_ = false; // the last key-down went to a filter
    unsigned buttons_ = 0;
    ScrollPress scrollPress_;
    int dispatchDepth_ = 0;
    std::function<void()> activity_;
};

} // namespace korvex::window
