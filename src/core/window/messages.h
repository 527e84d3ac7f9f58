#pragma once
// Window messages, their parameters and the helpers that pack and unpack them.

#include "core/gfx/geometry.h"
#include "core/window/window_styles.h"

#include <cstdint>

namespace korvex::window {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

enum MessageId : unsigned {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_SETFOCUS = 0x0007,   // wParam: the window that lost the focus (or 0)
    WM_KILLFOCUS = 0x0008,  // wParam: the window that gets the focus (or 0)
    WM_ENABLE = 0x000A,     // wParam: TRUE when enabled
    WM_PAINT = 0x000F,      // never delivered through onMessage: see WindowHandler::onPaint
    WM_SHOWWINDOW = 0x0018, // wParam: TRUE when shown
    WM_SETCURSOR = 0x0020,  // wParam: the window; lParam: hit-test code, mouse message
    WM_KEYDOWN = 0x0100,    // wParam: virtual key; lParam: key data (keyData())
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,       // wParam: the character (UTF-32)
    WM_SYSKEYDOWN = 0x0104, // a key pressed while Alt is held
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106, // a character typed while Alt is held (mnemonics)
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114, // wParam: scroll code | position << 16; lParam: 0 (window bar)
    WM_VSCROLL = 0x0115,
    WM_MOUSEMOVE = 0x0200, // wParam: MK_ key state; lParam: client x, y (signed 16 bits each)
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MOUSEWHEEL = 0x020A, // wParam: key state | delta << 16 (120 a notch); lParam: screen x, y
    WM_CAPTURECHANGED = 0x0215, // to the window losing the capture; lParam: the new one
    WM_USER = 0x0400,
};

// Key state flags of mouse messages.
enum MouseKeyState : unsigned {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};

// Hit-test codes (low word of WM_SETCURSOR's lParam).
enum HitTest : int {
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTHSCROLL = 6,
    HTBORDER = 18,
};

// Scroll bars and scroll codes.
enum ScrollBarId : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };
enum ScrollCode : int {
    SB_LINELEFT = 0,
    SB_LINERIGHT = 1,
    SB_PAGELEFT = 2,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_LEFT = 6,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

constexpr unsigned loWord(std::uintptr_t v) {
    return static_cast<unsigned>(v & 0xffffu);
}
constexpr unsigned hiWord(std::uintptr_t v) {
    return static_cast<unsigned>((v >> 16) & 0xffffu);
}
constexpr LPARAM makeLParam(int low, int high) {
    return static_cast<LPARAM>(
        static_cast<std::int32_t>((static_cast<std::uint32_t>(low) & 0xffffu) |
                                  ((static_cast<std::uint32_t>(high) & 0xffffu) << 16)));
}
constexpr WPARAM makeWParam(int low, int high) {
    return static_cast<WPARAM>(static_cast<std::uint32_t>(makeLParam(low, high)));
}
// The signed coordinates packed in a mouse message's lParam (GET_X_LPARAM, GET_Y_LPARAM).
constexpr gfx::Point pointFromLParam(LPARAM l) {
    return {static_cast<std::int16_t>(loWord(static_cast<std::uintptr_t>(l))),
            static_cast<std::int16_t>(hiWord(static_cast<std::uintptr_t>(l)))};
}

// Key-message lParam bits: repeat count in the low word, Alt held (bit 29), key was down
// before (bit 30), key is being released (bit 31).
inline constexpr LPARAM kKeyDataAltDown = LPARAM{1} << 29;
inline constexpr LPARAM kKeyDataWasDown = LPARAM{1} << 30;
inline constexpr LPARAM kKeyDataReleased = static_cast<LPARAM>(std::uint32_t{1} << 31);

struct Message {
    WindowHandle window = kNoWindow;
    unsigned id = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    // Mouse messages.
    gfx::Point point() const { return pointFromLParam(lParam); }
    unsigned keyState() const { return loWord(wParam); }
    // Key messages.
    int virtualKey() const { return static_cast<int>(wParam); }
    bool altDown() const { return (lParam & kKeyDataAltDown) != 0; }
    // WM_HSCROLL.
    int scrollCode() const { return static_cast<int>(loWord(wParam)); }
    int scrollPosition() const { return static_cast<std::int16_t>(hiWord(wParam)); }
    // WM_SETCURSOR.
    int hitTest() const {
        return static_cast<std::int16_t>(loWord(static_cast<std::uintptr_t>(lParam)));
    }
    unsigned mouseMessage() const { return hiWord(static_cast<std::uintptr_t>(lParam)); }

    friend bool operator==(const Message&, const Message&) = default;
};

} // namespace korvex::window
