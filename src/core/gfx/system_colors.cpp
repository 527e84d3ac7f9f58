/*
 * Keeps one process-wide table of 31 colours, filled from the classic scheme, and resolves OLE
 * colour values against it. Reads, single writes and the reset go through scheme(), while defaults
 * come straight from the constant table. Each entry is its own relaxed atomic, so entries can be
 * read and written concurrently, but a reader running during a reset may see a mix of old and
 * default colours.
 */
#include "core/gfx/system_colors.h"

#include <array>
#include <atomic>

namespace korvex::gfx {
namespace {

// The classic scheme.
constexpr std::array<Color, kSysColorCount> kClassicScheme = {
    0x00c0c0c0, // COLOR_SCROLLBAR
    0x00808000, // COLOR_BACKGROUND
    0x00800000, // COLOR_ACTIVECAPTION
    0x00808080, // COLOR_INACTIVECAPTION
    0x00c0c0c0, // COLOR_MENU
    0x00ffffff, // COLOR_WINDOW
    0x00000000, // COLOR_WINDOWFRAME
    0x00000000, // COLOR_MENUTEXT
    0x00000000, // COLOR_WINDOWTEXT
    0x00ffffff, // COLOR_CAPTIONTEXT
    0x00c0c0c0, // COLOR_ACTIVEBORDER
    0x00c0c0c0, // COLOR_INACTIVEBORDER
    0x00808080, // COLOR_APPWORKSPACE
    0x00800000, // COLOR_HIGHLIGHT
    0x00ffffff, // COLOR_HIGHLIGHTTEXT
    0x00c0c0c0, // COLOR_BTNFACE
    0x00808080, // COLOR_BTNSHADOW
    0x00808080, // COLOR_GRAYTEXT
    0x00000000, // COLOR_BTNTEXT
    0x00c0c0c0, // COLOR_INACTIVECAPTIONTEXT
    0x00ffffff, // COLOR_BTNHIGHLIGHT
    0x00000000, // COLOR_3DDKSHADOW
    0x00c0c0c0, // COLOR_3DLIGHT
    0x00000000, // COLOR_INFOTEXT
    0x00e1ffff, // COLOR_INFOBK
    0x00b5b5b5, // 25, unassigned
    0x00ff0000, // COLOR_HOTLIGHT
    0x00d08410, // COLOR_GRADIENTACTIVECAPTION
    0x00b5b5b5, // COLOR_GRADIENTINACTIVECAPTION
    0x00800000, // COLOR_MENUHILIGHT
    0x00c0c0c0, // COLOR_MENUBAR
};

struct Scheme {
    std::array<std::atomic<Color>, kSysColorCount> colors;
    Scheme() {
        for (int i = 0; i < kSysColorCount; ++i)
            colors[i].store(kClassicScheme[i]);
    }
};

// The static is built on first use, so a caller running during static initialisation still finds a
// filled table.
std::array<std::atomic<Color>, kSysColorCount>& scheme() {
    static Scheme instance;
    return instance.colors;
}

bool validIndex(int index) {
    return index >= 0 && index < kSysColorCount;
}

} // namespace

Color sysColor(int index) {
    return validIndex(index) ? scheme()[index].load(std::memory_order_relaxed) : 0;
}

bool setSysColor(int index, Color color) {
    if (!validIndex(index)) return false;
    // Drops the top byte: 0xff123456 is stored as 0x00123456.
    scheme()[index].store(color & 0x00ffffffu, std::memory_order_relaxed);
    return true;
}

void resetSysColors() {
    for (int i = 0; i < kSysColorCount; ++i)
        scheme()[i].store(kClassicScheme[i], std::memory_order_relaxed);
}

Color defaultSysColor(int index) {
    return validIndex(index) ? kClassicScheme[index] : 0;
}

std::optional<Color> tryTranslateColor(OleColor color) {
    // The top byte selects the form. 0x80000005 has 0x80 there, so its low 24 bits, 5, index the
    // scheme and give 0x00ffffff by default; 0x02123456 gives 0x00123456.
    switch (color >> 24) {
    case 0x00:
    case 0x02:
        return color & 0x00ffffffu;
    case 0x80: {
        const OleColor index = color & 0x00ffffffu;
        // Refused here because sysColor() would turn a bad index into black; 0x8000001f (31) is
        // the first one out of range.
        if (index >= static_cast<OleColor>(kSysColorCount)) return std::nullopt;
        return sysColor(static_cast<int>(index));
    }
    default:
        return std::nullopt;
    }
}

Color translateColor(OleColor color) {
    return tryTranslateColor(color).value_or(0);
}

} // namespace korvex::gfx
