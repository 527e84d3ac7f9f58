#pragma once
// Window style and extended-style bits, GetWindowLong indices and SetWindowPos flags, with the
// platform's values.

#include <cstdint>

namespace korvex::window {

using StyleBits = std::uint32_t;

enum WindowStyle : StyleBits {
    WS_OVERLAPPED = 0x00000000u,
    WS_POPUP = 0x80000000u,
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_DISABLED = 0x08000000u,
    WS_CLIPSIBLINGS = 0x04000000u,
    WS_CLIPCHILDREN = 0x02000000u,
    WS_BORDER = 0x00800000u,
    WS_DLGFRAME = 0x00400000u,
    WS_VSCROLL = 0x00200000u,
    WS_HSCROLL = 0x00100000u,
    WS_THICKFRAME = 0x00040000u,
    WS_GROUP = 0x00020000u,
    WS_TABSTOP = 0x00010000u,
};

enum WindowExStyle : StyleBits {
    WS_EX_DLGMODALFRAME = 0x00000001u,
    WS_EX_TOPMOST = 0x00000008u,
    WS_EX_TRANSPARENT = 0x00000020u,
    WS_EX_WINDOWEDGE = 0x00000100u,
    WS_EX_CLIENTEDGE = 0x00000200u,
    WS_EX_CONTROLPARENT = 0x00010000u,
    WS_EX_STATICEDGE = 0x00020000u,
};

// The style bits that shape the frame; changes to them take effect at SWP_FRAMECHANGED.
inline constexpr StyleBits kFrameStyleBits = WS_BORDER | WS_DLGFRAME | WS_HSCROLL;
inline constexpr StyleBits kFrameExStyleBits =
    WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;

enum WindowLongIndex : int {
    GWL_STYLE = -16,
    GWL_EXSTYLE = -20,
    GWL_ID = -12,
};

enum SetWindowPosFlags : unsigned {
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_FRAMECHANGED = 0x0020,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
};

// Window handles are small integers (OLE_HANDLE); 0 is no window. The z-order places of
// SetWindowPos are not handles: real handles start above them.
using WindowHandle = std::uint32_t;
inline constexpr WindowHandle kNoWindow = 0;
inline constexpr WindowHandle HWND_TOP = 0;
inline constexpr WindowHandle HWND_BOTTOM = 1;
inline constexpr WindowHandle kFirstWindowHandle = 0x100;

} // namespace korvex::window
