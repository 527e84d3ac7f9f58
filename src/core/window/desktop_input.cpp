// Input injection: the mouse hit-tested to the topmost window (or the capture), the scroll
// bar's own clicks and thumb dragging, and keys to the focused window.

#include "core/window/desktop.h"
#include "core/window/virtual_keys.h"

#include <algorithm>
#include <utility>

namespace korvex::window {

namespace {

// The character a key types on a US keyboard; 0 when it types none.
char32_t characterOfKey(int vk, bool shift) {
    // Letter key codes equal the upper-case ASCII letters: 'C' without Shift gives 0x43 - 0x41 +
    // 0x61 = 0x63, which is 'c'.
    if (vk >= 'A' && vk <= 'Z') return static_cast<char32_t>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9' && !shift) return static_cast<char32_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char32_t>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE:
        return U' ';
    case VK_RETURN:
        return U'\r';
    case VK_BACK:
        return U'\b';
    case VK_TAB:
        return U'\t';
    case VK_ESCAPE:
        return 0x1B;
    case VK_ADD:
        return U'+';
    case VK_SUBTRACT:
        return U'-';
    case VK_MULTIPLY:
        return U'*';
    case VK_DIVIDE:
        return U'/';
    case VK_DECIMAL:
        return U'.';
    default:
        return 0;
    }
}

} // namespace

// buttons_ already holds MK_ flags, so the modifier flags can be or-ed straight in.
unsigned Desktop::mouseKeyState() const {
    unsigned state = buttons_;
    if (isKeyDown(VK_SHIFT)) state |= MK_SHIFT;
    if (isKeyDown(VK_CONTROL)) state |= MK_CONTROL;
    return state;
}

// The tests run from the whole window inwards, so a point that is in the window but in neither the
// client area nor the scroll bar must be on the frame.
int Desktop::hitTest(const Window& window, gfx::Point screen) const {
    if (!window.windowRect().contains(screen)) return HTNOWHERE;
    if (window.clientRectOnScreen().contains(screen)) return HTCLIENT;
    if (window.horizontalScrollBarRect().contains(screen)) return HTHSCROLL;
    return HTBORDER;
}

// Each coordinate keeps its low 16 bits and is read back signed. A captured window can therefore
// see a point left of its client area: x = -5 travels as 0xFFFB and unpacks as -5.
void Desktop::sendMouse(Window& window, unsigned id, gfx::Point screen) {
    const gfx::Point client = window.screenToClient(screen);
    sendMessage(window.handle(), id, mouseKeyState(), makeLParam(client.x, client.y));
}

void Desktop::mouseMove(gfx::Point screen) {
    cursorPos_ = screen;
    if (scrollPress_.window != kNoWindow) {
        if (scrollPress_.part == ScrollBar::Part::Thumb) trackScrollBar(screen);
        return; // a held arrow or page area keeps the mouse
    }
    DispatchScope scope(*this);
    // A capturing window gets the move wherever the cursor is, with no enabled check, hit test or
    // WM_SETCURSOR. Without capture, a disabled target gets nothing and the arrow cursor is shown.
    Window* target = capture_ != kNoWindow ? find(capture_) : windowFromPoint(screen);
    if (!target || (capture_ == kNoWindow && !target->isEnabled())) {
        cursor_ = Cursor::arrow();
        return;
    }
    if (capture_ == kNoWindow) {
        const int hit = hitTest(*target, screen);
        sendMessage(target->handle(), WM_SETCURSOR, target->handle(),
                    makeLParam(hit, WM_MOUSEMOVE));
        if (hit != HTCLIENT) return;
    }
    sendMouse(*target, WM_MOUSEMOVE, screen);
}

