#pragma once
// The system colour scheme: the classic defaults, changeable at run time so that colours that
// follow the scheme can be observed changing. Thread-safe.

#include "core/gfx/color.h"

#include <optional>

namespace korvex::gfx {

enum SysColorIndex : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_DESKTOP = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_3DFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_3DSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};

constexpr int kSysColorCount = 31;
constexpr OleColor kOleSystemColorFlag = 0x80000000u;

// The OLE_COLOR that names system colour `index`.
constexpr OleColor oleSystemColor(int index) {
    return kOleSystemColorFlag | static_cast<OleColor>(index);
}

// Current colour of scheme entry `index`; black for an index outside 0..kSysColorCount-1.
Color sysColor(int index);
// Changes one entry; returns false (and changes nothing) for an invalid index.
bool setSysColor(int index, Color color);
// Restores the classic defaults.
void resetSysColors();
// The classic default of entry `index` (black when invalid).
Color defaultSysColor(int index);

// OLE_COLOR translation: 0x00bbggrr is itself; 0x02bbggrr (palette-relative) is its RGB part;
// 0x80000000 + n is system colour n. Anything else (an unknown system index, a palette index
// without a palette, other high bytes) is invalid: tryTranslateColor gives nullopt and
// translateColor gives black.
std::optional<Color> tryTranslateColor(OleColor color);
Color translateColor(OleColor color);

} // namespace korvex::gfx