void Desktop::mouseButton(gfx::Point screen, MouseButton button, bool down, bool doubleClick) {
    // The button state changes before any message is built, so a press message carries its own MK_
    // flag and a release message no longer does. It also stays right when the event is dropped
    // below.
    const unsigned flag = button == MouseButton::Left ? MK_LBUTTON : MK_RBUTTON;
    if (down)
        buttons_ |= flag;
    else
        buttons_ &= ~flag;
    cursorPos_ = screen;
    DispatchScope scope(*this);
    // While a scroll bar part is held, every button event is swallowed, and only the left button's
    // release ends the hold.
    if (scrollPress_.window != kNoWindow) {
        if (button == MouseButton::Left && !down) releaseScrollBar();
        return;
    }
    Window* target = capture_ != kNoWindow ? find(capture_) : windowFromPoint(screen);
    if (!target) return;
    if (capture_ == kNoWindow) {
        if (!target->isEnabled()) return;
        const int hit = hitTest(*target, screen);
        if (down) {
            // The WM_SETCURSOR handler may destroy the window, so the handle is kept and looked up
            // again before the press goes on.
            const WindowHandle handle = target->handle();
            sendMessage(
                handle, WM_SETCURSOR, handle,
                makeLParam(hit, button == MouseButton::Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN));
            target = find(handle);
            if (!target) return;
            // Mouse activation: a click gives the window the focus first.
            if (focus_ != target->handle()) setFocus(target->handle());
            // Changing the focus runs handlers too, and they may hide or destroy the window; the
            // press then ends here.
            if (!target->isVisible() || !find(target->handle())) return;
            // A left press on the bar becomes WM_HSCROLL traffic, and the window gets no button
            // message for it. Other presses outside the client area stop at the next test, after
            // they have moved the focus.
            if (hit == HTHSCROLL && button == MouseButton::Left) {
                pressScrollBar(*target, screen);
                return;
            }
        }
        if (hit != HTCLIENT) return;
    }
    // A double click replaces only the down message; its release is an ordinary button-up.
    unsigned id;
    if (button == MouseButton::Left)
        id = down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    else
        id = down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    sendMouse(*target, id, screen);
}

void Desktop::mouseDown(gfx::Point screen, MouseButton button) {
    mouseButton(screen, button, true, false);
}

void Desktop::mouseUp(gfx::Point screen, MouseButton button) {
    mouseButton(screen, button, false, false);
}

void Desktop::click(gfx::Point screen, MouseButton button) {
    mouseDown(screen, button);
    mouseUp(screen, button);
}

// The window sees the full sequence: down, up, double-click, up.
void Desktop::doubleClick(gfx::Point screen) {
    click(screen);
    mouseButton(screen, MouseButton::Left, true, true);
    mouseUp(screen);
}

// The button stays in buttons_ until the caller sends the matching mouseUp.
void Desktop::doubleClickDown(gfx::Point screen, MouseButton button) {
    mouseButton(screen, button, true, true);
}

// The wheel goes to the capture or the window under the cursor, not to the focused window. Unlike
// button messages, lParam holds screen coordinates. The delta sits in the high word, so -120 is
// packed as 0xFF88.
bool Desktop::mouseWheel(gfx::Point screen, int delta) {
    cursorPos_ = screen;
    Window* target = capture_ != kNoWindow ? find(capture_) : windowFromPoint(screen);
    if (!target || !target->isEnabled()) return false;
    const WPARAM keysAndDelta = makeWParam(static_cast<int>(mouseKeyState()), delta);
    return sendMessage(target->handle(), WM_MOUSEWHEEL, keysAndDelta, makeLParam(screen.x, screen.y));
}

bool Desktop::pressScrollBar(Window& window, gfx::Point screen) {
    ScrollBar& bar = window.horizontalScrollBar();
    const gfx::Rect area = window.horizontalScrollBarRect();
    const ScrollBar::Part part = bar.hitTest(area, screen);
    if (part == ScrollBar::Part::None || !bar.scrollable()) return false;
    // The press is recorded before WM_HSCROLL is sent, so mouse input made by the handler is
    // already treated as part of the hold.
    scrollPress_ = {window.handle(), part};
    bar.setPressed(part);
    // -1 means no message, because SB_LINELEFT is 0. Pressing the thumb only starts tracking; its
    // messages come from later moves.
    int code = -1;
    switch (part) {
    case ScrollBar::Part::LeftArrow:
        code = SB_LINELEFT;
        break;
    case ScrollBar::Part::RightArrow:
        code = SB_LINERIGHT;
        break;
    case ScrollBar::Part::PageLeft:
        code = SB_PAGELEFT;
        break;
    case ScrollBar::Part::PageRight:
        code = SB_PAGERIGHT;
        break;
    case ScrollBar::Part::Thumb:
        bar.beginTrack(area, screen);
        break;
    case ScrollBar::Part::None:
        break;
    }
    if (code >= 0) sendMessage(window.handle(), WM_HSCROLL, makeWParam(code, 0), 0);
    return true;
}

void Desktop::trackScrollBar(gfx::Point screen) {
    Window* window = find(scrollPress_.window);
    if (!window) {
        scrollPress_ = {};
        return;
    }
    ScrollBar& bar = window->horizontalScrollBar();
    const int before = bar.trackPos();
    const int now = bar.trackTo(window->horizontalScrollBarRect(), screen);
    // Several pixels can map to one position, so moves that leave the position unchanged send
    // nothing. The message has room for 16 bits of the position; getInfo with SIF_TRACKPOS gives
    // it in full.
    if (now != before) {
        sendMessage(window->handle(), WM_HSCROLL, makeWParam(SB_THUMBTRACK, now), 0);
    }
}

void Desktop::releaseScrollBar() {
    // The press is cleared before any message goes out, so mouse input made by a handler is no
    // longer swallowed as part of this hold.
    const ScrollPress press = std::exchange(scrollPress_, ScrollPress{});
    Window* window = find(press.window);
    if (!window) return;
    const WindowHandle handle = window->handle();
    if (press.part == ScrollBar::Part::Thumb) {
        const int pos = window->horizontalScrollBar().trackPos();
        // Tracking is still on while the handler runs, so trackPos() reports the dragged position.
        // If the handler does not set the position, endTrack lets the thumb fall back to pos_.
        sendMessage(handle, WM_HSCROLL, makeWParam(SB_THUMBPOSITION, pos), 0);
        if (Window* alive = find(handle)) alive->horizontalScrollBar().endTrack();
    }
    if (Window* alive = find(handle))
        alive->horizontalScrollBar().setPressed(ScrollBar::Part::None);
    // This closes every hold, arrows and page areas included, after the bar is back in its
    // released state.
    sendMessage(handle, WM_HSCROLL, makeWParam(SB_ENDSCROLL, 0), 0);
}

void Desktop::keyDown(int virtualKey) {
    // Read before the insert, or each press would look like a repeat. Alt is read after it, so
    // pressing Alt itself already counts as Alt held and goes out as WM_SYSKEYDOWN.
    const bool wasDown = isKeyDown(virtualKey);
    keysDown_.insert(virtualKey);
    const bool alt = isKeyDown(VK_MENU);
    // Ctrl+Alt combinations count as ordinary keys, while F10 is a system key even without Alt.
    const bool system = (alt && !isKeyDown(VK_CONTROL)) || virtualKey == VK_F10;
    LPARAM data = 1 | (alt ? kKeyDataAltDown : 0) | (wasDown ? kKeyDataWasDown : 0);
    // Kept for pressKey, which types no character when a filter took the key.
    keyDownFiltered_ =
        sendKey(system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtualKey), data);
}

void Desktop::keyUp(int virtualKey) {
    // Alt is read before the erase, so releasing Alt itself is still a WM_SYSKEYUP. Ctrl is read
    // after it, so releasing Ctrl while Alt is held is one too.
    const bool alt = isKeyDown(VK_MENU);
    keysDown_.erase(virtualKey);
    const bool system = (alt && !isKeyDown(VK_CONTROL)) || virtualKey == VK_F10;
    LPARAM data = 1 | (alt ? kKeyDataAltDown : 0) | kKeyDataWasDown | kKeyDataReleased;
    sendKey(system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(virtualKey), data);
}

void Desktop::typeCharacter(char32_t character) {
    const bool alt = isKeyDown(VK_MENU);
    sendKey(alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(character),
            1 | (alt ? kKeyDataAltDown : 0));
}

// Null and repeated filters are ignored, so each filter is asked once per key. The list holds
// plain pointers: a filter must be removed before it is destroyed.
void Desktop::addKeyboardFilter(KeyboardFilter* filter) {
    if (filter != nullptr && std::find(keyboardFilters_.begin(), keyboardFilters_.end(), filter) ==
                                 keyboardFilters_.end())
        keyboardFilters_.push_back(filter);
}

void Desktop::removeKeyboardFilter(KeyboardFilter* filter) {
    std::erase(keyboardFilters_, filter);
}

bool Desktop::sendKey(unsigned id, WPARAM wParam, LPARAM lParam) {
    DispatchScope scope(*this);
    const Message message{focus_, id, wParam, lParam};
    // The loop walks a copy, and each filter is looked up in the live list before its call, so one
    // removed by an earlier filter is skipped. Filters added meanwhile wait for the next key.
    const std::vector<KeyboardFilter*> filters = keyboardFilters_; // a filter may remove itself
    for (KeyboardFilter* filter : filters)
        if (std::find(keyboardFilters_.begin(), keyboardFilters_.end(), filter) !=
                keyboardFilters_.end() &&
            filter->filterKey(message))
            return true;
    // focus_ is read again here, so a filter that moves the focus and declines the key sends it to
    // the newly focused window. With no focus, only the filters see the key.
    if (focus_ != kNoWindow) sendMessage(focus_, id, wParam, lParam);
    return false;
}

// For 'A' without modifiers the order is WM_KEYDOWN, WM_CHAR with 'a', WM_KEYUP. With Alt held,
// the three system variants are sent instead.
void Desktop::pressKey(int virtualKey) {
    keyDown(virtualKey);
    // A key taken as an accelerator types no character (it is never translated).
    if (!isKeyDown(VK_CONTROL) && !keyDownFiltered_) {
        if (char32_t c = characterOfKey(virtualKey, isKeyDown(VK_SHIFT))) typeCharacter(c);
    }
    keyUp(virtualKey);
}

} // namespace korvex::window
